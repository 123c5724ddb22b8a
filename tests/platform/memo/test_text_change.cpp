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

// The case's name, not its bytes, in messages and ctest's test names.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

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

// The shortest replacement found one character at a time from each end.
std::optional<TextChange> PlainChange(const std::string& before, const std::string& after)
{
    std::size_t start = 0;
    while (start < before.size() && start < after.size() && before[start] == after[start])
        ++start;
    if (start == before.size() && start == after.size())
        return std::nullopt;
    std::size_t end = 0;
    while (end < before.size() - start && end < after.size() - start &&
           before[before.size() - 1 - end] == after[after.size() - 1 - end])
        ++end;
    return TextChange{start, before.size() - start - end, after.size() - start - end};
}

// Long texts changed at every place, so that the change falls at and
// around every place where whole blocks of the comparison meet, from
// either end: one character changed, inserted or removed, and a repeated
// text that grows.
TEST(LongTextChanges, AgreeWithAReadingOneCharacterAtATime)
{
    std::string text;
    // Entries of uneven lengths, so that no pattern repeats with the blocks.
    for (int d = 2; text.size() < 700; ++d)
        text += (d % 3 ? "  (" : " (") + std::to_string(d % 7 + 1) + "/" + std::to_string(d) + ")";
    for (std::size_t at = 0; at < text.size(); ++at) {
        std::string changed = text;
        changed[at] = changed[at] == 'x' ? 'y' : 'x';
        std::string inserted = text;
        inserted.insert(at, "(9/9)");
        // The character before, again: the common end could reach back
        // into the common start by one.
        std::string repeated = text;
        repeated.insert(at, 1, text[at == 0 ? 0 : at - 1]);
        std::string removed = text;
        removed.erase(at, 1);
        for (const std::string* after : {&changed, &inserted, &repeated, &removed}) {
            EXPECT_EQ(ChangeBetween(text, *after), PlainChange(text, *after)) << "at " << at;
            EXPECT_EQ(ChangeBetween(*after, text), PlainChange(*after, text)) << "at " << at;
        }
    }
    const std::string repeated(500, 'a');
    for (std::size_t more : {1, 63, 64, 65, 200})
        EXPECT_EQ(ChangeBetween(repeated, repeated + std::string(more, 'a')),
                  (TextChange{500, 0, more}));
}

} // namespace
