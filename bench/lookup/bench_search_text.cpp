// The cost of a LIKE that folds every letter, not only ASCII ones: a Product Search for a
// name fragment that no product holds reads every name of the 1,000,000-item SQLite set.
// Raw is the same statement through the engine's C interface and its own ASCII-only
// LIKE; ours runs through the connection, whose LIKE folds beyond ASCII. Arg 0 searches
// for an ASCII fragment, arg 1 for one with an accented letter.

#include "bench/support/BenchData.h"
#include "bench/support/BestTimes.h"
#include "lookup/ItemSearch.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>

namespace {

const char* const Fragments[] = {"QXZW", "QXÉW"};

QString file() {
    static const QString f = countwell::bench::itemsDataSet();
    return f;
}

void RawSearch(benchmark::State& state) {
    const auto s = countwell::lookup::itemSearchStatement(QString(), Fragments[state.range(0)]);
    const std::string sql = platform::db::Dialect::forEngine(platform::db::Engine::SQLite)
                                ->expand(s.text)
                                .toStdString();
    const std::string pattern = s.params.at(0).toText().toStdString();
    sqlite3* db = nullptr;
    sqlite3_open_v2(file().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        state.SkipWithError(sqlite3_errmsg(db));
    int rows = 0;
    for (auto _ : state) {
        sqlite3_reset(st);
        sqlite3_bind_text(st, 1, pattern.c_str(), -1, SQLITE_STATIC);
        rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            ++rows;
    }
    state.counters["rows"] = rows;
    sqlite3_finalize(st);
    sqlite3_close(db);
}
BENCHMARK(RawSearch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5);

void OurSearch(benchmark::State& state) {
    const auto s = countwell::lookup::itemSearchStatement(QString(), Fragments[state.range(0)]);
    auto c = platform::db::Connection::open(platform::db::ConnectionInfo::sqlite(file()));
    int rows = 0;
    for (auto _ : state) {
        platform::db::RecordSet rs = c->query(s.text, s.params);
        rows = 0;
        for (; !rs.eof(); rs.moveNext())
            ++rows;
    }
    state.counters["rows"] = rows;
}
BENCHMARK(OurSearch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    file();
    countwell::bench::BestTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    std::printf("\nbest of 5, a search that reads every name of the 1,000,000-item set\n");
    times.printRatio("ASCII fragment", "RawSearch/0", "OurSearch/0");
    times.printRatio("accented fragment", "RawSearch/1", "OurSearch/1");
    benchmark::Shutdown();
    return 0;
}
