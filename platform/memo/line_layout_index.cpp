// SPDX-License-Identifier: MIT
#include "platform/memo/line_layout_index.h"

#include <algorithm>
#include <utility>

namespace platform {

LineLayoutIndex::LineLayoutIndex(Measure measure) : measure_(std::move(measure))
{
    lines_.emplace_back();
}

void LineLayoutIndex::Rebuild(std::string_view text)
{
    lines_.assign(1, Line{});
    indexedLength_ = 0;
    maxEndedWidth_ = 0;
    Extend(text);
}

void LineLayoutIndex::Extend(std::string_view text)
{
    text_ = text;
    std::size_t position = indexedLength_;
    while (position < text.size()) {
        const std::size_t lineBreak = text.find('\n', position);
        if (lineBreak == std::string_view::npos) {
            Grow(lines_.back(), text.size());
            break;
        }
        Line& ended = lines_.back();
        Grow(ended, lineBreak);
        ended.width = MeasureWidth(ended);
        maxEndedWidth_ = std::max(maxEndedWidth_, ended.width);
        position = lineBreak + 1;
        Line next;
        next.start = position;
        lines_.push_back(std::move(next));
    }
    indexedLength_ = text.size();
}

void LineLayoutIndex::Grow(Line& line, std::size_t end)
{
    line.length = end - line.start;
    std::size_t measured = line.chunkEnds.size() * ChunkSize;
    while (measured + ChunkSize <= line.length) {
        const double before = line.chunkEnds.empty() ? 0.0 : line.chunkEnds.back();
        line.chunkEnds.push_back(before + measure_(text_.substr(line.start + measured, ChunkSize)));
        measured += ChunkSize;
    }
}

double LineLayoutIndex::MeasureWidth(const Line& line) const
{
    const std::size_t measured = line.chunkEnds.size() * ChunkSize;
    const double complete = line.chunkEnds.empty() ? 0.0 : line.chunkEnds.back();
    const std::size_t rest = line.length - measured;
    return complete + (rest ? measure_(text_.substr(line.start + measured, rest)) : 0.0);
}

std::size_t LineLayoutIndex::LineLength(int line) const { return lines_[line].length; }

double LineLayoutIndex::LineWidth(int line) const
{
    // Only the last line is unfinished.
    return line + 1 == LineCount() ? MeasureWidth(lines_[line]) : lines_[line].width;
}

double LineLayoutIndex::MaxWidth() const
{
    return std::max(maxEndedWidth_, LineWidth(LineCount() - 1));
}

int LineLayoutIndex::LineOf(std::size_t offset) const
{
    const auto after = std::upper_bound(lines_.begin(), lines_.end(), offset,
                                        [](std::size_t value, const Line& l) { return value < l.start; });
    return static_cast<int>(after - lines_.begin()) - 1;
}

LineLayoutIndex::Boundary LineLayoutIndex::BoundaryBeforeColumn(int line, std::size_t column) const
{
    const Line& l = lines_[line];
    const std::size_t chunk = std::min(column / ChunkSize, l.chunkEnds.size());
    return {chunk * ChunkSize, chunk == 0 ? 0.0 : l.chunkEnds[chunk - 1]};
}

LineLayoutIndex::Boundary LineLayoutIndex::BoundaryBeforeX(int line, double x) const
{
    const Line& l = lines_[line];
    // Chunks that end at or before x lie wholly to its left.
    const std::size_t chunk = static_cast<std::size_t>(
        std::upper_bound(l.chunkEnds.begin(), l.chunkEnds.end(), x) - l.chunkEnds.begin());
    return {chunk * ChunkSize, chunk == 0 ? 0.0 : l.chunkEnds[chunk - 1]};
}

} // namespace platform
