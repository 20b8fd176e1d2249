// The adjustment window's two database paths on the 1,000,000-item SQLite set, through the
// window's own code without the screen:
//   - the product check (barcode, product search, stock row, item master) as leaving the
//     product code box runs it;
//   - one posting (the stock row's lock, history, stock row, stock card, log line, in one
//     transaction) as "&Save" runs it;
// each beside the raw sqlite3 C API running the same statements, prepared once, in the same
// run. The raw side replays exactly what the window's path sent to the engine: the
// statements are caught with the engine's trace hook on a warmed-up call, values included.
//
// The posting writes, so it works on a copy of the shared set (COUNTWELL_BENCH_ITEMS
// overrides the shared set's path).

#include "apps/hostobject/HostConnectionObject.h"
#include "bench/support/BenchData.h"
#include "bench/support/BenchPosting.h"
#include "bench/support/BestTimes.h"
#include "bench/support/RawRow.h"
#include "counting/Adjustment.h"
#include "counting/AdjustmentPosting.h"
#include "counting/ProductCheck.h"
#include "host/Context.h"
#include "lookup/LookupChoice.h"
#include "platform/db/Connection.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/Shell.h"
#include "platform/value/Error.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using countwell::counting::Adjustment;
using platform::db::Connection;
using platform::db::ConnectionInfo;

sqlite3* handleOf(Connection& c) {
    return static_cast<sqlite3*>(c.nativeHandle());
}

// The statements a connection sends while a trace is on, as run (values in place).
class StatementTrace {
public:
    explicit StatementTrace(sqlite3* db) : m_db(db) {
        sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT, &StatementTrace::onStatement, this);
    }
    ~StatementTrace() { sqlite3_trace_v2(m_db, 0, nullptr, nullptr); }
    std::vector<std::string> statements;

private:
    static int onStatement(unsigned, void* self, void* stmt, void* sql) {
        const char* text = static_cast<const char*>(sql);
        if (text && text[0] == '-' && text[1] == '-')
            return 0; // a trigger's statement, not one the caller sent
        char* expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(stmt));
        static_cast<StatementTrace*>(self)->statements.emplace_back(expanded ? expanded : text);
        sqlite3_free(expanded);
        return 0;
    }
    sqlite3* m_db;
};

// A connection of the raw side with the statements it replays, prepared once.
class RawReplay {
public:
    RawReplay(const QString& file, const std::vector<std::string>& statements) {
        sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(m_db, 5000);
        sqlite3_exec(m_db, "PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON;", nullptr, nullptr,
                     nullptr);
        for (const std::string& sql : statements) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
                m_error = sqlite3_errmsg(m_db);
                return;
            }
            m_statements.push_back(st);
        }
    }
    ~RawReplay() {
        for (sqlite3_stmt* st : m_statements)
            sqlite3_finalize(st);
        sqlite3_close(m_db);
    }
    const std::string& error() const { return m_error; }

    // Runs every statement to its end, reading each row's columns in their stored type.
    bool run() {
        for (sqlite3_stmt* st : m_statements) {
            int rc;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW)
                countwell::bench::readRawRow(st);
            sqlite3_reset(st);
            if (rc != SQLITE_DONE) {
                m_error = sqlite3_errmsg(m_db);
                return false;
            }
        }
        return true;
    }

private:
    sqlite3* m_db = nullptr;
    std::vector<sqlite3_stmt*> m_statements;
    std::string m_error;
};

// One product of the set, scanned by its barcode, at one of its locations.
struct Product {
    QString barcode;
    QString itemID;
    QString locationID;
    QString locationName;
};

// The middle of the set (0500001 of 1,000,000 items), or the next active stocked one.
Product pickProduct(Connection& c, const QString& file) {
    const QString middle = countwell::bench::itemCode(countwell::bench::itemCount(file) / 2 + 1);
    platform::db::RecordSet rs = c.query(
        QStringLiteral("SELECT M.Barcode, M.ItemID, I.LocationID, L.Location FROM tbInvent I"
                       " JOIN tbInvMaster M ON M.ItemID = I.ItemID"
                       " JOIN tbInvLocation L ON L.LocationID = I.LocationID"
                       " WHERE I.ItemID >= ? AND COALESCE(M.ItemStatus, 0) = 0"
                       " AND COALESCE(I.ItemStatus, 0) = 0 ORDER BY I.ItemID, I.LocationID"
                       " LIMIT 1"),
        {middle});
    if (rs.eof())
        throw platform::Error(0, "bench",
                              QStringLiteral("no active stocked product from %1 on in the data "
                                             "set")
                                  .arg(middle));
    return {rs.field("Barcode").toText(), rs.field("ItemID").toText(),
            rs.field("LocationID").toText(), rs.field("Location").toText()};
}

// The window's side: a host connection object on the file, as the host hands it over.
class Window {
public:
    explicit Window(const QString& file) {
        m_host =
            std::make_unique<HostConnectionObject>(Connection::open(ConnectionInfo::sqlite(file)),
                                                   QStringLiteral("ADMIN"), QStringLiteral("A"));
        countwell::gConnection = m_host.get();
        countwell::gUserID = QStringLiteral("ADMIN");
        countwell::gAccessCode = QStringLiteral("A");
        countwell::gShell = std::make_shared<platform::forms::Shell>();
        product = pickProduct(connection(), file);
    }
    ~Window() { countwell::gConnection = nullptr; }

    Connection& connection() { return m_host->connection(); }

    bool checkProduct() {
        countwell::counting::ProductFills fills;
        const bool found = countwell::counting::CheckProduct(
            product.barcode, product.locationName, product.locationID,
            countwell::lookup::chooseProduct, fills);
        benchmark::DoNotOptimize(fills.data());
        return found && fills.size() >= 6;
    }

    bool post() {
        const Adjustment a = countwell::bench::benchAdjustment(product.locationID, product.itemID);
        return countwell::counting::PostAdjustment(a) == countwell::counting::PostingResult::Posted;
    }

    // What one call sends to the engine, after a first call has filled the caches.
    template <class Call> std::vector<std::string> statementsOf(Call call) {
        call();
        StatementTrace trace(handleOf(connection()));
        call();
        return trace.statements;
    }

    Product product;

private:
    std::unique_ptr<HostConnectionObject> m_host;
};

struct Sets {
    QString shared;
    QString copy; // the posting's own
    Sets() {
        shared = countwell::bench::itemsDataSet();
        copy = QDir::temp().filePath(QStringLiteral("countwell-bench-adjust-%1.sqlite")
                                         .arg(QCoreApplication::applicationPid()));
        QFile::remove(copy);
        if (!QFile::copy(shared, copy))
            std::fprintf(stderr, "could not copy %s to %s\n", qPrintable(shared), qPrintable(copy));
    }
    ~Sets() {
        for (const char* side : {"", "-wal", "-shm"})
            QFile::remove(copy + QLatin1String(side));
    }
};

Sets& sets() {
    static Sets s;
    return s;
}

void ProductCheck_Window(benchmark::State& state) {
    Window w(sets().shared);
    for (auto _ : state) {
        if (!w.checkProduct()) {
            state.SkipWithError("the product check found nothing");
            return;
        }
    }
}

void ProductCheck_RawSqlite(benchmark::State& state) {
    std::vector<std::string> statements;
    {
        Window w(sets().shared);
        statements = w.statementsOf([&] { w.checkProduct(); });
    }
    RawReplay raw(sets().shared, statements);
    state.counters["statements"] = double(statements.size());
    for (auto _ : state) {
        if (!raw.error().empty() || !raw.run()) {
            state.SkipWithError(raw.error().c_str());
            return;
        }
    }
}

void Posting_Window(benchmark::State& state) {
    Window w(sets().copy);
    for (auto _ : state) {
        if (!w.post()) {
            state.SkipWithError("the posting found no stock row");
            return;
        }
    }
}

void Posting_RawSqlite(benchmark::State& state) {
    std::vector<std::string> statements;
    {
        Window w(sets().copy);
        statements = w.statementsOf([&] { w.post(); });
    }
    RawReplay raw(sets().copy, statements);
    state.counters["statements"] = double(statements.size());
    for (auto _ : state) {
        if (!raw.error().empty() || !raw.run()) {
            state.SkipWithError(raw.error().c_str());
            return;
        }
    }
}

// Repeated, with the repetitions of all four interleaved (see main), so that a disturbance
// from the shared machine falls on both sides of a ratio alike; the best of each is reported.
constexpr int kRepetitions = 9;
BENCHMARK(ProductCheck_Window)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);
BENCHMARK(ProductCheck_RawSqlite)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);
BENCHMARK(Posting_Window)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);
BENCHMARK(Posting_RawSqlite)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);

} // namespace

int main(int argc, char** argv) {
    // The product search is a dialog that loads without showing; no screen is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A message box would wait for a person; the bench has none.
    platform::forms::MessageBox::setResponder([](const platform::forms::MessageBox::Shown& s) {
        std::fprintf(stderr, "message: %s\n", qPrintable(s.prompt));
        return platform::forms::MessageBox::Result::OK;
    });
    // Repetitions interleaved unless told otherwise on the command line.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    countwell::bench::BestTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    std::printf("\nbest of %d on the %lld-item set (target: product check at most 1.30,"
                " posting at most 1.20)\n",
                kRepetitions, countwell::bench::itemCount(sets().shared));
    times.printRatio("product check", "ProductCheck_RawSqlite", "ProductCheck_Window");
    times.printRatio("posting", "Posting_RawSqlite", "Posting_Window");
    benchmark::Shutdown();
    return 0;
}
