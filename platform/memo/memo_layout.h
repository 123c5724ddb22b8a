// SPDX-License-Identifier: MIT
// Where a memo's characters stand: the line index, the width of every
// character, and the conversions between a column of a line and its x. Lines
// are laid out in pieces that start at chunk boundaries, so that a view of a
// very long line measures and shapes only what it shows.
#pragma once

#include "platform/memo/line_layout_index.h"

#include <QFont>
#include <QFontMetricsF>

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <memory>
#include <string>
#include <string_view>

class QTextLayout;

namespace platform {

class MemoLayout {
public:
    explicit MemoLayout(const QFont& font);
    ~MemoLayout();
    MemoLayout(const MemoLayout&) = delete;
    MemoLayout& operator=(const MemoLayout&) = delete;

    // The font the text is laid out in. Text is laid out without kerning,
    // so that a run is exactly as wide as its characters' advances and the
    // index can add them up character by character. Call Rebuild after.
    void SetFont(const QFont& font);

    // Indexes text from scratch, or what was appended to it since; the
    // layout refers to text until the next call. Shaped chunks whose
    // characters are the same in the new text are kept.
    void Rebuild(std::string_view text);
    void Extend(std::string_view text);
    // Refers to another copy of exactly the characters laid out.
    void Retarget(std::string_view sameText);

    int LineCount() const { return index_.LineCount(); }
    std::size_t LineStart(int line) const { return index_.LineStart(line); }
    std::size_t LineLength(int line) const { return index_.LineLength(line); }
    int LineOf(std::size_t offset) const { return index_.LineOf(offset); }
    // The column of offset on line, at most the line's length.
    std::size_t ColumnOf(int line, std::size_t offset) const;
    double MaxWidth() const { return index_.MaxWidth(); }
    int LineHeight() const;
    double AverageCharWidth() const { return metrics_.averageCharWidth(); }
    // How wide a character stands, unkerned.
    double CharWidth(char c) const { return Advance(c); }

    // The x of a column, and the column nearest to an x, in the line's own
    // pixels from its start.
    double XOfColumn(int line, std::size_t column) const;
    std::size_t ColumnAtX(int line, double x) const;

    // Chunk k of a line (its columns from k * ChunkSize), laid out and
    // shaped once and kept until the text changes there or the font
    // changes, so that painting the same text again shapes nothing. Its x
    // is where it starts in the line's own pixels.
    static constexpr std::size_t ChunkSize = LineLayoutIndex::ChunkSize;
    const QTextLayout& ChunkLayout(int line, std::size_t chunk) const;
    double ChunkX(int line, std::size_t chunk) const;
    // The chunk that holds x (for an x past a line's measured chunks, the
    // chunk after them).
    std::size_t ChunkAtX(int line, double x) const;
    // Drops every kept chunk, for a change of scale.
    void DropShapedText() const;
    // How many chunks are kept shaped.
    std::size_t ShapedChunks() const { return shaped_.size(); }

private:
    // A piece of a line, laid out from the chunk boundary at or before
    // column `from` to column `to` (or the line's end).
    struct Piece {
        std::unique_ptr<QTextLayout> layout;
        std::size_t column; // where the piece starts
        double x;           // where it starts, in the line's own pixels
    };
    Piece LayOut(int line, std::size_t from, std::size_t to) const;
    // The characters of chunk k of a line, as laid out.
    std::string_view ChunkText(int line, std::size_t chunk) const;
    // The width of a run, from the advances of its characters.
    double Width(std::string_view run) const;
    double Advance(char c) const
    {
        const double advance = advances_[static_cast<unsigned char>(c)];
        return advance != UnknownAdvance ? advance : MeasureAdvance(c);
    }
    double MeasureAdvance(char c) const;

    QFont font_;
    QFontMetricsF metrics_;
    static constexpr double UnknownAdvance = -1;
    mutable std::array<double, 256> advances_{};
    std::string_view text_;
    LineLayoutIndex index_;
    mutable std::unordered_map<std::uint64_t, std::unique_ptr<QTextLayout>> shaped_;
    // Shaped chunks a rebuild dropped, by their characters.
    mutable std::unordered_map<std::string, std::unique_ptr<QTextLayout>> retired_;
};

} // namespace platform
