#pragma once

#include <QString>

namespace countwell::bench {

// The 1,000,000-item SQLite set (10 locations, 10,000,000 stock card rows) that the
// benchmarks share. Made once by the kit's generator and kept under build/bench-data;
// COUNTWELL_BENCH_ITEMS names another file.
QString itemsDataSet();

} // namespace countwell::bench
