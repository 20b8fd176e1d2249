// A single-row lookup by an indexed key on a 1,000,000-row SQLite table, through the
// record-set layer and through the engine's C interface with one prepared statement,
// in one run; prints both figures and their ratio.

#include "platform/db/Connection.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int Rows = 1000000;
// Keys looked up in turn: a few that stay in the engine's page cache, and many spread
// over the table (pages come from the file system).
constexpr int MaxKeys = 4096;
// The second argument: 0 runs each lookup on its own, as the window does (the engine
// then takes and drops its file locks every time); 1 runs them all in one transaction,
// which leaves mostly the layer's own cost on top of the engine's.

const char* const Lookup = "SELECT ItemID, ItemName, Price FROM tbItem WHERE Barcode = ?";

struct Fixture {
    QTemporaryDir folder;
    QString file;
    std::vector<std::string> barcodes;

    Fixture() {
        file = folder.filePath("bench.db");
        sqlite3* db = nullptr;
        sqlite3_open(file.toUtf8().constData(), &db);
        sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL;"
                     "CREATE TABLE tbItem (ItemID INTEGER PRIMARY KEY, Barcode TEXT NOT NULL, "
                     "ItemName TEXT NOT NULL, Price MONEY NOT NULL);"
                     "BEGIN;",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO tbItem VALUES (?, ?, ?, ?)", -1, &insert, nullptr);
        for (int i = 1; i <= Rows; ++i) {
            const std::string barcode =
                "480" + std::to_string(1000000000LL + i * 7919LL % 1000000000LL);
            const std::string name = "Paracetamol 500 mg tablet #" + std::to_string(i);
            sqlite3_bind_int(insert, 1, i);
            sqlite3_bind_text(insert, 2, barcode.c_str(), int(barcode.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, name.c_str(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(insert, 4, (i % 10000) / 4.0);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT; CREATE INDEX ixItemBarcode ON tbItem (Barcode);", nullptr,
                     nullptr, nullptr);
        sqlite3_close(db);

        std::mt19937 random(42);
        std::uniform_int_distribution<int> pick(1, Rows);
        for (int k = 0; k < MaxKeys; ++k)
            barcodes.push_back("480" +
                               std::to_string(1000000000LL + pick(random) * 7919LL % 1000000000LL));
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void RawSqlite(benchmark::State& state) {
    Fixture& f = fixture();
    sqlite3* db = nullptr;
    sqlite3_open(f.file.toUtf8().constData(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, Lookup, -1, &st, nullptr);
    if (state.range(1)) sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    const size_t keys = size_t(state.range(0));
    size_t k = 0;
    for (auto _ : state) {
        const std::string& key = f.barcodes[k++ % keys];
        sqlite3_reset(st);
        sqlite3_bind_text(st, 1, key.c_str(), int(key.size()), SQLITE_STATIC);
        if (sqlite3_step(st) != SQLITE_ROW) state.SkipWithError("no row");
        benchmark::DoNotOptimize(sqlite3_column_int(st, 0));
        benchmark::DoNotOptimize(sqlite3_column_text(st, 1));
        benchmark::DoNotOptimize(sqlite3_column_double(st, 2));
    }
    if (state.range(1)) sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(st);
    sqlite3_close(db);
}
BENCHMARK(RawSqlite)->ArgsProduct({{16, MaxKeys}, {0, 1}})->Repetitions(5);

void RecordSetLayer(benchmark::State& state) {
    using namespace platform;
    Fixture& f = fixture();
    auto conn = db::Connection::open(db::ConnectionInfo::sqlite(f.file));
    std::vector<QString> keys;
    for (const std::string& b : f.barcodes)
        keys.push_back(QString::fromStdString(b));
    const QString lookup = QString::fromLatin1(Lookup);
    if (state.range(1)) conn->begin();
    const size_t count = size_t(state.range(0));
    size_t k = 0;
    for (auto _ : state) {
        db::RecordSet rs = conn->query(lookup, {keys[k++ % count]});
        if (rs.eof()) state.SkipWithError("no row");
        benchmark::DoNotOptimize(rs.field("ItemID").toInt32());
        benchmark::DoNotOptimize(rs.field("ItemName"));
        benchmark::DoNotOptimize(rs.field("Price").toCurrency());
    }
    if (state.range(1)) conn->commit();
    state.counters["prepared"] = double(conn->preparedStatementCount());
}
BENCHMARK(RecordSetLayer)->ArgsProduct({{16, MaxKeys}, {0, 1}})->Repetitions(5);

// Keeps each benchmark's best time per lookup over its repetitions (the machine is
// shared, so the best is the figure least disturbed by others) beside the usual report.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> nanoseconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred || r.iterations == 0 || r.run_type != Run::RT_Iteration) continue;
            const double ns =
                r.GetAdjustedRealTime() * (r.time_unit == benchmark::kMicrosecond ? 1e3 : 1.0);
            auto [it, added] =
                nanoseconds.try_emplace(r.run_name.function_name + "/" + r.run_name.args, ns);
            if (!added && ns < it->second) it->second = ns;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    fixture(); // the table is built before any timing
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nlookup by barcode on %d rows, best of 5 (target: ratio at most 1.50)\n", Rows);
    for (int inTransaction : {0, 1})
        for (int keys : {16, MaxKeys}) {
            const std::string suffix =
                "/" + std::to_string(keys) + "/" + std::to_string(inTransaction);
            const auto raw = reporter.nanoseconds.find("RawSqlite" + suffix);
            const auto layer = reporter.nanoseconds.find("RecordSetLayer" + suffix);
            if (raw != reporter.nanoseconds.end() && layer != reporter.nanoseconds.end())
                std::printf("  %4d keys, %s: raw %.0f ns, record-set layer %.0f ns, ratio %.2f\n",
                            keys, inTransaction ? "one transaction " : "each on its own",
                            raw->second, layer->second, layer->second / raw->second);
        }
    benchmark::Shutdown();
    return 0;
}
