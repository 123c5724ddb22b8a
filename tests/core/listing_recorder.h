// SPDX-License-Identifier: MIT
// Keeps what a listing yields, and checks that it comes in the promised
// order: rows, then the count, then the ordered texts.
#pragma once

#include "core/fraction_listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct ListingRecorder : ordanex::ListingReceiver {
    std::vector<std::string> rows;
    int count = -1;
    std::vector<std::string> ordered;

    void RowCompleted(std::string_view row) override
    {
        EXPECT_EQ(count, -1) << "a row came after the count";
        rows.emplace_back(row);
    }
    void CountFound(int foundCount) override
    {
        EXPECT_EQ(count, -1) << "the count came twice";
        count = foundCount;
    }
    void OrderedText(std::string_view text) override
    {
        EXPECT_NE(count, -1) << "an ordered text came before the count";
        ordered.emplace_back(text);
    }
};

inline ListingRecorder Listed(int n)
{
    ListingRecorder recorder;
    ordanex::ListFractions(n, recorder);
    return recorder;
}
