// Runs a benchmark program and prints, after the usual table, each measurement as a ratio to its
// same-run baseline: "ratio <label>  1.23x  (measured / baseline)".
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace bench {

struct Ratio {
    const char* label;
    std::string measured;
    std::string baseline;
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            // With repetitions the median stands for the benchmark (one slow allocator phase skews a mean).
            const std::string name = run.run_name.function_name;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (median || (run.run_type == Run::RT_Iteration && m_medians.count(name) == 0)) {
                m_nanos[name] = run.GetAdjustedRealTime();
            }
            if (median) m_medians.insert(name);
        }
    }
    void PrintRatio(const Ratio& ratio) const {
        const auto m = m_nanos.find(ratio.measured);
        const auto b = m_nanos.find(ratio.baseline);
        if (m == m_nanos.end() || b == m_nanos.end() || b->second <= 0) return;
        std::printf("ratio %-52s %6.2fx  (%s / %s)\n", ratio.label, m->second / b->second, ratio.measured.c_str(),
                    ratio.baseline.c_str());
    }

private:
    std::map<std::string, double> m_nanos;
    std::set<std::string> m_medians;
};

inline int RunWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const Ratio& ratio : ratios) reporter.PrintRatio(ratio);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
