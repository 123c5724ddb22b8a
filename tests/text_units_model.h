// SPDX-License-Identifier: MIT
// A plain second reading of the memo's text units (text_units.h), for the
// tests: cut the whole text into its list of units once, then look an
// offset up in the list.
#pragma once

#include "platform/memo/text_units.h"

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

} // namespace text_units_model
