#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace countwell::bench {

// Keeps each benchmark's best time per iteration over its repetitions (the machine is
// shared, so the best is the figure least disturbed by others), in nanoseconds, keyed by
// "Name/args", beside the usual console report.
class BestTimes : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;

    // 0 when the benchmark did not run.
    double nanoseconds(const std::string& nameAndArgs) const;
    // Prints "label: raw X, ours Y, ratio Z" when both ran.
    void printRatio(const char* label, const std::string& raw, const std::string& ours) const;

private:
    std::map<std::string, double> m_best;
};

} // namespace countwell::bench
