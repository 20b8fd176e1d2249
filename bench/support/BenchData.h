#pragma once

#include <QString>

namespace countwell::bench {

// Where the benchmarks keep their data: the folder COUNTWELL_BENCH_DATA names, else
// countwell-bench-data in the temporary folder ($TMPDIR, else /tmp), so that a build the
// user cannot write to, or one moved elsewhere, runs them too.
QString dataFolder();

// The SQLite set the benchmarks share: COUNTWELL_BENCH_ITEMS names one made by
// countwell-db create --items N (any N); else the 1,000,000-item set (10 locations,
// 10,000,000 stock card rows), made once by the kit's generator in dataFolder().
QString itemsDataSet();

// A copy of the shared set for a benchmark that writes (`purpose` names it), made once in
// dataFolder() and kept for the next run.
QString writableCopy(const QString& purpose);

// How many items the set holds; the generator codes them 0000001 upwards (itemCode).
qint64 itemCount(const QString& file);
QString itemCode(qint64 n);

} // namespace countwell::bench
