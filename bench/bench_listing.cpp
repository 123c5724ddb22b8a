// SPDX-License-Identifier: MIT
// Time of one whole listing (rows, count and ordered texts) for a few N.
#include "core/fraction_listing.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Times a whole listing and, separately, the sort inside it. The receiver only adds up text
// lengths, so little of the measured time is its own. The sort benchmark first runs a listing to
// fill the global tables and learn their count, then works on those tables in place.
struct DiscardingReceiver : ordanex::ListingReceiver {
    size_t characters = 0;
    void RowCompleted(std::string_view row) override { characters += row.size(); }
    int count = 0;
    void CountFound(int foundCount) override { count = foundCount; }
    void OrderedText(std::string_view text) override { characters += text.size(); }
};

void BM_ListFractions(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        DiscardingReceiver receiver;
        ordanex::ListFractions(n, receiver);
        benchmark::DoNotOptimize(receiver.characters);
    }
}
BENCHMARK(BM_ListFractions)->Arg(5)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

// The sort alone, on the table of N = 100 in a fixed shuffled order.
void BM_SortFoundByValue(benchmark::State& state)
{
    DiscardingReceiver receiver;
    ordanex::ListFractions(100, receiver);
    const int count = receiver.count;
    // A permutation of 0 to count - 1, so the shuffled table holds each entry exactly once; the
    // constant seed repeats the same order on every run.
    std::vector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937(1));
    const std::vector<double> sortedValues(ordanex::FoundValues, ordanex::FoundValues + count);
    const std::vector<std::string> sortedTexts(ordanex::FoundTexts, ordanex::FoundTexts + count);
    for (auto _ : state) {
        state.PauseTiming();
        // The sort leaves its result in the tables, so they are shuffled again before each pass,
        // off the clock. One index serves both arrays, which keeps each value beside its text.
        for (int i = 0; i < count; ++i) {
            ordanex::FoundValues[i] = sortedValues[order[i]];
            ordanex::FoundTexts[i] = sortedTexts[order[i]];
        }
        state.ResumeTiming();
        ordanex::SortFoundByValue(count);
    }
}
BENCHMARK(BM_SortFoundByValue)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
