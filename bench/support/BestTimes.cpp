/*
 * Takes each batch of finished runs, reduces it to the lowest time per benchmark, and passes the
 * batch on to the console reporter. The lookups read that map, so they give figures only after the
 * benchmarks have run.
 */
#include "bench/support/BestTimes.h"

#include <cstdio>

namespace countwell::bench {

void BestTimes::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& r : runs) {
        if (r.error_occurred || r.iterations == 0 || r.run_type != Run::RT_Iteration) continue;
        // The adjusted time is in the benchmark's own unit: 2.5 ms becomes 2.5 * 1e9 / 1e3 =
        // 2,500,000 ns.
        const double ns = r.GetAdjustedRealTime() *
                          benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                          benchmark::GetTimeUnitMultiplier(r.time_unit);
        std::string key = r.run_name.function_name;
        if (!r.run_name.args.empty()) key += "/" + r.run_name.args;
        auto [it, added] = m_best.try_emplace(key, ns);
        if (!added && ns < it->second) it->second = ns;
    }
    ConsoleReporter::ReportRuns(runs);
}

double BestTimes::nanoseconds(const std::string& nameAndArgs) const {
    const auto it = m_best.find(nameAndArgs);
    return it == m_best.end() ? 0.0 : it->second;
}

void BestTimes::printRatio(const char* label, const std::string& raw,
                           const std::string& ours) const {
    const double r = nanoseconds(raw), o = nanoseconds(ours);
    if (r > 0 && o > 0)
        std::printf("  %s: raw %.0f ns, ours %.0f ns, ratio %.2f\n", label, r, o, o / r);
}

} // namespace countwell::bench
