// Barcode resolution and the location check on the 1,000,000-item SQLite set, through
// the common module and through the engine's C interface with the same statements
// prepared once, in one run; prints both figures, their ratio and the plans.

#include "apps/hostobject/HostConnectionObject.h"
#include "bench/support/BenchData.h"
#include "bench/support/BestTimes.h"
#include "host/Context.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "services/modMain.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// Each pair of benchmarks walks the same keys in the same order over one SQLite file, once with a
// bare prepared statement and once through countwell::modMain, so comparing their times shows what
// the layers in between cost. The fixture supplies the file path and the keys to the plans and to
// every benchmark, so main builds it first. The module side finds its database through the
// countwell globals, which HostContext keeps set while such a benchmark runs.
constexpr int Keys = 4096;

// The statements as the common module sends them to SQLite.
std::string sqliteForm(const char* neutral) {
    return platform::db::Dialect::forEngine(platform::db::Engine::SQLite)
        ->expand(QString::fromLatin1(neutral))
        .toStdString();
}
// Expanded during static initialization, before main runs; afterwards the raw benchmarks and
// printPlans only read these strings.
const std::string BarcodeStatement =
    sqliteForm("SELECT ItemID FROM {Inventory.tbInvMaster} WHERE {name(Barcode)} = {name(?)}");
const std::string LocationStatement =
    sqliteForm("SELECT * FROM {Inventory.tbInvLocation} WHERE {name(Location)} = {name(?)}");

struct Fixture {
    QString file;
    std::vector<std::string> barcodes;  // spread over the set
    std::vector<std::string> locations; // every location name

    Fixture() {
        file = countwell::bench::itemsDataSet();
        sqlite3* db = nullptr;
        sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT Barcode FROM tbInvMaster WHERE rowid = ?", -1, &st, nullptr);
        // The fixed seed makes repeated runs of one build over the same set draw the same keys. A
        // rowid may be drawn twice.
        std::mt19937 random(7);
        std::uniform_int_distribution<qint64> pick(1, countwell::bench::itemCount(file));
        while (barcodes.size() < size_t(Keys)) {
            sqlite3_reset(st);
            sqlite3_bind_int64(st, 1, pick(random));
            // A draw that hits no row or a NULL barcode is dropped and another is made, so the
            // list ends with exactly 4096 entries.
            if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
                barcodes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        }
        sqlite3_finalize(st);
        sqlite3_prepare_v2(db, "SELECT Location FROM tbInvLocation", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            locations.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void rawLookup(benchmark::State& state, const std::string& statement,
               const std::vector<std::string>& keys) {
    sqlite3* db = nullptr;
    sqlite3_open(fixture().file.toUtf8().constData(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, statement.c_str(), -1, &st, nullptr);
    size_t k = 0;
    for (auto _ : state) {
        // The index wraps: with 4096 keys, iteration 4096 takes key 0 again. The list must not be
        // empty, since the remainder by zero is undefined.
        const std::string& key = keys[k++ % keys.size()];
        // SQLite refuses to bind to a statement that has been stepped and not reset, so the reset
        // comes before the bind.
        sqlite3_reset(st);
        // SQLITE_STATIC makes SQLite keep the pointer instead of copying the text; the key stays
        // valid because the fixture's vectors outlive the loop.
        sqlite3_bind_text(st, 1, key.c_str(), int(key.size()), SQLITE_STATIC);
        if (sqlite3_step(st) != SQLITE_ROW) state.SkipWithError("no row");
        benchmark::DoNotOptimize(sqlite3_column_text(st, 0));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// The context the window runs in: a host object over a connection of its own.
struct HostContext {
    HostConnectionObject host;
    HostContext()
        : host(platform::db::Connection::open(platform::db::ConnectionInfo::sqlite(fixture().file)),
               QStringLiteral("DEMO"), QStringLiteral("A")) {
        countwell::gConnection = &host;
        countwell::gUserID = host.employeeCode();
        countwell::gAccessCode = host.accessCode();
    }
    // The destructor's body runs before the members are destroyed, so the global pointer is
    // cleared while host still exists.
    ~HostContext() { countwell::gConnection = nullptr; }
};

// Converts the keys ahead of the timed loop, so the module's figure doesn't include the conversion
// from UTF-8.
std::vector<QString> asQStrings(const std::vector<std::string>& keys) {
    std::vector<QString> out;
    for (const auto& k : keys)
        out.push_back(QString::fromStdString(k));
    return out;
}

void RawBarcode(benchmark::State& state) {
    rawLookup(state, BarcodeStatement, fixture().barcodes);
}
// The five repetitions match the "best of 5" heading that main prints; change them together.
BENCHMARK(RawBarcode)->Repetitions(5);

void OurBarcode(benchmark::State& state) {
    HostContext context;
    const auto keys = asQStrings(fixture().barcodes);
    size_t k = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(countwell::modMain::GetItemIDByBarcode(keys[k++ % keys.size()]));
}
BENCHMARK(OurBarcode)->Repetitions(5);

void RawLocation(benchmark::State& state) {
    rawLookup(state, LocationStatement, fixture().locations);
}
BENCHMARK(RawLocation)->Repetitions(5);

void OurLocation(benchmark::State& state) {
    HostContext context;
    const auto keys = asQStrings(fixture().locations);
    size_t k = 0;
    QString code;
    for (auto _ : state) {
        // Emptied each time so that no lookup starts with the code left by the previous one.
        code.clear();
        if (!countwell::modMain::ValidateLocation(keys[k++ % keys.size()], code, true))
            state.SkipWithError("location not found");
    }
}
BENCHMARK(OurLocation)->Repetitions(5);

// Whether each lookup finds its row through the kit's index or reads the whole table.
void printPlans() {
    sqlite3* db = nullptr;
    sqlite3_open_v2(fixture().file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (const std::string* s : {&BarcodeStatement, &LocationStatement}) {
        std::printf("plan of %s:\n", s->c_str());
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + *s).c_str(), -1, &st, nullptr);
        // Column 3 of EXPLAIN QUERY PLAN holds the readable description of a step. The parameter
        // can stay unbound because the statement isn't run.
        while (sqlite3_step(st) == SQLITE_ROW)
            std::printf("  %s\n", reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
}

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin when the application object is constructed, so this has to be
    // set earlier; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    fixture();
    printPlans();
    countwell::bench::BestTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    std::printf("\nbest of 5 on the 1,000,000-item set (target: ratio at most 1.50)\n");
    // The results are looked up by the registered function names, so renaming a benchmark means
    // changing its name here too.
    times.printRatio("barcode resolution", "RawBarcode", "OurBarcode");
    times.printRatio("location check", "RawLocation", "OurLocation");
    benchmark::Shutdown();
    return 0;
}
