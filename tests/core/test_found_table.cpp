// SPDX-License-Identifier: MIT
#include "core/fraction_listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using ordanex::FoundTexts;
using ordanex::FoundValues;

namespace {

// Fills the table's first entries with the given values, each text naming its
// entry's original index so that the tests can tell equal values apart.
void FillTable(const std::vector<double>& values)
{
    for (size_t i = 0; i < values.size(); ++i) {
        FoundValues[i] = values[i];
        FoundTexts[i] = "#" + std::to_string(i);
    }
}

struct AlreadyFoundCase {
    const char* name;
    int numerator, denominator, count;
    bool expected;
};

// The case's name, not its bytes, in messages and ctest's test names.
void PrintTo(const AlreadyFoundCase& c, std::ostream* os) { *os << c.name; }

class FractionAlreadyFoundTable : public ::testing::TestWithParam<AlreadyFoundCase> {};

TEST_P(FractionAlreadyFoundTable, LooksOnlyAtTheFirstCountEntries)
{
    FillTable({1.0, 0.5, 1.0 / 3.0, 0.25, 2.0 / 3.0});
    const AlreadyFoundCase& c = GetParam();
    EXPECT_EQ(ordanex::FractionAlreadyFound(c.numerator, c.denominator, c.count), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FractionAlreadyFoundTable,
    ::testing::Values(AlreadyFoundCase{"TwoFourthsIsOneHalf", 2, 4, 5, true},
                      AlreadyFoundCase{"TwoSixthsIsOneThird", 2, 6, 5, true},
                      AlreadyFoundCase{"FourSixthsIsTwoThirds", 4, 6, 5, true},
                      AlreadyFoundCase{"TwoFifthsIsNew", 2, 5, 5, false},
                      AlreadyFoundCase{"EntryAtCountIsNotRead", 4, 6, 4, false},
                      AlreadyFoundCase{"LastEntryBeforeCountIsRead", 4, 6, 5, true},
                      AlreadyFoundCase{"ZeroCount", 1, 1, 0, false},
                      AlreadyFoundCase{"NegativeCount", 1, 1, -3, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A single match at every position of a longer table, with counts just
// before and just after it: the scan stops at the count, wherever it stands.
class FractionAlreadyFoundPosition : public ::testing::TestWithParam<int> {};

TEST_P(FractionAlreadyFoundPosition, FindsTheOneEqualEntryWithinCount)
{
    const int position = GetParam();
    std::vector<double> values(40);
    for (int i = 0; i < 40; ++i)
        values[i] = 2.0 + i; // none of them is 1/3
    values[position] = 1.0 / 3.0;
    FillTable(values);
    EXPECT_FALSE(ordanex::FractionAlreadyFound(1, 3, position));
    EXPECT_TRUE(ordanex::FractionAlreadyFound(1, 3, position + 1));
    EXPECT_TRUE(ordanex::FractionAlreadyFound(2, 6, 40));
    EXPECT_FALSE(ordanex::FractionAlreadyFound(1, 4, 40));
}

INSTANTIATE_TEST_SUITE_P(Positions, FractionAlreadyFoundPosition, ::testing::Range(0, 40));

// The plain exchange sort of adjacent entries that SortFoundByValue must
// match: count passes, swapping while the right value is not >= the left.
void ReferenceExchangeSort(std::vector<std::pair<double, std::string>>& entries)
{
    const int count = static_cast<int>(entries.size());
    for (int pass = 0; pass < count; ++pass) {
        for (int j = 1; j < count - pass; ++j) {
            if (!(entries[j].first >= entries[j - 1].first))
                std::swap(entries[j], entries[j - 1]);
        }
    }
}

// (size, number of distinct values, seed): few distinct values give many ties.
class SortMatchesExchangeSort : public ::testing::TestWithParam<std::tuple<int, int, int>> {};

TEST_P(SortMatchesExchangeSort, OnShuffledTables)
{
    const auto [size, distinct, seed] = GetParam();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pick(0, distinct - 1);
    std::vector<double> values(size);
    for (double& v : values)
        v = pick(random) / static_cast<double>(distinct);
    FillTable(values);
    // Entries past the count must stay where they are.
    FoundValues[size] = -1.0;
    FoundTexts[size] = "sentinel";

    std::vector<std::pair<double, std::string>> expected;
    for (int i = 0; i < size; ++i)
        expected.emplace_back(FoundValues[i], FoundTexts[i]);
    ReferenceExchangeSort(expected);

    ordanex::SortFoundByValue(size);
    for (int i = 0; i < size; ++i) {
        ASSERT_EQ(FoundValues[i], expected[i].first) << "entry " << i;
        ASSERT_EQ(FoundTexts[i], expected[i].second) << "entry " << i;
    }
    EXPECT_EQ(FoundValues[size], -1.0);
    EXPECT_EQ(FoundTexts[size], "sentinel");
}

INSTANTIATE_TEST_SUITE_P(
    Shuffled, SortMatchesExchangeSort,
    ::testing::Combine(::testing::Values(0, 1, 2, 3, 7, 64, 65, 1000, 3043, 5000),
                       ::testing::Values(1, 3, 1000000), ::testing::Values(1, 2)));

TEST(SortFoundByValue, ReversedAndAlreadySortedTables)
{
    for (const bool reversed : {true, false}) {
        std::vector<double> values;
        for (int i = 0; i < 100; ++i)
            values.push_back(reversed ? 100 - i : i);
        FillTable(values);
        ordanex::SortFoundByValue(100);
        for (int i = 1; i < 100; ++i)
            ASSERT_LT(FoundValues[i - 1], FoundValues[i]);
        EXPECT_EQ(FoundTexts[0], reversed ? "#99" : "#0");
    }
}

} // namespace
