// MedianReporter: prints each benchmark result as usual and keeps the medians of repeated runs, keyed by
// the benchmark function's name, for a closing comparison line.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

class MedianReporter : public benchmark::ConsoleReporter {
public:
    // In each benchmark's own time unit: wall time, and the CPU time the process spent.
    std::map<std::string, double> median;
    std::map<std::string, double> cpuMedian;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median" && !r.error_occurred) {
                median[r.run_name.function_name] = r.GetAdjustedRealTime();
                cpuMedian[r.run_name.function_name] = r.GetAdjustedCPUTime();
            }
    }
};

}  // namespace bench
