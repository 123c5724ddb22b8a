// SPDX-License-Identifier: MIT
#include "platform/int_conversion.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

using platform::EConvertError;
using platform::StrToInt;

namespace {

// One row of the table. The text is a std::string and not a C string, so that a row can hold a
// NUL: std::string("5\0", 2) keeps both characters.
struct ConversionCase {
    const char* name;
    std::string text;
    std::optional<int> value; // empty: the text is no integer
};

// GoogleTest finds this by argument-dependent lookup and prints a row by its name, not by its raw
// contents.
void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }

class StrToIntTable : public ::testing::TestWithParam<ConversionCase> {};

// A row with a value must convert to exactly that value. A row without one must throw
// EConvertError; another exception type, or a returned number, fails the test.
TEST_P(StrToIntTable, FollowsTheGrammar)
{
    const ConversionCase& c = GetParam();
    if (c.value) {
        // The quotes in the output make leading and trailing blanks visible.
        EXPECT_EQ(StrToInt(c.text), *c.value) << '"' << c.text << '"';
    } else {
        EXPECT_THROW(StrToInt(c.text), EConvertError) << '"' << c.text << '"';
    }
}

const std::optional<int> Fails;

// Leading spaces are skipped, but tabs and anything after the number are refused. A sign goes with
// decimal digits only. Hex follows "$", "x" or "0x" and is read as a 32-bit pattern, so $FFFFFFFF
// is -1 and $80000000 is INT_MIN. Leading zeros do not count towards the eight hex digits allowed;
// $100000000 has nine significant ones and fails.
INSTANTIATE_TEST_SUITE_P(
    Cases, StrToIntTable,
    ::testing::Values(
        ConversionCase{"Plain", "5", 5}, ConversionCase{"Zero", "0", 0},
        ConversionCase{"LeadingZeros", "007", 7}, ConversionCase{"Plus", "+42", 42},
        ConversionCase{"Minus", "-42", -42}, ConversionCase{"MinusZero", "-0", 0},
        ConversionCase{"LeadingBlanks", "   7", 7}, ConversionCase{"BlanksThenSign", "  -3", -3},
        ConversionCase{"IntMax", "2147483647", INT_MAX},
        ConversionCase{"IntMin", "-2147483648", INT_MIN},
        ConversionCase{"ManyZerosBeforeIntMax", "000000000002147483647", INT_MAX},
        ConversionCase{"DollarHex", "$A", 10}, ConversionCase{"LowerHexDigits", "$ff", 255},
        ConversionCase{"LowerX", "x1F", 31}, ConversionCase{"UpperX", "X1f", 31},
        ConversionCase{"ZeroX", "0x10", 16}, ConversionCase{"ZeroUpperX", "0X10", 16},
        ConversionCase{"BlanksThenHex", "  $10", 16},
        ConversionCase{"EightFsIsMinusOne", "$FFFFFFFF", -1},
        ConversionCase{"HexIntMin", "$80000000", INT_MIN},
        ConversionCase{"HexIntMax", "0x7FFFFFFF", INT_MAX},
        ConversionCase{"LeadingZerosAreNotSignificant", "$00000000FFFFFFFF", -1},
        ConversionCase{"HexZero", "$0", 0},
        // Failures.
        ConversionCase{"Empty", "", Fails}, ConversionCase{"BlanksOnly", "   ", Fails},
        ConversionCase{"Letters", "abc", Fails}, ConversionCase{"TrailingBlank", "5 ", Fails},
        ConversionCase{"LeadingTab", "\t5", Fails}, ConversionCase{"TrailingText", "5a", Fails},
        ConversionCase{"LoneMinus", "-", Fails}, ConversionCase{"LonePlus", "+", Fails},
        ConversionCase{"SignThenBlank", "- 5", Fails}, ConversionCase{"TwoSigns", "--5", Fails},
        ConversionCase{"LoneDollar", "$", Fails}, ConversionCase{"LoneX", "x", Fails},
        ConversionCase{"LoneZeroX", "0x", Fails}, ConversionCase{"SignBeforeDollar", "-$A", Fails},
        ConversionCase{"SignBeforeZeroX", "+0x1", Fails},
        ConversionCase{"NineSignificantHexDigits", "$100000000", Fails},
        ConversionCase{"NonHexDigit", "$G", Fails}, ConversionCase{"HexTrailingBlank", "$A ", Fails},
        ConversionCase{"DoublePrefix", "0x$1", Fails}, ConversionCase{"ZeroZeroX", "00x1", Fails},
        ConversionCase{"AboveIntMax", "2147483648", Fails},
        ConversionCase{"BelowIntMin", "-2147483649", Fails},
        ConversionCase{"FarAboveIntMax", "99999999999999999999", Fails},
        ConversionCase{"Decimal point", "5.0", Fails}, ConversionCase{"Exponent", "1e2", Fails},
        ConversionCase{"EmbeddedNul", std::string("5\0", 2), Fails},
        ConversionCase{"NonAscii", "\xd9\xa5", Fails}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in a test name, so "Decimal
        // point" becomes "Decimal_point". Names must also stay unique within the suite.
        std::string name = info.param.name;
        for (char& c : name)
            if (c == ' ')
                c = '_';
        return name;
    });

TEST(StrToInt, FailureNamesTheText)
{
    try {
        StrToInt("abc");
        FAIL() << "no exception";
    } catch (const EConvertError& error) {
        // The message quotes the refused text as given, and it is compared whole, quotes included.
        EXPECT_STREQ(error.what(), "'abc' is not a valid integer value");
    }
}

TEST(IntToStr, WritesPlainDecimal)
{
    EXPECT_EQ(platform::IntToStr(0), "0");
    EXPECT_EQ(platform::IntToStr(3045), "3045");
    // INT_MIN has no positive counterpart in int, so a conversion that negates first would
    // overflow here.
    EXPECT_EQ(platform::IntToStr(INT_MIN), "-2147483648");
}

} // namespace
