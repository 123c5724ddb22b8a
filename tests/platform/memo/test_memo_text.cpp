// SPDX-License-Identifier: MIT
#include "platform/memo/memo_text.h"
#include "tests/farey_model.h"

#include <gtest/gtest.h>

#include <string>

using platform::EMemoCapacityError;
using platform::MemoText;

namespace {

TEST(MemoText, LinesEndInALineBreakAndEmptyLinesCount)
{
    MemoText memo;
    memo.AddLine("(0/1)   ");
    memo.AddLine("");
    EXPECT_EQ(memo.Text(), "(0/1)   \n\n");
    memo.Clear();
    EXPECT_EQ(memo.Text(), "");
}

TEST(MemoText, ReplacingAndAppendingUpToTheCapacityWorks)
{
    MemoText memo(10);
    memo.SetText("12345");
    memo.Append("67890");
    EXPECT_EQ(memo.Text(), "1234567890");
    memo.SetText("abcdefghij");
    EXPECT_EQ(memo.Text(), "abcdefghij");
}

TEST(MemoText, PastTheCapacityTheTextIsRefusedAndKept)
{
    MemoText memo(10);
    memo.SetText("123456789");
    EXPECT_THROW(memo.Append("ab"), EMemoCapacityError);
    EXPECT_EQ(memo.Text(), "123456789");
    EXPECT_THROW(memo.SetText("12345678901"), EMemoCapacityError);
    EXPECT_EQ(memo.Text(), "123456789");
    try {
        memo.Append("more than ten characters");
        FAIL() << "no exception";
    } catch (const EMemoCapacityError& error) {
        EXPECT_STREQ(error.what(), "Text exceeds memo capacity");
    }
}

TEST(MemoText, AddingLinesIsNotHeldToTheCapacity)
{
    MemoText memo(4);
    memo.AddLine("longer than four");
    EXPECT_EQ(memo.Text(), "longer than four\n");
}

TEST(MemoText, DefaultCapacityHoldsFiveHundredListsOfAHundred)
{
    // The magnitude line after 500 clicks with N = 100, as the window appends it.
    std::string list;
    for (const std::string& text : farey_model::Ordered(100))
        list += "  " + text;
    MemoText memo;
    for (int click = 0; click < 500; ++click)
        ASSERT_NO_THROW(memo.Append(list)) << "click " << click + 1;
    EXPECT_EQ(memo.Text().size(), 500 * list.size());
}

} // namespace
