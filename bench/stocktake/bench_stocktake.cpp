// The stock-take on the 1,000,000-item set (10 locations of 300,000 stock rows each).
//
//   Import_10000Lines   a counted sheet of 10,000 lines (a third of them by barcode) read,
//                       checked and posted under a new document number; the time per
//                       posted line beside WindowPosting, one correction posted as the
//                       window posts it (of one product, or of the sheet's products in turn).
//   CountSheet/N        the count sheet of a location with N active stock rows, as PDF:
//                       time and the growth of the process's peak memory. Run each size
//                       in a process of its own (--benchmark_filter), since the peak only
//                       grows.
//
//   LineWithEarlierCorrections/N
//                       1,000 lines of a counted sheet checked and posted under a new
//                       document at a location with N earlier corrections (0: location 06;
//                       1,000,000: location 04, filled once on the copy): the cost of a line,
//                       whose once-per-document check an index answers.
//   Preview_100000Lines a counted file of 100,000 lines of a stock-take of location 05 read,
//                       bound and checked, as `import` without --post: time and the growth
//                       of the peak memory (run it in a process of its own).
//   LinesChangedSince/N the window's tick on a stock-take of location 05 (about 300,000
//                       lines): the lines changed since its last read, with N lines counted
//                       meanwhile by another workstation (0: nothing changed); beside it
//                       AllLines, every line read again as Refresh reads them.
//   PostStockTake_Delayed20ms
//                       PostgreSQL (under scripts/with-postgres): a stock-take of 10,000
//                       counted lines posted over a link that delays each direction by 20 ms;
//                       the time and round trips per line.
//
// They write, so they work on a copy of the shared set in the benchmarks' data folder
// (bench-stocktake-<set>.sqlite, made once); the sheet of 30,000 rows is location 02 with
// all but 30,000 of its rows set inactive on that copy. On a smaller set the sheet and
// the import take what the locations hold; the counters say how many.
#include "apps/hostobject/HostConnectionObject.h"
#include "bench/support/BenchData.h"
#include "bench/support/BestTimes.h"
#include "bench/support/DelayProxy.h"
#include "bench/support/ProcessMemory.h"
#include "counting/AdjustmentPosting.h"
#include "db/Kit.h"
#include "db/SchemaVersion.h"
#include "host/Context.h"
#include "platform/db/Connection.h"
#include "stocktake/CountCheck.h"
#include "stocktake/CountPosting.h"
#include "stocktake/CountSheet.h"
#include "stocktake/SheetImport.h"
#include "stocktake/StockTake.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>

namespace {

using platform::db::Connection;
using platform::db::ConnectionInfo;
namespace stocktake = countwell::stocktake;

QString copyOfSet() {
    static const QString copy = [] {
        const QString file = countwell::bench::writableCopy(QStringLiteral("bench-stocktake"));
        // A copy made by an older build takes the columns this one reads and writes.
        auto c = Connection::open(ConnectionInfo::sqlite(file));
        if (countwell::kit::schemaVersion(*c) < countwell::kit::currentSchemaVersion())
            countwell::kit::upgradeSchema(*c);
        return file;
    }();
    return copy;
}

// The count sheet's report file beside the component: lib/ next to bin/, in the build
// or where it was installed.
QString countSheetReport() {
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral("../lib/rptCountSheet.rpt"));
}

class Session {
public:
    explicit Session(const ConnectionInfo& info = ConnectionInfo::sqlite(copyOfSet())) {
        m_host = std::make_unique<HostConnectionObject>(
            Connection::open(info), QStringLiteral("ADMIN"), QStringLiteral("A"));
        countwell::gConnection = m_host.get();
        countwell::gUserID = QStringLiteral("ADMIN");
        countwell::gAccessCode = QStringLiteral("A");
    }
    ~Session() { countwell::gConnection = nullptr; }
    Connection& connection() { return m_host->connection(); }
    HostConnectionObject& host() { return *m_host; }

private:
    std::unique_ptr<HostConnectionObject> m_host;
};

// 10,000 active products of location 03, spread over the item codes.
QString countedSheet(Connection& c, int lines) {
    QString csv = QStringLiteral("code,count,expiry,justification\n");
    platform::db::RecordSet rs = c.query(
        QStringLiteral("SELECT I.ItemID, M.Barcode, I.OnHand FROM tbInvent I JOIN tbInvMaster M"
                       " ON M.ItemID = I.ItemID WHERE I.LocationID = '03'"
                       " AND COALESCE(I.ItemStatus, 0) = 0 AND COALESCE(M.ItemStatus, 0) = 0"
                       " AND I.rowid % 29 = 0 LIMIT ?"),
        {lines});
    for (int i = 0; !rs.eof(); rs.moveNext(), ++i) {
        const QString code = i % 3 == 0 && !rs.field("Barcode").isNull()
                                 ? rs.field("Barcode").toText()
                                 : rs.field("ItemID").toText();
        csv += QStringLiteral("%1,%2,12/31/2027,%3\n")
                   .arg(code)
                   .arg(int(rs.field("OnHand").toDouble()) + (i % 5) - 2)
                   .arg(i % 4 ? QString() : QStringLiteral("SHELF RECOUNTED"));
    }
    return csv;
}

int importedLines = 10000;

void Import_10000Lines(benchmark::State& state) {
    Session s;
    const QString csv = countedSheet(s.connection(), 10000);
    static int run = 0; // a new document number for every run, repetitions included
    double checkSeconds = 0, postSeconds = 0;
    int posted = 0;
    for (auto _ : state) {
        stocktake::CountRun r;
        r.locationCode = QStringLiteral("03");
        r.userID = QStringLiteral("ADMIN");
        r.documentNumber =
            QStringLiteral("BENCH-%1-%2").arg(QCoreApplication::applicationPid()).arg(++run);
        r.defaultJustification = QStringLiteral("YEARLY STOCK-TAKE");
        r.countDate = platform::DateTime::now().roundedToSecond();
        const auto t0 = std::chrono::steady_clock::now();
        std::vector<stocktake::CheckedLine> lines =
            stocktake::checkCounts(stocktake::parseCountText(csv, QStringLiteral("bench")), r);
        const auto t1 = std::chrono::steady_clock::now();
        const stocktake::PostingProgress p = stocktake::postCounts(lines, r);
        const auto t2 = std::chrono::steady_clock::now();
        // A barcode shared by two products makes both lines refused; a few are.
        if (p.stoppedAt || p.posted < int(lines.size()) * 99 / 100) {
            state.SkipWithError(
                qPrintable(QStringLiteral("posted %1: %2").arg(p.posted).arg(p.failure)));
            return;
        }
        posted = importedLines = p.posted;
        checkSeconds = std::chrono::duration<double>(t1 - t0).count();
        postSeconds = std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["lines"] = posted;
    state.counters["check_us_per_line"] = checkSeconds * 1e6 / posted;
    state.counters["post_us_per_line"] = postSeconds * 1e6 / posted;
    state.counters["us_per_line"] = (checkSeconds + postSeconds) * 1e6 / posted;
}

// One correction posted as the window posts it: the same product again and again (arg 0),
// or each time the next of the counted sheet's products (arg 1), as a clerk posts a count.
void WindowPosting(benchmark::State& state) {
    Session s;
    QStringList items;
    platform::db::RecordSet rs = s.connection().query(
        QStringLiteral("SELECT I.ItemID FROM tbInvent I JOIN tbInvMaster M ON M.ItemID = I.ItemID"
                       " WHERE I.LocationID = '03' AND COALESCE(I.ItemStatus, 0) = 0"
                       " AND COALESCE(M.ItemStatus, 0) = 0 AND I.rowid % 29 = 0 LIMIT 10000"));
    for (; !rs.eof(); rs.moveNext())
        items << rs.field("ItemID").toText();
    if (items.isEmpty()) {
        state.SkipWithError("location 03 has no active stock row in this set");
        return;
    }
    const bool many = state.range(0) == 1;
    qsizetype next = 0;
    for (auto _ : state) {
        const QString item = items.at(many ? next++ % items.size() : 0);
        countwell::counting::Adjustment a;
        a.locationCode = QStringLiteral("03");
        a.itemCode = item;
        a.countDate = platform::DateTime::now().roundedToSecond();
        a.expiry = platform::Value(platform::DateTime::fromParts(2027, 12, 31));
        a.countedQuantity = 120;
        a.userID = QStringLiteral("ADMIN");
        a.justification = QStringLiteral("CYCLE COUNT");
        a.logLine =
            countwell::counting::postingLogLine(QStringLiteral("118"), QStringLiteral("120"), item);
        if (countwell::counting::PostAdjustment(a) != countwell::counting::PostingResult::Posted) {
            state.SkipWithError("no stock row");
            return;
        }
    }
}

long peakKilobytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void CountSheet(benchmark::State& state) {
    Session s;
    const int rows = int(state.range(0));
    QString location = QStringLiteral("01");
    if (rows < 300000) {
        location = QStringLiteral("02");
        // The smaller location: all but `rows` of its rows inactive, on the copy.
        s.connection().execute(QStringLiteral("UPDATE tbInvent SET ItemStatus = CASE WHEN rowid IN"
                                              " (SELECT rowid FROM tbInvent WHERE LocationID = '02'"
                                              " ORDER BY rowid LIMIT ?) THEN 0 ELSE 1 END"
                                              " WHERE LocationID = '02'"),
                               {rows});
    }
    // The sheet is its stock-take's: a new one, with the rows as they are now.
    if (const auto running = stocktake::stockTakeInProgress(location))
        stocktake::cancelStockTake(running->number);
    const QString number = stocktake::openStockTake({location, {}, false, false}).number;
    QTemporaryDir dir;
    const long before = peakKilobytes();
    stocktake::SheetResult result;
    for (auto _ : state) {
        stocktake::SheetRequest request;
        request.locationCode = location;
        request.sheetNumber = number;
        request.exportFile = dir.filePath(QStringLiteral("sheet.pdf"));
        result = stocktake::writeCountSheet(request, &s.host(), countSheetReport());
    }
    state.counters["rows"] = result.rows;
    state.counters["pages"] = result.pages;
    state.counters["peak_growth_MB"] = double(peakKilobytes() - before) / 1024;
    state.counters["pdf_MB"] =
        double(QFileInfo(dir.filePath(QStringLiteral("sheet.pdf"))).size()) / (1024 * 1024);
}

// The products of a location, every `step`-th stock row, up to `count`.
QStringList productsAt(Connection& c, const QString& location, int step, int count) {
    QStringList items;
    for (platform::db::RecordSet rs = c.query(
             QStringLiteral("SELECT I.ItemID FROM tbInvent I JOIN tbInvMaster M ON M.ItemID ="
                            " I.ItemID WHERE I.LocationID = ? AND COALESCE(I.ItemStatus, 0) = 0"
                            " AND COALESCE(M.ItemStatus, 0) = 0 AND I.rowid % ? = 0 LIMIT ?"),
             {location, step, count});
         !rs.eof(); rs.moveNext())
        items << rs.field("ItemID").toText();
    return items;
}

QString fourColumns(const QStringList& items) {
    QString csv = QStringLiteral("code,count,expiry,justification\n");
    for (qsizetype i = 0; i < items.size(); ++i)
        csv += QStringLiteral("%1,%2,,\n").arg(items[i]).arg(100 + i % 7);
    return csv;
}

// Location 04 gets 1,000,000 earlier corrections, once, on the copy.
void fillEarlierCorrections(Connection& c) {
    if (c.query(QStringLiteral("SELECT COUNT(*) AS n FROM tbInvAdjustment WHERE LocationID = '04'"))
            .field("n")
            .toInt32() >= 1000000)
        return;
    std::fprintf(stderr, "filling 1,000,000 earlier corrections at location 04 ...\n");
    platform::db::Transaction tx(c, true);
    c.execute(QStringLiteral(
        "INSERT INTO tbInvAdjustment (LocationID, ItemID, TransNum, TransDate, OldBalance,"
        " NewBalance, CorrectionDate, UserID, Purpose)"
        " WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000)"
        " SELECT '04', printf('%07d', (i * 7919) % 1000000 + 1), 'EARLIER-' || (i % 2000),"
        " '2024-07-01 10:00:00', 1, 1, '2024-07-01 10:00:00', 'DEMO', 'EARLIER' FROM n"));
    tx.commit();
}

void LineWithEarlierCorrections(benchmark::State& state) {
    Session s;
    const bool many = state.range(0) > 0;
    const QString location = many ? QStringLiteral("04") : QStringLiteral("06");
    if (many) fillEarlierCorrections(s.connection());
    const QString csv = fourColumns(productsAt(s.connection(), location, 97, 1000));
    static int run = 0;
    double perLine = 0;
    for (auto _ : state) {
        stocktake::CountRun r;
        r.locationCode = location;
        r.userID = QStringLiteral("ADMIN");
        r.documentNumber =
            QStringLiteral("LINE-%1-%2").arg(QCoreApplication::applicationPid()).arg(++run);
        r.defaultJustification = QStringLiteral("CYCLE COUNT");
        r.countDate = platform::DateTime::now().roundedToSecond();
        const auto t0 = std::chrono::steady_clock::now();
        std::vector<stocktake::CheckedLine> lines =
            stocktake::checkCounts(stocktake::parseCountText(csv, QStringLiteral("bench")), r);
        const stocktake::PostingProgress p = stocktake::postCounts(lines, r);
        const auto t1 = std::chrono::steady_clock::now();
        if (p.stoppedAt || p.posted < 900) {
            state.SkipWithError(
                qPrintable(QStringLiteral("posted %1: %2").arg(p.posted).arg(p.failure)));
            return;
        }
        perLine = std::chrono::duration<double>(t1 - t0).count() * 1e6 / p.posted;
    }
    state.counters["us_per_line"] = perLine;
    state.counters["earlier_corrections"] =
        s.connection()
            .query(QStringLiteral("SELECT COUNT(*) AS n FROM tbInvAdjustment WHERE LocationID = ?"),
                   {location})
            .field("n")
            .toDouble();
}

// The stock-take of location 05 in progress, opened with its snapshot when there is none.
stocktake::Document locationFive() {
    const QString location = QStringLiteral("05");
    std::optional<stocktake::Document> d = stocktake::stockTakeInProgress(location);
    return d ? *d : stocktake::openStockTake({location, {}, false, false});
}

void Preview_100000Lines(benchmark::State& state) {
    Session s;
    const QString location = QStringLiteral("05");
    const std::optional<stocktake::Document> d = locationFive();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("counted.csv"));
    {
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(fourColumns(productsAt(s.connection(), location, 3, 100000)).toUtf8());
    }
    const long before = countwell::bench::statusKb("VmHWM:");
    size_t lines = 0;
    for (auto _ : state) {
        stocktake::ImportRequest request;
        request.file = file;
        request.locationCode = location;
        request.documentNumber = d->number;
        const stocktake::ImportCheck check = stocktake::checkImport(request);
        lines = check.lines.size();
    }
    state.counters["lines"] = double(lines);
    state.counters["document_lines"] = d->lines;
    state.counters["peak_growth_MB"] = double(countwell::bench::statusKb("VmHWM:") - before) / 1024;
}

void LinesChangedSince(benchmark::State& state) {
    Session s;
    const stocktake::Document d = locationFive();
    const std::vector<stocktake::DocumentLine> lines = stocktake::stockTakeLines(d.number);
    stocktake::LinesMark mark = stocktake::linesMark(d.number);
    size_t next = 0, read = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<stocktake::CountEntry> counted;
        for (int64_t i = 0; i < state.range(0); ++i, ++next) {
            stocktake::CountEntry e;
            e.itemID = lines[next % lines.size()].itemID;
            e.counted = 7;
            counted.push_back(e);
        }
        if (!counted.empty()) stocktake::recordCounts(d.number, counted);
        state.ResumeTiming();
        const stocktake::ChangedLines changed = stocktake::linesChangedSince(d.number, mark);
        mark = changed.mark;
        read = changed.lines.size();
    }
    state.counters["document_lines"] = double(lines.size());
    state.counters["lines_read"] = double(read);
}

void AllLines(benchmark::State& state) {
    Session s;
    const stocktake::Document d = locationFive();
    size_t read = 0;
    for (auto _ : state)
        read = stocktake::stockTakeLines(d.number).size();
    state.counters["lines_read"] = double(read);
}

// A PostgreSQL database of 10,000 products at location 01, made once on the server that
// scripts/with-postgres starts, and reached through a link that delays each direction.
struct SlowServer {
    QString conninfo; // through the delaying link
    std::unique_ptr<countwell::bench::DelayProxy> proxy;
};

QString withDatabase(QString conninfo, const QString& name) {
    conninfo.remove(QRegularExpression(QStringLiteral("dbname=\\S+")));
    return conninfo + QStringLiteral(" dbname=") + name;
}

SlowServer* slowServer() {
    static std::unique_ptr<SlowServer> server = []() -> std::unique_ptr<SlowServer> {
        const QString admin = qEnvironmentVariable("COUNTWELL_TEST_PG");
        if (admin.isEmpty()) return nullptr;
        const QString name =
            QStringLiteral("cw_bench_st_%1").arg(QCoreApplication::applicationPid());
        auto a = Connection::open(ConnectionInfo::postgres(admin));
        a->executeScript(QStringLiteral("CREATE DATABASE ") + name);
        auto kit = Connection::open(ConnectionInfo::postgres(withDatabase(admin, name)));
        countwell::kit::GeneratorOptions o;
        o.items = 10000;
        o.locations = 1;
        o.locationsPerItem = 1;
        o.stockCardRows = 30000;
        countwell::kit::generate(*kit, o);
        auto s = std::make_unique<SlowServer>();
        const int port =
            QRegularExpression(QStringLiteral("port=(\\d+)")).match(admin).captured(1).toInt();
        s->proxy =
            std::make_unique<countwell::bench::DelayProxy>(port, std::chrono::milliseconds(20));
        QString through = withDatabase(admin, name);
        through.replace(QRegularExpression(QStringLiteral("port=\\d+")),
                        QStringLiteral("port=%1").arg(s->proxy->port()));
        through.replace(QRegularExpression(QStringLiteral("host=\\S+")),
                        QStringLiteral("host=127.0.0.1"));
        s->conninfo = through;
        return s;
    }();
    return server.get();
}

void PostStockTake_Delayed20ms(benchmark::State& state) {
    SlowServer* server = slowServer();
    if (!server) {
        state.SkipWithError("no server: run it under scripts/with-postgres");
        return;
    }
    Session s(ConnectionInfo::postgres(server->conninfo));
    double perLine = 0, tripsPerLine = 0;
    int posted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const stocktake::Document d =
            stocktake::openStockTake({QStringLiteral("01"), {}, false, false});
        std::vector<stocktake::CountEntry> counts;
        for (const stocktake::DocumentLine& l : stocktake::stockTakeLines(d.number)) {
            stocktake::CountEntry e;
            e.itemID = l.itemID;
            e.counted = 100 + double(counts.size() % 7);
            counts.push_back(e);
        }
        stocktake::recordCounts(d.number, counts);
        const quint64 tripsBefore = s.connection().roundTripCount();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        const stocktake::PostRun run = stocktake::postStockTake(d.number, {});
        const auto t1 = std::chrono::steady_clock::now();
        posted = run.posted;
        if (run.stopped || posted < 9000) {
            state.SkipWithError(
                qPrintable(QStringLiteral("posted %1: %2").arg(posted).arg(run.failure)));
            return;
        }
        perLine = std::chrono::duration<double>(t1 - t0).count() * 1e3 / posted;
        tripsPerLine = double(s.connection().roundTripCount() - tripsBefore) / posted;
    }
    state.counters["lines"] = posted;
    state.counters["ms_per_line"] = perLine;
    state.counters["round_trips_per_line"] = tripsPerLine;
}

BENCHMARK(WindowPosting)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(2);
BENCHMARK(Import_10000Lines)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);
BENCHMARK(CountSheet)->Arg(30000)->Arg(300000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(LineWithEarlierCorrections)
    ->Arg(0)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);
BENCHMARK(Preview_100000Lines)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(LinesChangedSince)
    ->Arg(0)
    ->Arg(1)
    ->Arg(20)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(20)
    ->Repetitions(3);
BENCHMARK(AllLines)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(PostStockTake_Delayed20ms)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    countwell::bench::BestTimes report;
    benchmark::RunSpecifiedBenchmarks(&report);
    const double same = report.nanoseconds("WindowPosting/0");
    const double many = report.nanoseconds("WindowPosting/1");
    const double import = report.nanoseconds("Import_10000Lines") / importedLines;
    if (many > 0 && import > 0)
        std::printf("Import: %.0f us a posted line (read, checked, posted); a window posting "
                    "%.0f us (each time another product), ratio %.2f; %.0f us (one product "
                    "again), ratio %.2f\n",
                    import / 1000, many / 1000, import / many, same / 1000, import / same);
    benchmark::Shutdown();
    return 0;
}
