// SPDX-License-Identifier: MIT
// A plain second reading of the memo's text units (text_units.h), for the
// tests: cut the whole text into its list of units once, then look an
// offset up in the list.
#pragma once

#include "platform/memo/text_units.h"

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

// Display lines (text_units.h), read plainly: the line cut at its anchors
// first, then each stretch wrapped from its start, word by word.
inline std::vector<TextSpan> DisplayLines(const std::string& line, const std::function<double(char)>& advance,
                                          double room)
{
    const std::size_t spacing = platform::DisplayAnchorSpacing;
    std::vector<std::size_t> anchors = {0};
    for (std::size_t from = spacing; from < line.size(); from += spacing) {
        std::size_t anchor = from;
        for (std::size_t at = from; at < std::min(line.size(), from + spacing); ++at)
            if (!Blank(line[at]) && Blank(line[at - 1])) {
                anchor = at;
                break;
            }
        anchors.push_back(anchor);
    }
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

} // namespace text_units_model
