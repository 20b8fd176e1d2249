// The Product Search's empty search (every active product) on the 1,000,000-item SQLite set:
// the time until its first page is painted and the memory that takes, beside the same
// statement through the engine's C interface reading the rows the grid asks for first.
// Arg 0 searches the whole item master, arg 1 the products stocked at location "01".

#include "apps/hostobject/HostConnectionObject.h"
#include "bench/support/BenchData.h"
#include "bench/support/BestTimes.h"
#include "bench/support/ProcessMemory.h"
#include "host/Context.h"
#include "lookup/ItemSearch.h"
#include "lookup/frmItemLookup.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/RecordSetModel.h"
#include "platform/forms/RecordGrid.h"

#include <QApplication>
#include <QFile>
#include <QPixmap>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

// What the grid reads from the record set before it paints (its first fetch).
constexpr int FirstFetch = 256;

const char* const Locations[] = {"", "01"};

QString file() {
    static const QString f = countwell::bench::itemsDataSet();
    return f;
}

// The statement exactly as the dialog sends it to SQLite, with its parameters as text.
struct RawStatement {
    std::string sql;
    std::vector<std::string> params;
};

RawStatement rawStatement(const QString& location) {
    const auto statement = countwell::lookup::itemSearchStatement(location, QString());
    const auto dialect = platform::db::Dialect::forEngine(platform::db::Engine::SQLite);
    RawStatement raw{dialect->expand(statement.text).toStdString(), {}};
    for (const platform::Value& p : statement.params)
        raw.params.push_back(p.toText().toStdString());
    return raw;
}

void RawFirstPage(benchmark::State& state) {
    const RawStatement raw = rawStatement(Locations[state.range(0)]);
    sqlite3* db = nullptr;
    sqlite3_open_v2(file().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, raw.sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    for (auto _ : state) {
        sqlite3_reset(st);
        for (size_t i = 0; i < raw.params.size(); ++i)
            sqlite3_bind_text(st, int(i + 1), raw.params[i].c_str(), -1, SQLITE_STATIC);
        int rows = 0;
        const int columns = sqlite3_column_count(st);
        while (rows < FirstFetch && sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            ++rows;
        }
        if (rows < FirstFetch) state.SkipWithError("fewer rows than a page");
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}
BENCHMARK(RawFirstPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5);

// The dialog as SearchItem loads it, then shown and painted once: what a person sees first.
struct Dialog {
    HostConnectionObject host;
    countwell::frmItemLookup& dlg = countwell::frmItemLookup::instance();

    Dialog()
        : host(platform::db::Connection::open(platform::db::ConnectionInfo::sqlite(file())),
               QStringLiteral("DEMO"), QStringLiteral("A")) {
        countwell::gConnection = &host;
    }
    ~Dialog() { countwell::gConnection = nullptr; }

    // The rows the grid has read.
    int firstPage(const QString& location) {
        dlg.setLocationName(location);
        dlg.setLocationCode(location);
        dlg.setSearchString(QString());
        dlg.Load();
        dlg.show();
        benchmark::DoNotOptimize(dlg.grab());
        const int rows =
            dlg.findChild<platform::forms::RecordGrid*>("grdLookup")->recordSetModel()->rowCount();
        dlg.Unload();
        return rows;
    }
};

void OurFirstPage(benchmark::State& state) {
    Dialog d;
    const QString location = Locations[state.range(0)];
    int rows = 0;
    for (auto _ : state)
        rows = d.firstPage(location);
    state.counters["rows_read"] = rows;
}
BENCHMARK(OurFirstPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5);

// Loading alone (statement, first fetch, binding the grid), without showing: what a
// single-match search costs, and the data side of the first page.
void OurLoad(benchmark::State& state) {
    Dialog d;
    const QString location = Locations[state.range(0)];
    for (auto _ : state) {
        d.dlg.setLocationCode(location);
        d.dlg.setSearchString(QString());
        d.dlg.Load();
        d.dlg.Unload();
    }
}
BENCHMARK(OurLoad)->Arg(0)->Unit(benchmark::kMillisecond)->Repetitions(5);

// One first page of the whole item master in a process of its own ("raw" or "ours"):
// prints the peak resident memory above what the process held before it, in kB.
int measurePeak(const QString& mode) {
    const long before = countwell::bench::statusKb("VmRSS:");
    if (mode == "raw") {
        const RawStatement s = rawStatement(QString());
        sqlite3* db = nullptr;
        sqlite3_open_v2(file().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, s.sql.c_str(), -1, &st, nullptr);
        for (int rows = 0; rows < FirstFetch && sqlite3_step(st) == SQLITE_ROW; ++rows)
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
        sqlite3_finalize(st);
        sqlite3_close(db);
    } else {
        Dialog d;
        d.firstPage(QString());
    }
    std::printf("%ld %ld\n", countwell::bench::statusKb("VmHWM:") - before,
                countwell::bench::statusKb("VmHWM:"));
    return 0;
}

void printMemory(const char* program) {
    std::printf("\npeak resident memory of one first page, whole item master, each in a "
                "process of its own (kB above the process before it; process peak)\n");
    for (const char* mode : {"raw", "ours"}) {
        QProcess child;
        child.start(QString::fromLocal8Bit(program), {QStringLiteral("--peak=") + mode});
        child.waitForFinished(-1);
        std::printf("  %s: %s", mode, child.readAllStandardOutput().constData());
    }
}

// How SQLite runs each form of the statement; a "USE TEMP B-TREE FOR ORDER BY" line means
// it sorts the whole result before the first row.
void printPlans() {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (int arg : {0, 1}) {
        const RawStatement s = rawStatement(Locations[arg]);
        std::printf("plan, %s:\n", arg ? "location 01" : "whole item master");
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + s.sql).c_str(), -1, &st, nullptr);
        for (size_t i = 0; i < s.params.size(); ++i)
            sqlite3_bind_text(st, int(i + 1), s.params[i].c_str(), -1, SQLITE_STATIC);
        while (sqlite3_step(st) == SQLITE_ROW)
            std::printf("  %s\n", reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (int i = 1; i < argc; ++i)
        if (qstrncmp(argv[i], "--peak=", 7) == 0)
            return measurePeak(QString::fromLocal8Bit(argv[i] + 7));
    benchmark::Initialize(&argc, argv);
    file();
    printPlans();
    countwell::bench::BestTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    std::printf("\nbest of 5, first page of the empty search on the 1,000,000-item set\n");
    times.printRatio("whole item master", "RawFirstPage/0", "OurFirstPage/0");
    times.printRatio("whole item master, loading only", "RawFirstPage/0", "OurLoad/0");
    times.printRatio("location 01", "RawFirstPage/1", "OurFirstPage/1");
    printMemory(argv[0]);
    benchmark::Shutdown();
    return 0;
}
