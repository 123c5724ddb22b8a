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
