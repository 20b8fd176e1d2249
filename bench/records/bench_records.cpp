// Loading one product as the adjustment window does (a fresh stock record, its stock row
// through sp_Inv_SearchItem_In_Invent, then its item master) on the 1,000,000-item
// SQLite set, beside the engine's C interface running the same two statements with
// prepared statements, in one run; prints both figures and their ratio.
//
// The data set is made once by the kit's generator and kept in a file shared by the
// build folders (COUNTWELL_BENCH_ITEMS overrides its path).

#include "apps/hostobject/HostConnectionObject.h"
#include "bench/support/BenchData.h"
#include "bench/support/BestTimes.h"
#include "bench/support/RawRow.h"
#include "host/Context.h"
#include "platform/db/Connection.h"
#include "platform/value/Error.h"
#include "records/clsItem.h"
#include "records/clsItemMaster.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using platform::db::Connection;
using platform::db::ConnectionInfo;

constexpr qint64 Items = 1'000'000;
// Products loaded in turn: a few that stay in the engine's page cache, and many spread
// over the set (their pages come from the file system).
constexpr int MaxKeys = 4096;

std::string utf8(const QString& s) {
    return s.toStdString();
}

struct Fixture {
    QString file;
    std::string procedureBody; // the procedure as SQLite keeps it, named markers
    std::vector<std::pair<std::string, std::string>> keys; // ItemID, LocationID

    Fixture() {
        file = countwell::bench::itemsDataSet();
        sqlite3* db = nullptr;
        sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(
            db, "SELECT body FROM cw_procedure WHERE name = 'sp_Inv_SearchItem_In_Invent'", -1, &st,
            nullptr);
        if (sqlite3_step(st) == SQLITE_ROW)
            procedureBody = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);

        sqlite3_prepare_v2(db, "SELECT max(rowid) FROM tbInvent", -1, &st, nullptr);
        sqlite3_step(st);
        const sqlite3_int64 rows = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        std::mt19937_64 random(42);
        std::uniform_int_distribution<sqlite3_int64> pick(1, rows);
        sqlite3_prepare_v2(db, "SELECT ItemID, LocationID FROM tbInvent WHERE rowid = ?", -1, &st,
                           nullptr);
        while (keys.size() < size_t(MaxKeys)) {
            sqlite3_reset(st);
            sqlite3_bind_int64(st, 1, pick(random));
            if (sqlite3_step(st) == SQLITE_ROW)
                keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                                  reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void RawSqlite(benchmark::State& state) {
    Fixture& f = fixture();
    sqlite3* db = nullptr;
    sqlite3_open_v2(f.file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* stock = nullptr;
    sqlite3_stmt* master = nullptr;
    if (sqlite3_prepare_v2(db, f.procedureBody.c_str(), -1, &stock, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "SELECT * FROM tbInvMaster WHERE ItemID = ?", -1, &master,
                           nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(db));
        return;
    }
    const int itemMarker = sqlite3_bind_parameter_index(stock, ":ItemID");
    const int locationMarker = sqlite3_bind_parameter_index(stock, ":LocationID");
    const size_t count = size_t(state.range(0));
    size_t k = 0;
    for (auto _ : state) {
        const auto& [item, location] = f.keys[k++ % count];
        sqlite3_reset(stock);
        sqlite3_bind_text(stock, itemMarker, item.c_str(), int(item.size()), SQLITE_STATIC);
        sqlite3_bind_text(stock, locationMarker, location.c_str(), int(location.size()),
                          SQLITE_STATIC);
        if (sqlite3_step(stock) != SQLITE_ROW) state.SkipWithError("no stock row");
        countwell::bench::readRawRow(stock);
        sqlite3_reset(stock);
        sqlite3_reset(master);
        sqlite3_bind_text(master, 1, item.c_str(), int(item.size()), SQLITE_STATIC);
        if (sqlite3_step(master) != SQLITE_ROW) state.SkipWithError("no item master row");
        countwell::bench::readRawRow(master);
        sqlite3_reset(master);
    }
    sqlite3_finalize(stock);
    sqlite3_finalize(master);
    sqlite3_close(db);
}
BENCHMARK(RawSqlite)->Arg(16)->Arg(MaxKeys)->Repetitions(5);

void ItemRecords(benchmark::State& state) {
    Fixture& f = fixture();
    auto host =
        std::make_unique<HostConnectionObject>(Connection::open(ConnectionInfo::sqlite(f.file)),
                                               QStringLiteral("DEMO"), QStringLiteral("A"));
    countwell::gConnection = host.get();
    std::vector<std::pair<QString, QString>> keys;
    for (const auto& [item, location] : f.keys)
        keys.emplace_back(QString::fromStdString(item), QString::fromStdString(location));
    const size_t count = size_t(state.range(0));
    size_t k = 0;
    for (auto _ : state) {
        const auto& [code, location] = keys[k++ % count];
        countwell::clsItem item;
        item.setActiveConnection(&host->connection());
        try {
            if (!item.LoadItem(code, location)) state.SkipWithError("no stock row");
        } catch (const platform::Error& e) {
            state.SkipWithError(utf8(e.description()).c_str());
            break;
        }
        benchmark::DoNotOptimize(item.OnHand());
        benchmark::DoNotOptimize(item.ItemMaster()->ItemName());
    }
    countwell::gConnection = nullptr;
}
BENCHMARK(ItemRecords)->Arg(16)->Arg(MaxKeys)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    fixture(); // the data set is made and the keys picked before any timing
    countwell::bench::BestTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    std::printf("\nloading a product (stock row and item master) on %lld items, best of 5 "
                "(target: ratio at most 1.50)\n",
                static_cast<long long>(Items));
    for (int keys : {16, MaxKeys}) {
        const std::string suffix = "/" + std::to_string(keys);
        const std::string label = std::to_string(keys) + " products";
        times.printRatio(label.c_str(), "RawSqlite" + suffix, "ItemRecords" + suffix);
    }
    benchmark::Shutdown();
    return 0;
}
