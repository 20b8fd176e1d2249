// The window's database paths on the 1,000,000-item PostgreSQL set, through the window's own
// code without the screen, each beside raw libpq running the same statements (caught from
// the client library's trace of a call of ours, prepared once, sent in the same round trips)
// in the same run:
//   - the posting ("&Save"), which writes: the server must be one of your own;
//   - the product check (leaving the product code box);
//   - the first page of a broad Product Search ("A" at MAIN PHARMACY), shown and painted,
//     beside the same dialog on the 1,000,000-item SQLite set;
//   - the posting and the product check over a link that delays each direction by 20 ms.
// Round trips are counted for every path. COUNTWELL_BENCH_PG names the server's set (a
// libpq connection string with host and port, as `countwell-db create --postgres` took
// it); COUNTWELL_BENCH_ITEMS the SQLite set; COUNTWELL_BENCH_PG_POOLER the same set through
// pgbouncer in transaction mode, measured in the same run beside the direct paths, also from
// a workstation 1 ms away (each way) from the server and its pooler.

#include "apps/hostobject/HostConnectionObject.h"
#include "bench/support/BenchData.h"
#include "bench/support/BenchPosting.h"
#include "bench/support/BestTimes.h"
#include "bench/support/DelayProxy.h"
#include "bench/support/PgReplay.h"
#include "bench/support/ProcessMemory.h"
#include "counting/Adjustment.h"
#include "counting/AdjustmentPosting.h"
#include "counting/ProductCheck.h"
#include "host/Context.h"
#include "lookup/ItemSearch.h"
#include "lookup/LookupChoice.h"
#include "lookup/frmItemLookup.h"
#include "platform/db/Connection.h"
#include "platform/db/RecordSetModel.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/RecordGrid.h"
#include "platform/forms/Shell.h"
#include "platform/value/Error.h"

#include <QApplication>
#include <QFile>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

using countwell::bench::PgRound;
using platform::db::Connection;
using platform::db::ConnectionInfo;

QString serverSet() {
    return qEnvironmentVariable("COUNTWELL_BENCH_PG");
}

// The same server through a proxy on another port.
QString throughPort(const QString& conninfo, int port) {
    return conninfo + QStringLiteral(" port=%1").arg(port);
}

int portOf(const QString& conninfo) {
    const auto m = QRegularExpression(QStringLiteral(R"(\bport=(\d+))")).match(conninfo);
    return m.hasMatch() ? m.captured(1).toInt() : 5432;
}

struct Product {
    QString barcode, itemID, locationID, locationName;
};

// A workstation: a host connection object over one connection, as the host hands it over.
class Workstation {
public:
    // `item`: the posting writes to its own product, so that the check's product keeps the
    // stock card it had.
    explicit Workstation(const ConnectionInfo& info,
                         const QString& item = QStringLiteral("0500001")) {
        m_host = std::make_unique<HostConnectionObject>(
            Connection::open(info), QStringLiteral("ADMIN"), QStringLiteral("A"));
        countwell::gConnection = m_host.get();
        countwell::gUserID = QStringLiteral("ADMIN");
        countwell::gAccessCode = QStringLiteral("A");
        countwell::gShell = std::make_shared<platform::forms::Shell>();
        platform::db::RecordSet rs = connection().query(
            QStringLiteral(
                "SELECT M.Barcode, M.ItemID, I.LocationID, L.Location FROM {Inventory.tbInvent} I"
                " JOIN {Inventory.tbInvMaster} M ON M.ItemID = I.ItemID"
                " JOIN {Inventory.tbInvLocation} L ON L.LocationID = I.LocationID"
                " WHERE I.ItemID = ? AND COALESCE(M.ItemStatus, 0) = 0"
                " AND COALESCE(I.ItemStatus, 0) = 0"),
            {item});
        if (rs.eof())
            throw platform::Error(0, "bench", "no stocked product " + item + " in the set");
        product = {rs.field("Barcode").toText(), rs.field("ItemID").toText(),
                   rs.field("LocationID").toText(), rs.field("Location").toText()};
    }
    ~Workstation() { countwell::gConnection = nullptr; }

    Connection& connection() { return m_host->connection(); }

    bool checkProduct() {
        countwell::counting::ProductFills fills;
        const bool found = countwell::counting::CheckProduct(
            product.barcode, product.locationName, product.locationID,
            countwell::lookup::chooseProduct, fills);
        return found && fills.size() >= 6;
    }

    // With an attempt, as the window saves: the server keeps it beside the correction.
    bool post(bool withAttempt = false) {
        auto a = countwell::bench::benchAdjustment(product.locationID, product.itemID);
        if (withAttempt) a.attempt = countwell::counting::newAttempt();
        return countwell::counting::PostAdjustment(a) == countwell::counting::PostingResult::Posted;
    }

    // The broad search as the product check loads it, then shown and painted once: the
    // rows of the first page.
    int searchFirstPage() {
        countwell::frmItemLookup& dlg = countwell::frmItemLookup::instance();
        dlg.setLocationName(QStringLiteral("MAIN PHARMACY"));
        dlg.setLocationCode(QStringLiteral("01"));
        dlg.setSearchString(QStringLiteral("A"));
        dlg.Load();
        dlg.show();
        benchmark::DoNotOptimize(dlg.grab());
        const int rows =
            dlg.findChild<platform::forms::RecordGrid*>("grdLookup")->recordSetModel()->rowCount();
        dlg.Unload();
        return rows;
    }

    Product product;

private:
    std::unique_ptr<HostConnectionObject> m_host;
};

ConnectionInfo serverInfo() {
    return ConnectionInfo::postgres(serverSet());
}

// What a call of the workstation sends: its first call (from a fresh connection) and a
// later one, and the statements they use.
struct Captured {
    std::vector<PgRound> first, later;
    std::vector<std::pair<std::string, std::string>> statements;
};

Captured capture(const std::function<void(Workstation&)>& call, const QString& item) {
    Workstation w(serverInfo(), item);
    Captured c;
    {
        countwell::bench::PgCapture trace(static_cast<pg_conn*>(w.connection().nativeHandle()));
        call(w);
        c.first = trace.take();
        call(w);
        c.later = trace.take();
    }
    for (platform::db::RecordSet rs = w.connection().query(
             QStringLiteral("SELECT name, statement FROM pg_prepared_statements"));
         !rs.eof(); rs.moveNext())
        c.statements.emplace_back(rs.field("name").toText().toStdString(),
                                  rs.field("statement").toText().toStdString());
    return c;
}

bool needsServer(benchmark::State& state) {
    if (!serverSet().isEmpty()) return true;
    state.SkipWithError("COUNTWELL_BENCH_PG is not set");
    return false;
}

const QString CheckedItem = QStringLiteral("0400001");

template <class Call>
void ours(benchmark::State& state, const ConnectionInfo& info, Call call,
          const QString& item = QStringLiteral("0500001")) {
    Workstation w(info, item);
    if (!call(w)) { // warm: statements prepared, pages cached
        state.SkipWithError("the call failed");
        return;
    }
    const quint64 before = w.connection().roundTripCount();
    for (auto _ : state)
        if (!call(w)) {
            state.SkipWithError("the call failed");
            return;
        }
    state.counters["round_trips"] =
        double(w.connection().roundTripCount() - before) / double(state.iterations());
}

void raw(benchmark::State& state, const QString& conninfo,
         const std::function<bool(Workstation&)>& call,
         const QString& item = QStringLiteral("0500001")) {
    const Captured c = capture([&](Workstation& w) { call(w); }, item);
    countwell::bench::PgReplay replay(conninfo.toStdString(), c.statements);
    if (!replay.error().empty() || !replay.run(c.first)) {
        state.SkipWithError(replay.error().c_str());
        return;
    }
    size_t statements = 0;
    for (const PgRound& r : c.later)
        statements += r.size();
    for (auto _ : state)
        if (!replay.run(c.later)) {
            state.SkipWithError(replay.error().c_str());
            return;
        }
    state.counters["round_trips"] = double(c.later.size());
    state.counters["statements"] = double(statements);
}

bool post(Workstation& w) {
    return w.post();
}
bool postAsTheWindow(Workstation& w) {
    return w.post(/*withAttempt=*/true);
}
bool check(Workstation& w) {
    return w.checkProduct();
}
bool search(Workstation& w) {
    return w.searchFirstPage() == 256;
}

void Posting_Ours(benchmark::State& state) {
    if (needsServer(state)) ours(state, serverInfo(), post);
}
void PostingWithAttempt_Ours(benchmark::State& state) {
    if (needsServer(state)) ours(state, serverInfo(), postAsTheWindow);
}
void Posting_RawLibpq(benchmark::State& state) {
    if (needsServer(state)) raw(state, serverSet(), post);
}
void ProductCheck_Ours(benchmark::State& state) {
    if (needsServer(state)) ours(state, serverInfo(), check, CheckedItem);
}
void ProductCheck_RawLibpq(benchmark::State& state) {
    if (needsServer(state)) raw(state, serverSet(), check, CheckedItem);
}
void SearchFirstPage_Ours(benchmark::State& state) {
    if (needsServer(state)) ours(state, serverInfo(), search);
}
void SearchFirstPage_RawLibpq(benchmark::State& state) {
    if (needsServer(state)) raw(state, serverSet(), search);
}
void SearchFirstPage_OursOnSqlite(benchmark::State& state) {
    ours(state, ConnectionInfo::sqlite(countwell::bench::itemsDataSet()), search);
}

// A link with a 40 ms round trip.
countwell::bench::DelayProxy& slowLink() {
    static countwell::bench::DelayProxy proxy(portOf(serverSet()), std::chrono::milliseconds(20));
    return proxy;
}
void PostingDelayed20ms_Ours(benchmark::State& state) {
    if (needsServer(state))
        ours(state, ConnectionInfo::postgres(throughPort(serverSet(), slowLink().port())), post);
}
void PostingDelayed20ms_RawLibpq(benchmark::State& state) {
    if (needsServer(state)) raw(state, throughPort(serverSet(), slowLink().port()), post);
}
void ProductCheckDelayed20ms_Ours(benchmark::State& state) {
    if (needsServer(state))
        ours(state, ConnectionInfo::postgres(throughPort(serverSet(), slowLink().port())), check,
             CheckedItem);
}
void ProductCheckDelayed20ms_RawLibpq(benchmark::State& state) {
    if (needsServer(state))
        raw(state, throughPort(serverSet(), slowLink().port()), check, CheckedItem);
}

// The same set through a pooler in transaction mode (COUNTWELL_BENCH_PG_POOLER, pgbouncer in
// front of the same server), and directly with what a pooler needs (every statement unnamed,
// the settings with each transaction), to weigh using that always.
QString poolerSet() {
    return qEnvironmentVariable("COUNTWELL_BENCH_PG_POOLER");
}
bool needsPooler(benchmark::State& state) {
    if (!needsServer(state)) return false;
    if (!poolerSet().isEmpty()) return true;
    state.SkipWithError("COUNTWELL_BENCH_PG_POOLER is not set");
    return false;
}
ConnectionInfo asBehindPooler(QString conninfo) {
    ConnectionInfo info = ConnectionInfo::postgres(conninfo);
    info.behindPooler = true;
    return info;
}
void Posting_OursUnnamed(benchmark::State& state) {
    if (needsServer(state)) ours(state, asBehindPooler(serverSet()), post);
}
void ProductCheck_OursUnnamed(benchmark::State& state) {
    if (needsServer(state)) ours(state, asBehindPooler(serverSet()), check, CheckedItem);
}
void SearchFirstPage_OursUnnamed(benchmark::State& state) {
    if (needsServer(state)) ours(state, asBehindPooler(serverSet()), search);
}
void Posting_OursThroughPooler(benchmark::State& state) {
    if (needsPooler(state)) ours(state, ConnectionInfo::postgres(poolerSet()), post);
}
void ProductCheck_OursThroughPooler(benchmark::State& state) {
    if (needsPooler(state)) ours(state, ConnectionInfo::postgres(poolerSet()), check, CheckedItem);
}
void SearchFirstPage_OursThroughPooler(benchmark::State& state) {
    if (needsPooler(state)) ours(state, ConnectionInfo::postgres(poolerSet()), search);
}

// A ward's workstation 1 ms away (each way), the pooler beside the server as sites run it:
// to the server itself, or to the pooler in front of it.
ConnectionInfo overTheWard(const QString& conninfo) {
    static countwell::bench::DelayProxy toServer(portOf(serverSet()), std::chrono::milliseconds(1));
    static countwell::bench::DelayProxy toPooler(portOf(poolerSet()), std::chrono::milliseconds(1));
    const auto& proxy = conninfo == serverSet() ? toServer : toPooler;
    return ConnectionInfo::postgres(throughPort(conninfo, proxy.port()));
}
void PostingDelayed1ms_Ours(benchmark::State& state) {
    if (needsPooler(state)) ours(state, overTheWard(serverSet()), post);
}
void PostingDelayed1ms_OursThroughPooler(benchmark::State& state) {
    if (needsPooler(state)) ours(state, overTheWard(poolerSet()), post);
}
void ProductCheckDelayed1ms_Ours(benchmark::State& state) {
    if (needsPooler(state)) ours(state, overTheWard(serverSet()), check, CheckedItem);
}
void ProductCheckDelayed1ms_OursThroughPooler(benchmark::State& state) {
    if (needsPooler(state)) ours(state, overTheWard(poolerSet()), check, CheckedItem);
}

BENCHMARK(Posting_Ours)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(PostingWithAttempt_Ours)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(Posting_OursUnnamed)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(Posting_OursThroughPooler)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(ProductCheck_OursUnnamed)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(ProductCheck_OursThroughPooler)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(SearchFirstPage_OursUnnamed)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(SearchFirstPage_OursThroughPooler)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(PostingDelayed1ms_Ours)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(PostingDelayed1ms_OursThroughPooler)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(ProductCheckDelayed1ms_Ours)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(ProductCheckDelayed1ms_OursThroughPooler)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(Posting_RawLibpq)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(ProductCheck_Ours)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(ProductCheck_RawLibpq)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(SearchFirstPage_Ours)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(SearchFirstPage_RawLibpq)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(SearchFirstPage_OursOnSqlite)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(PostingDelayed20ms_Ours)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(PostingDelayed20ms_RawLibpq)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(ProductCheckDelayed20ms_Ours)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(ProductCheckDelayed20ms_RawLibpq)->Unit(benchmark::kMillisecond)->Repetitions(3);

// One first page in a process of its own: the peak resident memory above what the process
// held once its connection was open, in kB. "buffered" reads the same statement whole, as
// the server's result was read before it came in pages.
int measurePeak(const QString& mode) {
    const ConnectionInfo info =
        mode == "sqlite" ? ConnectionInfo::sqlite(countwell::bench::itemsDataSet()) : serverInfo();
    Workstation w(info);
    const long before = countwell::bench::statusKb("VmRSS:");
    if (mode == "buffered") {
        const auto s =
            countwell::lookup::itemSearchStatement(QStringLiteral("01"), QStringLiteral("A"));
        benchmark::DoNotOptimize(w.connection().query(s.text, s.params).hasAtLeast(256));
    } else {
        w.searchFirstPage();
    }
    std::printf("%ld kB\n", countwell::bench::statusKb("VmHWM:") - before);
    return 0;
}

void printMemory(const char* program) {
    std::printf("\nhost memory growth of one broad search's first page, each in a process of its "
                "own (peak above the process with its connection open)\n");
    for (const char* mode : {"sqlite", "server", "buffered"}) {
        QProcess child;
        child.start(QString::fromLocal8Bit(program), {QStringLiteral("--peak=") + mode});
        child.waitForFinished(-1);
        std::printf("  %s: %s", mode, child.readAllStandardOutput().constData());
    }
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::forms::MessageBox::setResponder([](const platform::forms::MessageBox::Shown& s) {
        std::fprintf(stderr, "message: %s\n", qPrintable(s.prompt));
        return platform::forms::MessageBox::Result::OK;
    });
    for (int i = 1; i < argc; ++i)
        if (qstrncmp(argv[i], "--peak=", 7) == 0)
            return measurePeak(QString::fromLocal8Bit(argv[i] + 7));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    countwell::bench::BestTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    std::printf("\nbest of the repetitions\n");
    times.printRatio("posting", "Posting_RawLibpq", "Posting_Ours");
    times.printRatio("product check", "ProductCheck_RawLibpq", "ProductCheck_Ours");
    times.printRatio("search first page, raw libpq", "SearchFirstPage_RawLibpq",
                     "SearchFirstPage_Ours");
    times.printRatio("search first page, SQLite as raw", "SearchFirstPage_OursOnSqlite",
                     "SearchFirstPage_Ours");
    times.printRatio("posting over a 20 ms link each way", "PostingDelayed20ms_RawLibpq",
                     "PostingDelayed20ms_Ours");
    times.printRatio("product check over a 20 ms link each way", "ProductCheckDelayed20ms_RawLibpq",
                     "ProductCheckDelayed20ms_Ours");
    times.printRatio("posting, unnamed as for a pooler", "Posting_Ours", "Posting_OursUnnamed");
    times.printRatio("posting through pgbouncer", "Posting_Ours", "Posting_OursThroughPooler");
    times.printRatio("product check, unnamed as for a pooler", "ProductCheck_Ours",
                     "ProductCheck_OursUnnamed");
    times.printRatio("product check through pgbouncer", "ProductCheck_Ours",
                     "ProductCheck_OursThroughPooler");
    times.printRatio("search first page, unnamed as for a pooler", "SearchFirstPage_Ours",
                     "SearchFirstPage_OursUnnamed");
    times.printRatio("search first page through pgbouncer", "SearchFirstPage_Ours",
                     "SearchFirstPage_OursThroughPooler");
    times.printRatio("posting 1 ms away, through pgbouncer", "PostingDelayed1ms_Ours",
                     "PostingDelayed1ms_OursThroughPooler");
    times.printRatio("product check 1 ms away, through pgbouncer", "ProductCheckDelayed1ms_Ours",
                     "ProductCheckDelayed1ms_OursThroughPooler");
    if (!serverSet().isEmpty()) printMemory(argv[0]);
    benchmark::Shutdown();
    return 0;
}
