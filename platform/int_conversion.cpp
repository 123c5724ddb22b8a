// SPDX-License-Identifier: MIT
#include "platform/int_conversion.h"

#include <cstdint>
#include <optional>

namespace platform {
namespace {

std::optional<int> HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return std::nullopt;
}

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// The hexadecimal digits after a prefix; empty when they are not a whole,
// non-empty run of at most eight significant digits.
std::optional<int> ParseHex(std::string_view digits)
{
    // A prefix with nothing after it, such as "$" or "0x", is no number.
    if (digits.empty())
        return std::nullopt;
    std::uint32_t value = 0;
    int significant = 0;
    for (const char c : digits) {
        const std::optional<int> digit = HexDigitValue(c);
        if (!digit)
            return std::nullopt;
        // Leading zeros are free: counting starts at the first non-zero digit, so "$0000000012"
        // has two significant digits and gives 18.
        if (value != 0 || *digit != 0)
            ++significant;
        // Checked before the shift: with at most eight digits of four bits each, no bit is pushed
        // out of value.
        if (significant > 8)
            return std::nullopt;
        value = value << 4 | static_cast<std::uint32_t>(*digit);
    }
    return static_cast<std::int32_t>(value);
}

std::optional<int> ParseDecimal(std::string_view digits, bool negative)
{
    if (digits.empty())
        return std::nullopt;
    // Accumulate the magnitude in 64 bits; -2147483648 is the one value
    // whose magnitude does not fit a positive int.
    const std::int64_t limit = negative ? std::int64_t{INT32_MAX} + 1 : INT32_MAX;
    std::int64_t magnitude = 0;
    for (const char c : digits) {
        if (!IsDecimalDigit(c))
            return std::nullopt;
        // The round before left magnitude at or below limit, so ten times it plus a digit stays
        // far within 64 bits; testing in each round keeps that true for a run of any length.
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > limit)
            return std::nullopt;
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

std::optional<int> Parse(std::string_view text)
{
    const size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return std::nullopt;
    text.remove_prefix(start);

    // Something other than a space is left, so text[0] exists. A sign cannot precede a prefix:
    // "-$5" goes to ParseDecimal and fails at the "$".
    if (text[0] == '$' || text[0] == 'x' || text[0] == 'X')
        return ParseHex(text.substr(1));
    // Has to come before the decimal branches, where "0x1F" would fail at the "x".
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return ParseHex(text.substr(2));
    if (text[0] == '+' || text[0] == '-')
        return ParseDecimal(text.substr(1), text[0] == '-');
    return ParseDecimal(text, false);
}

} // namespace

int StrToInt(std::string_view text)
{
    if (const std::optional<int> value = Parse(text))
        return *value;
    // Parse trimmed its own copy of the view, so the message quotes the text with its leading
    // spaces.
    throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
}

std::string IntToStr(int value) { return std::to_string(value); }

} // namespace platform
