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
// Both write, so they work on a copy of the shared set in the benchmarks' data folder
// (bench-stocktake-<set>.sqlite, made once); the sheet of 30,000 rows is location 02 with
// all but 30,000 of its rows set inactive on that copy. On a smaller set the sheet and
// the import take what the locations hold; the counters say how many.
#include "apps/hostobject/HostConnectionObject.h"
#include "bench/support/BenchData.h"
#include "bench/support/BestTimes.h"
#include "counting/AdjustmentPosting.h"
#include "host/Context.h"
#include "platform/db/Connection.h"
#include "stocktake/CountCheck.h"
#include "stocktake/CountPosting.h"
#include "stocktake/CountSheet.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>

namespace {

using platform::db::Connection;
using platform::db::ConnectionInfo;
namespace stocktake = countwell::stocktake;

QString copyOfSet() {
    static const QString copy = countwell::bench::writableCopy(QStringLiteral("bench-stocktake"));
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
    Session() {
        m_host = std::make_unique<HostConnectionObject>(
            Connection::open(ConnectionInfo::sqlite(copyOfSet())), QStringLiteral("ADMIN"),
            QStringLiteral("A"));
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
    QTemporaryDir dir;
    const long before = peakKilobytes();
    stocktake::SheetResult result;
    for (auto _ : state) {
        stocktake::SheetRequest request;
        request.locationCode = location;
        request.exportFile = dir.filePath(QStringLiteral("sheet.pdf"));
        result = stocktake::writeCountSheet(request, &s.host(), countSheetReport());
    }
    state.counters["rows"] = result.rows;
    state.counters["pages"] = result.pages;
    state.counters["peak_growth_MB"] = double(peakKilobytes() - before) / 1024;
    state.counters["pdf_MB"] =
        double(QFileInfo(dir.filePath(QStringLiteral("sheet.pdf"))).size()) / (1024 * 1024);
}

BENCHMARK(WindowPosting)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(2);
BENCHMARK(Import_10000Lines)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);
BENCHMARK(CountSheet)->Arg(30000)->Arg(300000)->Unit(benchmark::kMillisecond)->Iterations(1);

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
