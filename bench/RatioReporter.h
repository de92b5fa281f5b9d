// Runs a benchmark program and prints, after the usual table, each measurement as a ratio to its
// same-run baseline. A single run on a shared machine says little, so the program runs every benchmark 5
// times (or as --benchmark_repetitions says), interleaved in random order, and each ratio line gives the
// median of the paired runs' ratios of CPU time and their spread, with the medians of both sides' CPU and
// wall times:
//   "ratio <label>  1.23x  [1.10x .. 1.40x, 5 runs]  (measured / baseline)  slower in every run
//      cpu 12.3 us / 10.0 us  wall 12.5 us / 10.1 us"
// The verdict claims a lead only when every run shows it. A benchmark whose iteration holds several units
// (draws, frames) says so in a "units" counter, and is compared per unit. Counters named "allocs_per_frame"
// are printed on the ratio line too. --benchmark_report_aggregates_only and
// --benchmark_display_aggregates_only only thin the table: the ratios still see every run.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace bench {

struct Ratio {
    const char* label;
    std::string measured;
    std::string baseline;
};

// One run of a benchmark, per unit of work.
struct RunTimes {
    double cpu = 0;
    double wall = 0;
    double allocsPerFrame = -1;  // -1: not counted
};

// The paired runs' ratios of one measurement to its baseline.
struct RatioSpread {
    double median = 0;
    double min = 0;
    double max = 0;
    size_t runs = 0;
};

// Ratio i pairs the i-th run of each (interleaving runs them close together in time).
inline RatioSpread SpreadOf(const std::vector<double>& measured, const std::vector<double>& baseline) {
    std::vector<double> ratios;
    for (size_t i = 0; i < measured.size() && i < baseline.size(); ++i) {
        if (baseline[i] > 0) ratios.push_back(measured[i] / baseline[i]);
    }
    RatioSpread spread;
    spread.runs = ratios.size();
    if (ratios.empty()) return spread;
    std::sort(ratios.begin(), ratios.end());
    const size_t n = ratios.size();
    spread.median = n % 2 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
    spread.min = ratios.front();
    spread.max = ratios.back();
    return spread;
}

inline double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Seconds as the table shows them.
inline std::string Pretty(double seconds) {
    char text[32];
    if (seconds >= 1e-3) {
        std::snprintf(text, sizeof text, "%.3g ms", seconds * 1e3);
    } else if (seconds >= 1e-6) {
        std::snprintf(text, sizeof text, "%.3g us", seconds * 1e6);
    } else {
        std::snprintf(text, sizeof text, "%.3g ns", seconds * 1e9);
    }
    return text;
}

inline const char* VerdictOf(const RatioSpread& spread) {
    if (spread.runs < 2) return "";
    if (spread.max < 1) return "faster in every run";
    if (spread.min > 1) return "slower in every run";
    return "no lead either way";
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(OutputOptions options) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        // With repetitions the table shows the aggregates (mean, median, stddev, cv); every run's time is
        // kept for the ratios.
        std::vector<Run> shown;
        for (const Run& run : runs) {
            const bool repeated = run.repetitions > 1;
            if (!run.error_occurred && run.run_type == Run::RT_Iteration && run.iterations > 0) {
                double units = static_cast<double>(run.iterations);
                if (const auto u = run.counters.find("units"); u != run.counters.end() && u->second.value > 0) {
                    units *= u->second.value;
                }
                // A benchmark that times its frames itself (manual time) is compared on that time.
                const bool manual = run.run_name.time_type == "manual_time";
                RunTimes times{(manual ? run.real_accumulated_time : run.cpu_accumulated_time) / units,
                               run.real_accumulated_time / units};
                if (const auto a = run.counters.find("allocs_per_frame"); a != run.counters.end()) {
                    times.allocsPerFrame = a->second.value;
                }
                m_runs[run.run_name.function_name].push_back(times);
            }
            if (!repeated || run.run_type == Run::RT_Aggregate || run.error_occurred) shown.push_back(run);
        }
        ConsoleReporter::ReportRuns(shown);
    }

    void PrintRatio(const Ratio& ratio) const {
        const auto m = m_runs.find(ratio.measured);
        const auto b = m_runs.find(ratio.baseline);
        if (m == m_runs.end() || b == m_runs.end()) return;
        const auto pick = [](const std::vector<RunTimes>& runs, double RunTimes::*field) {
            std::vector<double> out;
            for (const RunTimes& r : runs) out.push_back(r.*field);
            return out;
        };
        const std::vector<double> mCpu = pick(m->second, &RunTimes::cpu);
        const std::vector<double> bCpu = pick(b->second, &RunTimes::cpu);
        const RatioSpread spread = SpreadOf(mCpu, bCpu);
        if (spread.runs == 0) return;
        if (spread.runs == 1) {
            std::printf("ratio %-56s %6.2fx  (%s / %s)\n", ratio.label, spread.median, ratio.measured.c_str(),
                        ratio.baseline.c_str());
        } else {
            std::printf("ratio %-56s %6.2fx  [%.2fx .. %.2fx, %zu runs]  (%s / %s)  %s\n", ratio.label, spread.median,
                        spread.min, spread.max, spread.runs, ratio.measured.c_str(), ratio.baseline.c_str(),
                        VerdictOf(spread));
        }
        std::printf("    cpu %s / %s  wall %s / %s", Pretty(Median(mCpu)).c_str(), Pretty(Median(bCpu)).c_str(),
                    Pretty(Median(pick(m->second, &RunTimes::wall))).c_str(),
                    Pretty(Median(pick(b->second, &RunTimes::wall))).c_str());
        const auto allocs = [&](const std::vector<RunTimes>& runs) {
            return runs.empty() || runs.front().allocsPerFrame < 0 ? -1.0
                                                                   : Median(pick(runs, &RunTimes::allocsPerFrame));
        };
        const double mAllocs = allocs(m->second);
        const double bAllocs = allocs(b->second);
        if (mAllocs >= 0) std::printf("  allocs/frame %.2f", mAllocs);
        if (bAllocs >= 0) std::printf(" / %.2f", bAllocs);
        std::printf("\n");
    }

private:
    std::map<std::string, std::vector<RunTimes>> m_runs;  // per benchmark, one entry per run
};

inline bool StartsWith(const char* arg, const char* prefix) {
    return std::strncmp(arg, prefix, std::strlen(prefix)) == 0;
}

inline int RunWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        // The library would hand the reporter the aggregates alone, leaving no runs to pair; the reporter
        // shows only aggregates for repeated runs anyway.
        if (i > 0 && (StartsWith(argv[i], "--benchmark_report_aggregates_only") ||
                      StartsWith(argv[i], "--benchmark_display_aggregates_only"))) {
            continue;
        }
        args.push_back(argv[i]);
    }
    const auto given = [&args](const char* prefix) {
        return std::any_of(args.begin() + 1, args.end(), [prefix](const char* a) { return StartsWith(a, prefix); });
    };
    char repetitions[] = "--benchmark_repetitions=5";
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    if (!given("--benchmark_repetitions")) args.push_back(repetitions);
    // Paired runs are only comparable when they ran close together, whatever the count.
    if (!given("--benchmark_enable_random_interleaving")) args.push_back(interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    // Colour only on a terminal, unless told otherwise (the library decides this for its own reporter only).
    const bool colour = given("--benchmark_color") ? !given("--benchmark_color=false") && !given("--benchmark_color=no")
                                                   : isatty(STDOUT_FILENO) != 0;
    RatioReporter reporter(colour ? benchmark::ConsoleReporter::OO_ColorTabular
                                  : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const Ratio& ratio : ratios) reporter.PrintRatio(ratio);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
