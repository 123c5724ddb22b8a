// SPDX-License-Identifier: MIT
// Conversions between 32-bit integers and their text, as the window's input
// box needs them.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// Thrown by StrToInt for a text that is no integer.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Accepts: any number of leading spaces (not tabs), then either an optional
// "+" or "-" directly followed by decimal digits, or a hexadecimal number
// after "$", "x", "X", "0x" or "0X" with at most eight significant digits
// whose 32 bits are taken as a signed value ("$FFFFFFFF" is -1). Nothing may
// follow the digits. Throws EConvertError otherwise, also for a decimal
// value outside the 32-bit range.
int StrToInt(std::string_view text);

// Decimal text of value, "-" before a negative one.
std::string IntToStr(int value);

} // namespace platform
