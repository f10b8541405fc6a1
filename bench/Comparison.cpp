/*
 * Runs named cases beside their baselines under Google Benchmark and prints a table of ratios
 * after the library's own report. Compare registers the cases with the library and records the
 * same figure in a function-local registry. RunAll then runs them through a reporter that gathers
 * results by case name, and PrintFigure looks those names up again, so both sides build them with
 * OursName and BaselineName. Compare must therefore be called before RunAll. Units travel from
 * SetUnits to the summary as an ordinary benchmark counter.
 */
#include "bench/Comparison.h"

#include <cstdio>
#include <map>
#include <utility>

namespace bench {
namespace {

constexpr const char* kUnitsCounter = "units";

struct Registered
{
    Figure figure;
    std::string oursLabel;
    std::vector<std::string> baselineLabels;
};

std::vector<Registered>& Registry()
{
    // Built on first use, so a Compare call made during static initialisation would also find it
    // ready.
    static std::vector<Registered> figures;
    return figures;
}

std::string OursName(const Figure& figure)
{
    return figure.name + "/ours";
}

std::string BaselineName(const Figure& figure, size_t index)
{
    // Numbered from 1: index 0 of figure "x" gives "x/base1".
    return figure.name + "/base" + std::to_string(index + 1);
}

// One case's results, averaged over its repetitions.
struct Measured
{
    // A sum over the repetitions until Seconds() divides it by runs.
    double seconds = 0; // per iteration, wall clock
    std::map<std::string, double> counters;
    int runs = 0;
    std::string error;

    // Needs runs above 0. An entry without a good run carries an error, which PrintFigure checks
    // before it asks for figures.
    double Seconds() const { return seconds / runs; }
    double Counter(const std::string& name) const
    {
        // A counter never set reads as 0. One set in only some repetitions is still divided by all
        // good runs: 30 in one of three gives 10.
        const auto it = counters.find(name);
        return it == counters.end() ? 0 : it->second / runs;
    }
};

// The console's usual report, and every case's figures kept for the summary.
class CollectingReporter : public benchmark::ConsoleReporter
{
public:
    CollectingReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // With repetitions the library also reports mean, median and deviation as runs; adding
            // those would distort the average.
            if (run.run_type != Run::RT_Iteration)
                continue;
            // function_name is the bare registered name, without suffixes such as "/iterations:1"
            // or "/real_time", so it matches what PrintFigure looks up.
            Measured& measured = m_results[run.run_name.function_name];
            if (run.error_occurred) {
                // One failed repetition marks the whole case as failed, even if others succeeded.
                measured.error = run.error_message;
                continue;
            }
            // The accumulated time covers all iterations of the run, hence the division.
            measured.seconds += run.real_accumulated_time / double(run.iterations);
            for (const auto& [name, counter] : run.counters)
                measured.counters[name] += counter.value;
            ++measured.runs;
        }
    }

    // The case's results, or null when it did not run (filtered out).
    const Measured* Find(const std::string& name) const
    {
        const auto it = m_results.find(name);
        return it == m_results.end() ? nullptr : &it->second;
    }

    bool AnyFailed() const
    {
        for (const auto& [name, measured] : m_results) {
            if (!measured.error.empty())
                return true;
        }
        return false;
    }

private:
    std::map<std::string, Measured> m_results;
};

std::string Time(double seconds)
{
    // Each limit is 1000 of its unit, so limit * 1e-3 is the unit in seconds. For example 0.00025
    // s is below 1e-3, so the scale is 1e-6 and the text reads 250.00 us.
    static const std::pair<double, const char*> scales[] = {{1e-6, "ns"}, {1e-3, "us"}, {1, "ms"}};
    double scale = 1;
    const char* unit = "s";
    for (const auto& [limit, name] : scales) {
        if (seconds < limit) {
            scale = limit * 1e-3;
            unit = name;
            break;
        }
    }
    char text[32];
    std::snprintf(text, sizeof text, "%9.2f %-2s", seconds / scale, unit);
    return text;
}

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%12.1f", value);
    return text;
}

void Row(const std::string& what, const std::string& ours, const std::string& baseline, double ratio, const std::string& label)
{
    std::printf("    %-24s %12s  %12s  %8.2f  %s\n", what.c_str(), ours.c_str(), baseline.c_str(), ratio, label.c_str());
}

void PrintFigure(const Registered& entry, const CollectingReporter& reporter)
{
    const Figure& figure = entry.figure;
    const Measured* ours = reporter.Find(OursName(figure));
    if (!ours)
        return;
    std::printf("%s (ours: %s)\n", figure.name.c_str(), entry.oursLabel.c_str());
    if (!ours->error.empty()) {
        std::printf("    FAILED: %s\n", ours->error.c_str());
        return;
    }
    // Rows exist only per baseline; a figure without any shows just its heading here.
    for (size_t i = 0; i < entry.baselineLabels.size(); ++i) {
        const std::string& label = entry.baselineLabels[i];
        const Measured* base = reporter.Find(BaselineName(figure, i));
        if (!base || !base->error.empty()) {
            const std::string why = base ? "FAILED: " + base->error : "not run";
            std::printf("    %-24s %12s  %12s  %8s  %s (%s)\n", "", "", "", "", label.c_str(), why.c_str());
            continue;
        }
        if (!figure.per.empty())
            Row("per " + figure.per, Time(ours->Seconds()), Time(base->Seconds()), ours->Seconds() / base->Seconds(), label);
        if (!figure.unit.empty()) {
            const double ourUnits = ours->Counter(kUnitsCounter);
            const double baseUnits = base->Counter(kUnitsCounter);
            // Without units from both sides there is nothing to divide by, so the row is left out.
            // An iteration of 2 s with 1000 units gives 2 ms per unit.
            if (ourUnits > 0 && baseUnits > 0) {
                const double ourTime = ours->Seconds() / ourUnits;
                const double baseTime = base->Seconds() / baseUnits;
                Row("per " + figure.unit, Time(ourTime), Time(baseTime), ourTime / baseTime, label);
            }
        }
        for (const std::string& counter : figure.counters) {
            const double ourValue = ours->Counter(counter);
            const double baseValue = base->Counter(counter);
            // A ratio of 0 also stands for a baseline value of 0.
            Row(counter, Number(ourValue), Number(baseValue), baseValue != 0 ? ourValue / baseValue : 0, label);
        }
    }
}

} // namespace

void Compare(const Figure& figure, Side ours, std::vector<Side> baselines,
             const std::function<void(benchmark::internal::Benchmark*)>& configure)
{
    // configure is held by reference, which is enough because add is only called within Compare;
    // the body is moved into the registered function, which outlives it.
    const auto add = [&configure](const std::string& name, Body body) {
        benchmark::internal::Benchmark* b
            = benchmark::RegisterBenchmark(name.c_str(), [body = std::move(body)](benchmark::State& state) { body(state); });
        b->UseRealTime();
        if (configure)
            configure(b);
    };
    Registered entry{figure, ours.label, {}};
    add(OursName(figure), std::move(ours.body));
    for (size_t i = 0; i < baselines.size(); ++i) {
        add(BaselineName(figure, i), std::move(baselines[i].body));
        entry.baselineLabels.push_back(baselines[i].label);
    }
    Registry().push_back(std::move(entry));
}

void SetUnits(benchmark::State& state, double unitsPerIteration)
{
    // The count for one iteration, not a total; a later call replaces the earlier value.
    state.counters[kUnitsCounter] = unitsPerIteration;
}

int RunAll(int argc, char** argv)
{
    // Initialize removes the flags it knows from argv, so the next check sees only what is left.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::fflush(stdout);
    std::printf("\nSummary, one run: wall-clock times (or counters), ratio = ours / baseline (below 1: ours is "
                "faster or smaller)\n");
    std::printf("    %-24s %12s  %12s  %8s  %s\n", "figure", "ours", "baseline", "ratio", "baseline");
    for (const Registered& entry : Registry())
        PrintFigure(entry, reporter);
    benchmark::Shutdown();
    return reporter.AnyFailed() ? 1 : 0;
}

} // namespace bench
