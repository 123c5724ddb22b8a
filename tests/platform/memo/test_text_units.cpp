// SPDX-License-Identifier: MIT
#include "platform/memo/text_units.h"
#include "tests/text_units_model.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using platform::TextSpan;
using platform::TextUnit;
using text_units_model::Expected;
using text_units_model::Lookup;

namespace {

struct Case {
    const char* name;
    std::string text;
};

// The case's name, not its bytes, in test names and messages.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class TextUnits : public testing::TestWithParam<Case> {};

TEST_P(TextUnits, EveryOffsetAndUnitAgreesWithThePlainReading)
{
    const std::string& text = GetParam().text;
    for (TextUnit unit : {TextUnit::Character, TextUnit::Word, TextUnit::Line, TextUnit::Whole}) {
        for (std::size_t offset = 0; offset <= text.size() + 2; ++offset) {
            const Expected expected = Lookup(text, offset, unit);
            SCOPED_TRACE("unit " + std::to_string(static_cast<int>(unit)) + " offset " +
                         std::to_string(offset));
            EXPECT_EQ(platform::UnitAt(text, offset, unit), expected.at);
            EXPECT_EQ(platform::UnitBefore(text, offset, unit), expected.before);
            EXPECT_EQ(platform::UnitAfter(text, offset, unit), expected.after);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TextUnits,
    testing::Values(Case{"empty", ""}, Case{"blanks", "     "}, Case{"one_word", "(1/7)"},
                    Case{"break_only", "\n"}, Case{"breaks", "\n\n\n"},
                    Case{"magnitude_line", "  (1/5)  (1/4)  (1/3)  (2/5)  (1/2)"},
                    Case{"rows", "(0/1)   \n(1/1)   (1/2)   \n\n"},
                    Case{"no_final_break", "(0/1)   \n(1/1)"},
                    Case{"tab_and_word_at_start", "x\t(2/3)  \n  "}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(TextUnitsAt, AWordRunsToTheNextWordAndLeadingBlanksStandAlone)
{
    // What a screen reader asks for when the caret is at offset 0, and as
    // it moves on word by word.
    EXPECT_EQ(platform::UnitAt("(0/1)   \n", 0, TextUnit::Word), (TextSpan{0, 9}));
    EXPECT_EQ(platform::UnitAt("  (1/7)  (1/6)", 0, TextUnit::Word), (TextSpan{0, 2}));
    EXPECT_EQ(platform::UnitAt("  (1/7)  (1/6)", 2, TextUnit::Word), (TextSpan{2, 9}));
    EXPECT_EQ(platform::UnitAt("  (1/7)  (1/6)", 8, TextUnit::Word), (TextSpan{2, 9}));
    EXPECT_EQ(platform::UnitAfter("  (1/7)  (1/6)", 2, TextUnit::Word), (TextSpan{9, 14}));
}

TEST(TextUnitsAt, AWordNearTheEndOfA16MiBLineReadsOnlyItsNeighbourhood)
{
    // A line as long as the magnitude line can grow, with one word at the
    // end; the answer must not depend on what lies far before it.
    std::string text(std::size_t{16} << 20, ' ');
    text.replace(text.size() - 7, 5, "(1/1)");
    const std::size_t word = text.size() - 7;
    EXPECT_EQ(platform::UnitAt(text, word + 2, TextUnit::Word), (TextSpan{word, text.size()}));
    EXPECT_EQ(platform::UnitAt(text, text.size(), TextUnit::Word), (TextSpan{word, text.size()}));
    EXPECT_EQ(platform::UnitAfter(text, word, TextUnit::Word), std::nullopt);
    EXPECT_EQ(platform::UnitBefore(text, word, TextUnit::Word), (TextSpan{0, word}));
    EXPECT_EQ(platform::UnitAt(text, text.size(), TextUnit::Character),
              (TextSpan{text.size(), text.size()}));
}

} // namespace

namespace {

// Display lines: every column of lines of many lengths around the room, with
// words of many lengths (one wider than the room among them), against the
// plain reading; one character a pixel, so that the room is in characters.
struct WrapCase {
    std::string name;
    std::string line;
    double room;
};

void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

std::string Words(std::size_t length, std::size_t seed)
{
    std::string line;
    for (std::size_t k = 0; line.size() < length; ++k) {
        line.append(1 + (seed * 7 + k * 13) % 9, 'x');
        line.append(1 + (seed + k) % 3, ' ');
    }
    line.resize(length);
    return line;
}

class DisplayLines : public testing::TestWithParam<WrapCase> {};

TEST_P(DisplayLines, EveryColumnAgreesWithThePlainReading)
{
    const WrapCase& c = GetParam();
    const auto advance = [](char ch) { return ch == 'W' ? 2.0 : 1.0; };
    const std::vector<TextSpan> lines = text_units_model::DisplayLines(c.line, advance, c.room);
    std::size_t k = 0;
    // Every column of the short lines; every seventh of the long ones, whose
    // display lines are each found from their anchor all the same.
    const std::size_t step = c.line.size() > 2000 ? 7 : 1;
    for (std::size_t column = 0; column <= c.line.size(); column += step) {
        while (k + 1 < lines.size() && lines[k].end <= column && column < c.line.size())
            ++k;
        SCOPED_TRACE("column " + std::to_string(column));
        EXPECT_EQ(platform::DisplayLineOf(c.line, column, advance, c.room), lines[k]);
    }
}

std::vector<WrapCase> WrapCases()
{
    std::vector<WrapCase> cases = {
        {"empty", "", 10},
        {"blanks_only", "      ", 3},
        {"leading_blanks", "   xxxx xx xxx", 6},
        {"a_word_wider_than_the_room", "xx " + std::string(25, 'x') + " xx", 10},
        {"wide_characters", "WWW x WW xWWx W", 5},
        {"a_magnitude_line_past_two_anchors", "", 60},
        {"one_word_past_an_anchor", std::string(2 * platform::DisplayAnchorSpacing + 7, 'x'), 50},
        {"blanks_past_an_anchor", std::string(platform::DisplayAnchorSpacing + 9, ' ') + "xx", 50},
    };
    for (int d = 1; cases[5].line.size() < 3 * platform::DisplayAnchorSpacing; d = d % 100 + 1)
        cases[5].line += "  (1/" + std::to_string(d) + ")";
    for (std::size_t length = 36; length <= 44; ++length)
        for (std::size_t seed = 0; seed < 3; ++seed)
            cases.push_back({"length_" + std::to_string(length) + "_words_" + std::to_string(seed),
                             Words(length, seed), 40});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Lines, DisplayLines, testing::ValuesIn(WrapCases()),
                         [](const testing::TestParamInfo<WrapCase>& info) { return info.param.name; });

} // namespace
