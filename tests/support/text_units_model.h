// SPDX-License-Identifier: MIT
// A plain second reading of the memo's text units (text_units.h), for the
// tests: cut the whole text into its list of units once, then look an
// offset up in the list.
#pragma once

#include "platform/text/text_units.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace text_units_model {

using platform::TextSpan;
using platform::TextUnit;

inline bool Blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

inline std::vector<TextSpan> AllUnits(const std::string& text, TextUnit unit)
{
    std::vector<TextSpan> units;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A unit ends after i when the next one starts at i + 1: every
        // character, a word's first character, the character after a break.
        const bool cut = unit == TextUnit::Character ||
                         (unit == TextUnit::Word && i + 1 < text.size() && Blank(text[i]) &&
                          !Blank(text[i + 1])) ||
                         (unit == TextUnit::Line && text[i] == '\n');
        if (cut || i + 1 == text.size()) {
            units.push_back({start, i + 1});
            start = i + 1;
        }
    }
    // The line after the last line break, empty when the text ends with one.
    if (unit == TextUnit::Line && (text.empty() || text.back() == '\n'))
        units.push_back({text.size(), text.size()});
    if (unit == TextUnit::Whole)
        units = {{0, text.size()}};
    return units;
}

struct Expected {
    std::optional<TextSpan> before, at, after;
};

inline Expected Lookup(const std::string& text, std::size_t offset, TextUnit unit)
{
    if (offset > text.size())
        return {};
    const std::vector<TextSpan> units = AllUnits(text, unit);
    if (unit == TextUnit::Character && offset == text.size())
        return {units.empty() ? std::nullopt : std::optional(units.back()),
                TextSpan{offset, offset}, std::nullopt};
    if (units.empty())
        return {std::nullopt, TextSpan{offset, offset}, std::nullopt};
    std::size_t k = 0;
    while (k + 1 < units.size() && units[k + 1].start <= offset)
        ++k;
    return {k > 0 ? std::optional(units[k - 1]) : std::nullopt, units[k],
            k + 1 < units.size() ? std::optional(units[k + 1]) : std::nullopt};
}

// For each multiple of spacing inside the line, the first word start in the
// stretch from there, or the multiple itself.
inline std::vector<std::size_t> StretchAnchors(const std::string& line, std::size_t spacing)
{
    std::vector<std::size_t> anchors;
    for (std::size_t from = spacing; from < line.size(); from += spacing) {
        std::size_t anchor = from;
        for (std::size_t at = from; at < std::min(line.size(), from + spacing); ++at)
            if (!Blank(line[at]) && Blank(line[at - 1])) {
                anchor = at;
                break;
            }
        anchors.push_back(anchor);
    }
    return anchors;
}

// Display lines (text_units.h), read plainly: the line cut at its anchors
// first, then each stretch wrapped from its start, word by word.
inline std::vector<TextSpan> DisplayLines(const std::string& line, const std::function<double(char)>& advance,
                                          double room)
{
    std::vector<std::size_t> anchors = {0};
    for (std::size_t anchor : StretchAnchors(line, platform::DisplayAnchorSpacing))
        anchors.push_back(anchor);
    anchors.push_back(line.size());
    std::vector<TextSpan> lines;
    for (std::size_t k = 0; k + 1 < anchors.size(); ++k) {
        // Tokens: a word with the blanks after it (blanks alone at the start).
        std::size_t start = anchors[k];
        double width = 0;
        std::size_t at = start;
        while (at < anchors[k + 1]) {
            std::size_t word = at;
            while (word < anchors[k + 1] && !Blank(line[word]))
                ++word;
            std::size_t next = word;
            while (next < anchors[k + 1] && Blank(line[next]))
                ++next;
            double wordWidth = 0;
            for (std::size_t i = at; i < word; ++i)
                wordWidth += advance(line[i]);
            double blanksWidth = 0;
            for (std::size_t i = word; i < next; ++i)
                blanksWidth += advance(line[i]);
            if (width + wordWidth <= room) {
                width += wordWidth + blanksWidth;
                at = next;
                continue;
            }
            if (at > start) { // the word starts the next display line
                lines.push_back({start, at});
                start = at;
                width = 0;
                continue;
            }
            // A word wider than the room, cut where the room ends.
            std::size_t cut = at + 1;
            double cutWidth = advance(line[at]);
            while (cut < word && cutWidth + advance(line[cut]) <= room)
                cutWidth += advance(line[cut++]);
            lines.push_back({start, cut});
            start = at = cut;
            width = 0;
        }
        if (at > start)
            lines.push_back({start, at});
    }
    if (lines.empty())
        lines.push_back({0, 0});
    return lines;
}

// Reader lines (text_units.h), read plainly: the line's display lines, those
// holding a column in view or the caret and their neighbours kept; each run
// of the others a gap, cut at the piece anchors inside it that stand 2^j - 1
// anchors from the gap's nearer end.
inline std::vector<TextSpan> ReaderLines(const std::string& line, const std::function<double(char)>& advance,
                                         double room, const platform::ReadColumns& read)
{
    const std::vector<TextSpan> display = DisplayLines(line, advance, room);
    if (line.empty())
        return display;
    // Columns past the line stand for its last character.
    const auto holds = [&line](const TextSpan& span, std::size_t column) {
        column = std::min(column, line.size() - 1);
        return span.start <= column && column < span.end;
    };
    const auto isRead = [&](const TextSpan& span) {
        const std::size_t last = std::min(read.lastInView, line.size() - 1);
        for (std::size_t column = std::min(read.firstInView, last); column <= last; ++column)
            if (holds(span, column))
                return true;
        return read.caret && holds(span, *read.caret);
    };
    // A display line is near when it or a display line beside it is read.
    std::vector<bool> isNear(display.size());
    for (std::size_t k = 0; k < display.size(); ++k)
        isNear[k] = isRead(display[k]) || (k > 0 && isRead(display[k - 1])) ||
                    (k + 1 < display.size() && isRead(display[k + 1]));
    const std::vector<std::size_t> anchors = StretchAnchors(line, platform::ReaderPieceSpacing);
    std::vector<TextSpan> lines;
    std::size_t k = 0;
    while (k < display.size()) {
        if (isNear[k]) {
            lines.push_back(display[k++]);
            continue;
        }
        const std::size_t start = display[k].start;
        while (k < display.size() && !isNear[k])
            ++k;
        const std::size_t end = display[k - 1].end;
        std::vector<std::size_t> inside;
        for (std::size_t anchor : anchors)
            if (start < anchor && anchor < end)
                inside.push_back(anchor);
        std::size_t from = start;
        for (std::size_t i = 0; i < inside.size(); ++i) {
            const std::size_t fromNearer = std::min(i, inside.size() - 1 - i) + 1;
            bool powerOfTwo = false;
            for (std::size_t p = 1; p <= fromNearer; p *= 2)
                powerOfTwo = powerOfTwo || p == fromNearer;
            if (powerOfTwo) {
                lines.push_back({from, inside[i]});
                from = inside[i];
            }
        }
        lines.push_back({from, end});
    }
    return lines;
}

} // namespace text_units_model
