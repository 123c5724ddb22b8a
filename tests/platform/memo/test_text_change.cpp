// SPDX-License-Identifier: MIT
#include "platform/memo/text_change.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using platform::ChangeBetween;
using platform::TextChange;

namespace {

struct Case {
    const char* name;
    std::string before, after;
    std::optional<TextChange> change;
};

class TextChanges : public testing::TestWithParam<Case> {};

TEST_P(TextChanges, AreTheShortestReplacement)
{
    const Case& c = GetParam();
    EXPECT_EQ(ChangeBetween(c.before, c.after), c.change);
}

const std::string Rows5 = "(0/1)   \n(1/1)   (1/2)   (1/3)   (1/4)   (1/5)   \n(2/3)   (2/5)   \n";
const std::string Rows6 = "(0/1)   \n(1/1)   (1/2)   (1/3)   (1/4)   (1/5)   (1/6)   \n(2/3)   (2/5)   \n";

INSTANTIATE_TEST_SUITE_P(
    Cases, TextChanges,
    testing::Values(Case{"same_text", Rows5, Rows5, std::nullopt},
                    Case{"both_empty", "", "", std::nullopt},
                    Case{"append", "  (1/2)", "  (1/2)  (1/1)", TextChange{7, 0, 7}},
                    Case{"from_empty", "", "ab", TextChange{0, 0, 2}},
                    Case{"cleared", "ab", "", TextChange{0, 2, 0}},
                    Case{"inserted_inside", Rows5, Rows6, TextChange{49, 0, 8}},
                    Case{"removed_inside", Rows6, Rows5, TextChange{49, 8, 0}},
                    Case{"one_character_differs", "(2/3)", "(2/5)", TextChange{3, 1, 1}},
                    // A repeated run could be matched at either end: the
                    // common end never reaches back into the common start.
                    Case{"repeats", "aaaa", "aaaaaa", TextChange{4, 0, 2}},
                    Case{"shrinking_repeats", "abab", "ab", TextChange{2, 2, 0}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
