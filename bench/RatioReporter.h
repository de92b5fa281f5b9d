// Runs a benchmark program and prints, after the usual table, each measurement as a ratio to its
// same-run baseline. A single run on a shared machine says little, so unless told otherwise the program runs
// every benchmark 5 times, interleaved in random order, and each ratio line gives the median of the paired
// runs' ratios and their spread:
//   "ratio <label>  1.23x  [1.10x .. 1.40x, 5 runs]  (measured / baseline)  slower in every run"
// The verdict at the end claims a lead only when every run shows it.
#pragma once

#include <benchmark/benchmark.h>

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

inline const char* VerdictOf(const RatioSpread& spread) {
    if (spread.runs < 2) return "";
    if (spread.max < 1) return "faster in every run";
    if (spread.min > 1) return "slower in every run";
    return "no lead either way";
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // With repetitions the table shows the aggregates (mean, median, stddev, cv); every run's time is
        // kept for the ratios.
        std::vector<Run> shown;
        for (const Run& run : runs) {
            const bool repeated = run.repetitions > 1;
            if (!run.error_occurred && run.run_type == Run::RT_Iteration && run.iterations > 0) {
                m_seconds[run.run_name.function_name].push_back(run.real_accumulated_time /
                                                                static_cast<double>(run.iterations));
            }
            if (!repeated || run.run_type == Run::RT_Aggregate || run.error_occurred) shown.push_back(run);
        }
        ConsoleReporter::ReportRuns(shown);
    }

    void PrintRatio(const Ratio& ratio) const {
        const auto m = m_seconds.find(ratio.measured);
        const auto b = m_seconds.find(ratio.baseline);
        if (m == m_seconds.end() || b == m_seconds.end()) return;
        const RatioSpread spread = SpreadOf(m->second, b->second);
        if (spread.runs == 0) return;
        if (spread.runs == 1) {
            std::printf("ratio %-56s %6.2fx  (%s / %s)\n", ratio.label, spread.median, ratio.measured.c_str(),
                        ratio.baseline.c_str());
            return;
        }
        std::printf("ratio %-56s %6.2fx  [%.2fx .. %.2fx, %zu runs]  (%s / %s)  %s\n", ratio.label, spread.median,
                    spread.min, spread.max, spread.runs, ratio.measured.c_str(), ratio.baseline.c_str(),
                    VerdictOf(spread));
    }

private:
    std::map<std::string, std::vector<double>> m_seconds;  // per benchmark, one entry per run
};

inline int RunWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios) {
    std::vector<char*> args(argv, argv + argc);
    const bool told = std::any_of(args.begin(), args.end(),
                                  [](const char* a) { return std::strncmp(a, "--benchmark_repetitions", 23) == 0; });
    char repetitions[] = "--benchmark_repetitions=5";
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    if (!told) {
        args.push_back(repetitions);
        args.push_back(interleave);
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const Ratio& ratio : ratios) reporter.PrintRatio(ratio);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
