// SPDX-License-Identifier: MIT
// Where every line of a text starts, and how wide its pieces are, kept up to
// date as the text grows so that a view can find what is visible without
// measuring a whole line. A line is cut into chunks of ChunkSize characters;
// the index holds the x position at which each complete chunk ends. Text
// appended at the end costs only the measuring of the new characters: the
// unfinished chunk at the end of the last line is measured when asked for.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class LineLayoutIndex {
public:
    // The width in pixels of a run of characters that starts a chunk.
    using Measure = std::function<double(std::string_view)>;
    static constexpr std::size_t ChunkSize = 128;

    explicit LineLayoutIndex(Measure measure);

    // Indexes text from scratch. The index refers to text until the next
    // call, which must come before text changes or goes away.
    void Rebuild(std::string_view text);
    // Indexes what was appended to the text since the last call; everything
    // before must be unchanged.
    void Extend(std::string_view text);
    // Refers to another copy of exactly the characters indexed.
    void Retarget(std::string_view sameText) { text_ = sameText; }

    // Lines, counting the (possibly empty) line after the last line break.
    int LineCount() const { return static_cast<int>(lines_.size()); }
    std::size_t LineStart(int line) const { return lines_[line].start; }
    // Characters of the line, its line break not included.
    std::size_t LineLength(int line) const;
    double LineWidth(int line) const;
    double MaxWidth() const;

    // The line that holds character offset (a line break belongs to the line it ends).
    int LineOf(std::size_t offset) const;

    // A chunk boundary on a line: its column and its x position.
    struct Boundary {
        std::size_t column;
        double x;
    };
    // The last boundary at or before column.
    Boundary BoundaryBeforeColumn(int line, std::size_t column) const;
    // The last boundary at or before x.
    Boundary BoundaryBeforeX(int line, double x) const;

private:
    struct Line {
        std::size_t start = 0;
        std::size_t length = 0; // so far, for the last line
        // chunkEnds[k]: x where chunk k ends, for every complete chunk.
        std::vector<double> chunkEnds;
        double width = 0; // once the line has ended
    };

    // Measures the complete chunks of the last line up to text[end], end
    // being its line break or the end of the text.
    void Grow(Line& line, std::size_t end);
    // The width of a line from its chunks and the unmeasured rest.
    double MeasureWidth(const Line& line) const;

    Measure measure_;
    std::string_view text_;
    std::vector<Line> lines_;
    std::size_t indexedLength_ = 0;
    double maxEndedWidth_ = 0;
};

} // namespace platform
