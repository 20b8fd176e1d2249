#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace countwell::bench {

// Reads every column of the current row in its stored type, as a loader would: the raw
// side of a comparison does the reading work the layer does.
inline void readRawRow(sqlite3_stmt* st) {
    const int n = sqlite3_column_count(st);
    for (int i = 0; i < n; ++i) {
        switch (sqlite3_column_type(st, i)) {
        case SQLITE_INTEGER:
            benchmark::DoNotOptimize(sqlite3_column_int64(st, i));
            break;
        case SQLITE_FLOAT:
            benchmark::DoNotOptimize(sqlite3_column_double(st, i));
            break;
        case SQLITE_TEXT:
            benchmark::DoNotOptimize(sqlite3_column_text(st, i));
            break;
        default:
            break;
        }
    }
}

} // namespace countwell::bench
