#pragma once

// Our code beside a baseline doing the same work, measured in one run of one program.
//
// Each figure registers our case once and one case per baseline. After the run the
// program prints a summary: per figure, our value, each baseline's value and the ratio
// ours / baseline (below 1: ours is faster or smaller). Times are wall-clock time per
// iteration; a case that reports the count of finer units it handled in one iteration
// (SetUnits: keys, cells, packets) also gets a row per unit. Figures that are not
// times (memory) name the counters their cases set.

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace bench {

using Body = std::function<void(benchmark::State&)>;

struct Side
{
    std::string label; // what runs: "Intmap::Lookup", "std::unordered_map::find"
    Body body;
};

struct Figure
{
    std::string name;                  // benchmark name stem, no spaces: "int/lookup/keys:100000"
    std::string per;                   // what one iteration is ("screen", "sort"); empty: no row per iteration
    std::string unit;                  // the finer unit counted by SetUnits ("key", "cell"); empty: none
    std::vector<std::string> counters; // counters compared instead of time ("rss_bytes_per_cell")
};

// Registers `ours` and every baseline as benchmarks named <name>/ours and
// <name>/base<i>; `configure` is applied to each (iterations, time unit).
void Compare(const Figure& figure, Side ours, std::vector<Side> baselines,
             const std::function<void(benchmark::internal::Benchmark*)>& configure = {});

// How many finer units (keys, cells, packets) one iteration of this case handled.
void SetUnits(benchmark::State& state, double unitsPerIteration);
// A span of the steady clock in seconds, as the cases that time their own parts sum it.
inline double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Runs every registered case (honouring the usual --benchmark_ flags) and prints the
// summary. Returns the program's exit code: 1 when an argument was not understood or a
// case failed (SkipWithError: a wrong result is a failure, not a figure).
int RunAll(int argc, char** argv);

} // namespace bench
