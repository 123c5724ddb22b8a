// SPDX-License-Identifier: MIT
#include "platform/text/text_units.h"

#include <algorithm>

namespace platform {
namespace {

// The unit that holds the character at `at`, which is inside the text.
template <typename Text>
TextSpan Holding(Text text, std::size_t at, TextUnit unit)
{
    switch (unit) {
    case TextUnit::Character:
        return {at, at + 1};
    case TextUnit::Word: {
        // Back over the blanks to the word they follow, and to its start.
        std::size_t start = at;
        while (start > 0 && IsBlank(text[start]))
            --start;
        if (!IsBlank(text[start]))
            while (start > 0 && !IsBlank(text[start - 1]))
                --start;
        // On over the rest of the word and the blanks after it.
        std::size_t end = at + 1;
        while (end < text.size() && !IsBlank(text[end]) && !IsBlank(text[at]))
            ++end;
        while (end < text.size() && IsBlank(text[end]))
            ++end;
        return {start, end};
    }
    case TextUnit::Line: {
        const std::size_t breakBefore = at == 0 ? Text::npos : text.rfind(typename Text::value_type('\n'), at - 1);
        const std::size_t breakAt = text.find(typename Text::value_type('\n'), at);
        return {breakBefore == Text::npos ? 0 : breakBefore + 1,
                breakAt == Text::npos ? text.size() : breakAt + 1};
    }
    case TextUnit::Whole:
        break;
    }
    return {0, text.size()};
}

template <typename Text>
bool EndsWithLineBreak(Text text) { return !text.empty() && text.back() == typename Text::value_type('\n'); }

// The unit holding a character, by the rules above or, for display lines,
// by the holding the caller gives.
template <typename Text>
struct ByRule {
    Text text;
    TextUnit unit;
    TextSpan operator()(std::size_t at) const { return Holding(text, at, unit); }
};

template <typename Text, typename Hold>
std::optional<TextSpan> At(Text text, std::size_t offset, TextUnit unit, const Hold& hold)
{
    const std::size_t size = text.size();
    if (offset > size)
        return std::nullopt;
    if (offset < size)
        return hold(offset);
    // At the end of the text.
    if (unit == TextUnit::Character || size == 0 ||
        (unit == TextUnit::Line && EndsWithLineBreak(text)))
        return TextSpan{size, size};
    return hold(size - 1);
}

template <typename Text, typename Hold>
std::optional<TextSpan> Before(Text text, std::size_t offset, TextUnit unit, const Hold& hold)
{
    const std::optional<TextSpan> at = At(text, offset, unit, hold);
    if (!at || at->start == 0)
        return std::nullopt;
    return hold(at->start - 1);
}

template <typename Text, typename Hold>
std::optional<TextSpan> After(Text text, std::size_t offset, TextUnit unit, const Hold& hold)
{
    const std::optional<TextSpan> at = At(text, offset, unit, hold);
    if (!at)
        return std::nullopt;
    if (at->end < text.size())
        return hold(at->end);
    // After a last line that ends with its break comes the empty line.
    if (unit == TextUnit::Line && at->start < at->end && EndsWithLineBreak(text))
        return TextSpan{text.size(), text.size()};
    return std::nullopt;
}

bool IsWordStart(std::string_view line, std::size_t at)
{
    return !IsBlank(line[at]) && (at == 0 || IsBlank(line[at - 1]));
}

// Where the stretch of a line from `from`, `spacing` characters long (or to
// the line's end), starts its first word, or the stretch's start.
std::size_t FirstWordStart(std::string_view line, std::size_t from, std::size_t spacing)
{
    const std::size_t to = std::min(line.size(), from + spacing);
    for (std::size_t at = from; at < to; ++at)
        if (IsWordStart(line, at))
            return at;
    return from;
}

// Anchor k of a line: where the stretch from k * DisplayAnchorSpacing
// starts its first word, or the stretch's start; 0 for k = 0, the line's end
// past it.
std::size_t Anchor(std::string_view line, std::size_t k)
{
    if (k == 0)
        return 0;
    const std::size_t from = k * DisplayAnchorSpacing;
    return from >= line.size() ? line.size() : FirstWordStart(line, from, DisplayAnchorSpacing);
}

// Where the display line that starts at `start` ends, at `limit` at most.
std::size_t DisplayLineEnd(std::string_view line, std::size_t start, std::size_t limit,
                           const CharAdvance& advance, double room)
{
    std::size_t end = start;
    double width = 0;
    while (end < limit) {
        // The next word (none before blanks that start the line) and the
        // blanks after it; of a word that does not fit, only as far as it
        // shows that.
        std::size_t wordEnd = end;
        double wordWidth = 0;
        while (wordEnd < limit && !IsBlank(line[wordEnd]) && width + wordWidth <= room)
            wordWidth += advance(line[wordEnd++]);
        if (width + wordWidth > room) {
            if (end > start)
                return end; // the word goes to the next display line
            // A word wider than the room: as much of it as fits.
            std::size_t cut = start;
            double cutWidth = 0;
            while (cut < wordEnd && (cut == start || cutWidth + advance(line[cut]) <= room))
                cutWidth += advance(line[cut++]);
            return cut;
        }
        std::size_t blanksEnd = wordEnd;
        double blanksWidth = 0;
        while (blanksEnd < limit && IsBlank(line[blanksEnd]))
            blanksWidth += advance(line[blanksEnd++]);
        width += wordWidth + blanksWidth;
        end = blanksEnd;
    }
    return end;
}


// Piece anchor k (k >= 1) of a line that reaches past k * ReaderPieceSpacing:
// where the stretch from there starts its first word, or the stretch's start.
std::size_t PieceAnchor(std::string_view line, std::size_t k)
{
    return FirstWordStart(line, k * ReaderPieceSpacing, ReaderPieceSpacing);
}

// The piece of the gap [start, end) of a line that holds column.
TextSpan PieceOf(std::string_view line, std::size_t column, std::size_t start, std::size_t end)
{
    // The first and the last anchor inside the gap.
    std::size_t first = std::max<std::size_t>(1, start / ReaderPieceSpacing);
    if (PieceAnchor(line, first) <= start)
        ++first;
    if (first * ReaderPieceSpacing >= end || PieceAnchor(line, first) >= end)
        return {start, end};
    std::size_t last = (end - 1) / ReaderPieceSpacing;
    if (PieceAnchor(line, last) >= end)
        --last;
    if (column < PieceAnchor(line, first))
        return {start, PieceAnchor(line, first)};
    if (column >= PieceAnchor(line, last))
        return {PieceAnchor(line, last), end};
    // The anchor at or before column, and the cuts around it: of the anchors
    // 2^j - 1 from either end, those no farther from the other end.
    std::size_t k = column / ReaderPieceSpacing;
    if (PieceAnchor(line, k) > column)
        --k;
    const auto cuts = [first, last](std::size_t at) {
        const std::size_t fromNearer = std::min(at - first, last - at);
        return (fromNearer & (fromNearer + 1)) == 0;
    };
    std::size_t before = first;
    std::size_t after = last;
    for (std::size_t reach = 1; reach <= last - first + 1; reach *= 2) {
        for (const std::size_t at : {first + reach - 1, last + 1 - reach}) {
            if (!cuts(at))
                continue;
            if (at <= k)
                before = std::max(before, at);
            else
                after = std::min(after, at);
        }
    }
    return {PieceAnchor(line, before), PieceAnchor(line, after)};
}
} // namespace

std::optional<TextSpan> UnitAt(std::string_view text, std::size_t offset, TextUnit unit)
{
    return At(text, offset, unit, ByRule<std::string_view>{text, unit});
}
std::optional<TextSpan> UnitAt(std::u16string_view text, std::size_t offset, TextUnit unit)
{
    return At(text, offset, unit, ByRule<std::u16string_view>{text, unit});
}
std::optional<TextSpan> UnitBefore(std::string_view text, std::size_t offset, TextUnit unit)
{
    return Before(text, offset, unit, ByRule<std::string_view>{text, unit});
}
std::optional<TextSpan> UnitBefore(std::u16string_view text, std::size_t offset, TextUnit unit)
{
    return Before(text, offset, unit, ByRule<std::u16string_view>{text, unit});
}
std::optional<TextSpan> UnitAfter(std::string_view text, std::size_t offset, TextUnit unit)
{
    return After(text, offset, unit, ByRule<std::string_view>{text, unit});
}
std::optional<TextSpan> UnitAfter(std::u16string_view text, std::size_t offset, TextUnit unit)
{
    return After(text, offset, unit, ByRule<std::u16string_view>{text, unit});
}

TextSpan DisplayLineOf(std::string_view line, std::size_t column, const CharAdvance& advance, double room)
{
    if (line.empty())
        return {0, 0};
    column = std::min(column, line.size() - 1);
    // The stretch between the anchors around the column.
    std::size_t k = column / DisplayAnchorSpacing;
    std::size_t start = Anchor(line, k);
    if (start > column)
        start = Anchor(line, --k);
    const std::size_t limit = Anchor(line, k + 1);
    for (;;) {
        const std::size_t end = DisplayLineEnd(line, start, limit, advance, room);
        if (column < end)
            return {start, end};
        start = end;
    }
}

TextSpan ReaderLineOf(std::string_view line, std::size_t column, const CharAdvance& advance, double room,
                      const ReadColumns& read)
{
    if (line.empty())
        return {0, 0};
    const std::size_t lastColumn = line.size() - 1;
    column = std::min(column, lastColumn);
    // What is read as display lines: the stretch from the display line of
    // the first column in view to that of the last, and the caret's, each
    // with the display line on either side.
    const auto displayLine = [&](std::size_t at) {
        return DisplayLineOf(line, std::min(at, lastColumn), advance, room);
    };
    const auto withNeighbours = [&](TextSpan from, TextSpan to) {
        return TextSpan{from.start > 0 ? displayLine(from.start - 1).start : 0,
                        to.end < line.size() ? displayLine(to.end).end : line.size()};
    };
    const TextSpan caret = read.caret ? displayLine(*read.caret) : TextSpan{0, 0};
    const TextSpan near[2] = {withNeighbours(displayLine(read.firstInView), displayLine(read.lastInView)),
                              read.caret ? withNeighbours(caret, caret) : caret};
    // The gap holding column lies between the near stretches, or before or
    // after them.
    std::size_t gapStart = 0;
    std::size_t gapEnd = line.size();
    for (const TextSpan& stretch : near) {
        if (stretch.start == stretch.end)
            continue;
        if (column >= stretch.start && column < stretch.end)
            return DisplayLineOf(line, column, advance, room);
        if (column >= stretch.end)
            gapStart = std::max(gapStart, stretch.end);
        else
            gapEnd = std::min(gapEnd, stretch.start);
    }
    return PieceOf(line, column, gapStart, gapEnd);
}

std::optional<TextSpan> ReaderLineAt(std::string_view text, std::size_t offset,
                                     const ReaderLineFinder& readerLine)
{
    return At(text, offset, TextUnit::Line, readerLine);
}

std::optional<TextSpan> ReaderLineBefore(std::string_view text, std::size_t offset,
                                         const ReaderLineFinder& readerLine)
{
    return Before(text, offset, TextUnit::Line, readerLine);
}

std::optional<TextSpan> ReaderLineAfter(std::string_view text, std::size_t offset,
                                        const ReaderLineFinder& readerLine)
{
    return After(text, offset, TextUnit::Line, readerLine);
}

} // namespace platform
