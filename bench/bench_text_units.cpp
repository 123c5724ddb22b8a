// SPDX-License-Identifier: MIT
// What a screen reader's request for a word costs on magnitude lines of
// growing length: the same for a line of 1 KiB as for one of 16 MiB.
#include "platform/text/text_units.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string MagnitudeLineOf(std::size_t size)
{
    std::string line;
    line.reserve(size + 16);
    for (int d = 1; line.size() < size; d = d % 100 + 1)
        line += "  (1/" + std::to_string(d) + ")";
    return line;
}

// The word at the end of the line, the one before it, and the character
// there: what Ctrl+End and Ctrl+Left ask for.
void BM_WordNearTheEnd(benchmark::State& state)
{
    const std::string line = MagnitudeLineOf(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::UnitAt(line, line.size(), platform::TextUnit::Word));
        benchmark::DoNotOptimize(platform::UnitBefore(line, line.size(), platform::TextUnit::Word));
        benchmark::DoNotOptimize(
            platform::UnitAt(line, line.size() - 1, platform::TextUnit::Character));
    }
}
BENCHMARK(BM_WordNearTheEnd)->Arg(1 << 10)->Arg(1 << 20)->Arg(16 << 20);

} // namespace

BENCHMARK_MAIN();
