// SPDX-License-Identifier: MIT
// A second, deliberately plain reading of the input box's integer grammar,
// written separately from the program's conversion so that the fuzzers can
// hold one against the other: case by case, with the standard library doing
// the arithmetic.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace reference {

// StrToInt skips leading blanks, then takes the text either as hexadecimal, after $, x, X, 0x or
// 0X, or as decimal with an optional sign. Both ways check the digits first, drop leading zeros
// and limit the length, so that std::stoul and std::stoll get only digits they can hold and do not
// throw. Text outside the grammar or the range of int gives nullopt.
inline bool AllOf(const std::string& s, bool (*ok)(char))
{
    for (const char c : s)
        if (!ok(c))
            return false;
    return true;
}

inline bool Decimal(char c) { return c >= '0' && c <= '9'; }
inline bool Hex(char c) { return Decimal(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

inline std::string WithoutLeadingZeros(const std::string& digits)
{
    const size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? std::string() : digits.substr(first);
}

inline std::optional<int> StrToInt(std::string_view text)
{
    size_t start = 0;
    // Only blanks in front are skipped; one after the digits stays in rest and fails the digit
    // check.
    while (start < text.size() && text[start] == ' ')
        ++start;
    const std::string rest(text.substr(start));
    if (rest.empty())
        return std::nullopt;

    std::string hexDigits;
    bool hex = false;
    if (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X') {
        hex = true;
        hexDigits = rest.substr(1);
    } else if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        hex = true;
        hexDigits = rest.substr(2);
    }
    if (hex) {
        if (hexDigits.empty() || !AllOf(hexDigits, Hex))
            return std::nullopt;
        const std::string significant = WithoutLeadingZeros(hexDigits);
        if (significant.size() > 8)
            return std::nullopt;
        if (significant.empty())
            return 0;
        // Eight digits can reach the sign bit and then wrap: FFFFFFFF gives -1 and 80000000 gives
        // INT32_MIN.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(std::stoul(significant, nullptr, 16)));
    }

    const bool negative = rest[0] == '-';
    const std::string digits = (rest[0] == '+' || rest[0] == '-') ? rest.substr(1) : rest;
    if (digits.empty() || !AllOf(digits, Decimal))
        return std::nullopt;
    const std::string significant = WithoutLeadingZeros(digits);
    if (significant.size() > 10)
        return std::nullopt;
    long long value = significant.empty() ? 0 : std::stoll(significant);
    if (negative)
        value = -value;
    // Checked after the sign is applied, as the range is not symmetric: -2147483648 passes,
    // 2147483648 does not.
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

} // namespace reference
