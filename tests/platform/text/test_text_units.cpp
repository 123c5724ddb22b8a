// SPDX-License-Identifier: MIT
#include "platform/text/text_units.h"
#include "tests/support/text_units_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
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

namespace {

// Reader lines: every column of a line against the plain reading, for views
// and carets at the line's start, middle and end, apart and together, and
// with the view past the line; then lines and reads drawn at random.
struct ReadCase {
    std::string name;
    std::string line;
    double room;
    platform::ReadColumns read;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

std::string MagnitudeLine(std::size_t length)
{
    std::string line;
    for (int d = 1; line.size() < length; d = d % 100 + 1)
        line += "  (1/" + std::to_string(d) + ")";
    line.resize(length);
    return line;
}

void ExpectReaderLines(const ReadCase& c, std::size_t step)
{
    const auto advance = [](char ch) { return ch == 'W' ? 2.0 : 1.0; };
    const std::vector<TextSpan> lines = text_units_model::ReaderLines(c.line, advance, c.room, c.read);
    std::size_t k = 0;
    // Every step-th column, and the line's end, which the last line holds.
    for (std::size_t column = 0;; column = std::min(column + step, c.line.size())) {
        while (k + 1 < lines.size() && lines[k].end <= column)
            ++k;
        SCOPED_TRACE(c.name + " column " + std::to_string(column));
        ASSERT_EQ(platform::ReaderLineOf(c.line, column, advance, c.room, c.read), lines[k]);
        if (column == c.line.size())
            break;
    }
}

class ReaderLines : public testing::TestWithParam<ReadCase> {};

TEST_P(ReaderLines, EveryColumnAgreesWithThePlainReading) { ExpectReaderLines(GetParam(), 1); }

std::vector<ReadCase> ReadCases()
{
    const std::string line = MagnitudeLine(40 * platform::ReaderPieceSpacing + 123);
    const std::size_t end = line.size();
    const std::size_t spacing = platform::ReaderPieceSpacing;
    return {
        {"view_at_the_start", line, 60, {0, 59, std::nullopt}},
        {"view_at_the_start_caret_there", line, 60, {0, 59, 0}},
        {"view_in_the_middle", line, 60, {end / 2, end / 2 + 59, end / 2 + 3}},
        {"view_at_the_end", line, 60, {end - 60, end, end}},
        {"caret_at_the_end_view_at_the_start", line, 60, {0, 59, end}},
        {"caret_far_before_the_view", line, 60, {end - 600, end - 541, 5 * spacing}},
        {"caret_beside_the_view", line, 60, {3 * spacing, 3 * spacing + 59, 3 * spacing + 70}},
        {"view_past_the_line", line, 60, {end + 100, end + 159, std::nullopt}},
        {"view_on_a_piece_anchor", line, 60, {17 * spacing, 17 * spacing + 59, std::nullopt}},
        {"a_wide_view", line, 5000, {spacing, 2 * spacing, std::nullopt}},
        {"one_word_over_many_anchors", std::string(9 * spacing + 5, 'x'), 50, {4 * spacing, 4 * spacing + 49, 0}},
        {"blanks_then_a_word", std::string(6 * spacing, ' ') + "xx", 50, {0, 49, std::nullopt}},
        {"shorter_than_two_pieces", MagnitudeLine(2 * spacing - 1), 60, {0, 59, std::nullopt}},
        {"a_line_that_fits", "  (1/2)  (1/3)", 60, {0, 59, 4}},
        {"empty", "", 60, {0, 59, 0}},
    };
}

INSTANTIATE_TEST_SUITE_P(Lines, ReaderLines, testing::ValuesIn(ReadCases()),
                         [](const testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

TEST(ReaderLinesDrawn, AgreeWithThePlainReading)
{
    // Lines of random words and blanks (now and then a word longer than a
    // stretch), rooms, views and carets, from a fixed seed.
    std::mt19937 random(20261224);
    const auto below = [&random](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    for (int round = 0; round < 100; ++round) {
        std::string line;
        const std::size_t length = below(10 * platform::ReaderPieceSpacing);
        while (line.size() < length) {
            line.append(below(60) == 0 ? 1030 + below(400) : 1 + below(9), below(5) == 0 ? 'W' : 'x');
            line.append(1 + below(3), below(7) == 0 ? '\t' : ' ');
        }
        line.resize(length);
        const std::size_t first = below(length + 50);
        const std::size_t width = 1 + below(200);
        const std::optional<std::size_t> caret =
            below(3) == 0 ? std::nullopt : std::optional(below(length + 1));
        ExpectReaderLines({"round " + std::to_string(round), line, double(30 + below(200)),
                           {first, first + width, caret}},
                          5);
    }
}

TEST(ReaderLinesOfA16MiBLine, AreFewAndSmallBesideWhatIsRead)
{
    // Walked from the start of a full magnitude line, reader line after
    // reader line, as a screen reader's review of the window walks it: a
    // few dozen, those beside the view no larger than two pieces' spacing,
    // and those in view the display lines.
    const std::string line = MagnitudeLine(std::size_t{16} << 20);
    const auto advance = [](char) { return 1.0; };
    const std::size_t view = line.size() / 3;
    const platform::ReadColumns read{view, view + 79, view + 10};
    std::vector<TextSpan> lines;
    for (std::size_t at = 0; at < line.size(); at = lines.back().end)
        lines.push_back(platform::ReaderLineOf(line, at, advance, 80, read));
    EXPECT_LT(lines.size(), 80u);
    const TextSpan first = platform::DisplayLineOf(line, view, advance, 80);
    const TextSpan last = platform::DisplayLineOf(line, view + 79, advance, 80);
    const auto starting = [&lines](std::size_t at) {
        return std::find_if(lines.begin(), lines.end(), [at](const TextSpan& s) { return s.start == at; });
    };
    const auto inView = starting(first.start);
    ASSERT_NE(inView, lines.end());
    EXPECT_EQ(*inView, first);
    ASSERT_NE(starting(last.start), lines.end());
    EXPECT_EQ(*starting(last.start), last);
    EXPECT_LE(inView[-1].end - inView[-1].start, 2 * platform::ReaderPieceSpacing);
    ASSERT_NE(starting(last.end), lines.end());
    EXPECT_LE(starting(last.end)->end - last.end, 2 * platform::ReaderPieceSpacing);
}

} // namespace
