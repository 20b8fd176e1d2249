// The correction report of 10,000 corrections at one location (100 days of 100), on an
// SQLite file made here from the kit's schema and demo data:
//   - FirstPage: PrepareReport and ShowReport until the viewer window shows page 1, as
//     the adjustment window's command runs them;
//   - AllPages: the preparation and the rendering of every page;
//   - LayOut: the rendering of every page of a prepared report (reading its rows and
//     laying them out), the figure the PDF is set beside;
//   - Export/29, /4, /31: the spreadsheet, rich text and PDF exports of a report already
//     rendered (as the viewer's tools find it), each written safely to its file, and
//     PrintPdf the same report printed to a PDF file;
//   - PdfLayOut/PdfWrite: the layout and the PDF writer alone, for Latin names and for a
//     fifth of them in other scripts, with the PDF's size per page;
// beside RawRows, the report's statement run with the sqlite3 C API, every column read.

#include "apps/hostobject/HostConnectionObject.h"
#include "bench/support/BestTimes.h"
#include "db/Kit.h"
#include "host/Context.h"
#include "platform/db/Connection.h"
#include "platform/forms/MessageBox.h"
#include "platform/reportengine/PdfWriter.h"
#include "platform/reportengine/PrinterOutput.h"
#include "platform/reportengine/RenderJob.h"
#include "platform/reportengine/Report.h"
#include "platform/value/DateTime.h"
#include "reports/ReportPreparation.h"
#include "reports/frmReportViewer.h"
#include "reports/modReport.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>
#include <sqlite3.h>

#include <cstdio>
#include <memory>

namespace {

using platform::DateTime;
using platform::Value;
using platform::db::Connection;
using platform::db::ConnectionInfo;

constexpr int Days = 100;
constexpr int PerDay = 100;
// Shared by the inserted rows and the report's parameter; RawRows binds the same code as a
// literal, so the two must change together.
const QString Location = QStringLiteral("01");

// The host owns the open connection to the file, and the file lies in the temporary directory, as
// do the exports. All three therefore have to stay together while benchmarks run.
struct DataSet {
    QTemporaryDir dir;
    QString file;
    std::unique_ptr<HostConnectionObject> host;
};

// Builds the rows by arithmetic on the index alone, without random numbers, so each run reports on
// the same data.
void fill(Connection& c) {
    countwell::kit::createSchema(c);
    countwell::kit::loadDemoData(c);
    // Clears the demo corrections of this location, so that the report holds exactly the 10,000
    // inserted below.
    c.execute("DELETE FROM {Inventory.tbInvAdjustment} WHERE LocationID = ?", {Location});
    const QString insert = QStringLiteral(
        "INSERT INTO {Inventory.tbInvAdjustment} (LocationID, ItemID, TransNum, TransDate, "
        "OldBalance, NewBalance, AverageCost, CorrectionDate, UserID, ExpiryDate, Purpose) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const char* purposes[] = {"EXPIRED ITEMS REMOVED", "DAMAGED IN STORAGE",
                              "UNRECORDED RETURN FROM WARD", "COUNTING ERROR LAST CYCLE"};
    // One transaction around all the inserts; without it SQLite would commit each row separately,
    // which makes filling a file far slower.
    platform::db::Transaction t(c);
    for (int i = 0; i < Days * PerDay; ++i) {
        // Row 257 falls on day 2 with n = 57.
        const int day = i / PerDay, n = i % PerDay;
        // Times step by six minutes from 7:00 to 16:54; n = 57 gives 7 + 5 hours and 7 * 6
        // minutes, 12:42.
        const DateTime counted = DateTime::fromParts(2024, 7, 1, 7 + n / 10, (n % 10) * 6);
        // Days are the whole part of the number, so adding 2 moves 1 July to 3 July and keeps the
        // time of day.
        const DateTime when(counted.days() + day);
        const DateTime posted(when.days() + 1.0 / 96); // a quarter of an hour later
        // Runs from 20 to 199. The change applied below is -3 to +3, so no new balance goes
        // negative, and every seventh row has a difference of zero.
        const double before = 20 + i % 180;
        // Row 257 becomes item 000258 under number PC-0003, with 20 + 77 = 97 before and 97 + 5 -
        // 3 = 99 after. The hundred rows of a day share one number.
        c.execute(insert,
                  {Location, QStringLiteral("%1").arg(1 + i % 275, 6, 10, QChar(u'0')),
                   QStringLiteral("PC-%1").arg(day + 1, 4, 10, QChar(u'0')), when, before,
                   before + i % 7 - 3, platform::Currency::fromScaled(10000 + (i % 50) * 3750),
                   posted, "10078", Value::null(), purposes[i % 4]});
    }
    t.commit();
}

// A fifth of the products and of the justifications in other scripts, each script of the
// tests in turn.
void writeInOtherScripts(Connection& c) {
    const char* names[] = {"PARACETAMOL हिन्दी 500MG", "ยาพาราเซตามอล 500 มก.",
                           "باراسيتامول 500 ملغ",     "פרצטמול 500 מ\"ג",
                           "对乙酰氨基酚 500毫克",    "Парацетамол 500 мг",
                           "Παρακεταμόλη 500mg"};
    const char* purposes[] = {"क्षतिग्रस्त भंडारण", "ยาเสื่อมสภาพ",      "خطأ في العد",   "טעות בספירה",
                              "数量错误",       "Ошибка подсчёта", "Λάθος μέτρησης"};
    platform::db::Transaction t(c);
    for (int item = 5, k = 0; item <= 275; item += 5, ++k)
        c.execute(
            "UPDATE {Inventory.tbInvMaster} SET ItemName = ? WHERE ItemID = ?",
            {QString::fromUtf8(names[k % 7]), QStringLiteral("%1").arg(item, 6, 10, QChar(u'0'))});
    c.execute("UPDATE {Inventory.tbInvAdjustment} SET Purpose = CASE AdjustmentID % 35 "
              "WHEN 0 THEN ? WHEN 5 THEN ? WHEN 10 THEN ? WHEN 15 THEN ? WHEN 20 THEN ? "
              "WHEN 25 THEN ? ELSE ? END WHERE AdjustmentID % 5 = 0 AND LocationID = ?",
              {QString::fromUtf8(purposes[0]), QString::fromUtf8(purposes[1]),
               QString::fromUtf8(purposes[2]), QString::fromUtf8(purposes[3]),
               QString::fromUtf8(purposes[4]), QString::fromUtf8(purposes[5]),
               QString::fromUtf8(purposes[6]), Location});
    t.commit();
}

// A set of its own, filled as the window fills it; `more` writes beyond that.
DataSet* makeDataSet(const QString& name, const std::function<void(Connection&)>& more) {
    auto* made = new DataSet;
    made->file = made->dir.filePath(name);
    ConnectionInfo info = ConnectionInfo::sqlite(made->file);
    info.createIfMissing = true;
    auto c = Connection::open(info);
    fill(*c);
    if (more) more(*c);
    made->host = std::make_unique<HostConnectionObject>(std::move(c), "DEMO", "");
    return made;
}

DataSet& scriptsData() {
    static DataSet* d = makeDataSet(QStringLiteral("scripts.sqlite"), writeInOtherScripts);
    return *d;
}

DataSet& data() {
    static DataSet* d = [] {
        DataSet* made = makeDataSet(QStringLiteral("corrections.sqlite"), {});
        countwell::gConnection = made->host.get();
        return made;
    }();
    return *d;
}

QString reportFile() {
    return QStringLiteral(CORRECTION_REPORT_FILE);
}

std::shared_ptr<platform::report::Report> prepared(DataSet& set = data()) {
    std::shared_ptr<platform::report::Report> report;
    countwell::reports::prepareReport(reportFile(), {Location, QString()}, set.host.get(),
                                      [&](auto r) { report = std::move(r); });
    return report;
}

// Closes the viewers still open; those already unloaded are passed over.
void closeViewers() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* v = qobject_cast<countwell::frmReportViewer*>(w); v && !v->isUnloaded())
            v->close();
    // No event loop runs between iterations, so deletions posted by closing would otherwise wait
    // and the windows would pile up across the run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void RawRows(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(data().file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    // Selects thirteen columns, the count the reading loop below relies on.
    const char* sql =
        "SELECT a.CorrectionDate, a.TransDate, a.ItemID, m.ItemName, a.TransNum, a.OldBalance, "
        "a.NewBalance, a.NewBalance - a.OldBalance AS Difference, a.AverageCost, (a.NewBalance - "
        "a.OldBalance) * a.AverageCost AS Amount, a.UserID, a.Purpose, l.Location FROM "
        "tbInvAdjustment a LEFT JOIN tbInvMaster m ON m.ItemID = a.ItemID LEFT JOIN "
        "tbInvLocation l ON l.LocationID = a.LocationID WHERE a.LocationID = ? AND (? = '' OR "
        "a.TransNum = ?) ORDER BY l.Location, a.CorrectionDate, a.AdjustmentID";
    int rows = 0;
    for (auto _ : state) {
        // Preparing and finalizing lie inside the timed loop, so the baseline includes compiling
        // the statement.
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        sqlite3_bind_text(st, 1, "01", -1, SQLITE_STATIC);
        // Markers 2 and 3 take the same value: one tests whether a number was given, the other
        // matches it. Left unbound they would be NULL, and the condition would let no row through.
        sqlite3_bind_text(st, 2, "", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 3, "", -1, SQLITE_STATIC);
        rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < 13; ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            ++rows;
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    state.counters["rows"] = rows;
}
BENCHMARK(RawRows)->Unit(benchmark::kMillisecond)->Repetitions(5);

void FirstPage(benchmark::State& state) {
    data();
    for (auto _ : state) {
        countwell::modReport::ShowReport(
            countwell::modReport::PrepareReport(reportFile(), {Location, QString()}), false,
            QStringLiteral("Correction Report"));
        state.PauseTiming();
        if (!platform::forms::MessageBox::shown().isEmpty() || !countwell::gReport) {
            state.SkipWithError("the report did not open");
            break;
        }
        closeViewers();
        state.ResumeTiming();
    }
}
BENCHMARK(FirstPage)->Unit(benchmark::kMillisecond)->Repetitions(5);

// Prepares a new report in each iteration, so its cost is part of the figure, unlike in LayOut,
// which prepares once before the loop.
void AllPages(benchmark::State& state) {
    data();
    int pages = 0;
    for (auto _ : state) {
        auto job = prepared()->render();
        job->runToEnd();
        pages = job->pageCount();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(AllPages)->Unit(benchmark::kMillisecond)->Repetitions(5);

void LayOut(benchmark::State& state) {
    auto report = prepared();
    int pages = 0;
    for (auto _ : state) {
        // A new rendering of the same report each time: its rows read and laid out anew.
        report->ParameterFields().front().AddCurrentValue(Location);
        auto job = report->render();
        job->runToEnd();
        pages = job->pageCount();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(LayOut)->Unit(benchmark::kMillisecond)->Repetitions(5);

void Export(benchmark::State& state) {
    const int format = int(state.range(0));
    auto report = prepared();
    // Rendering ends before the loop starts, so the exports are timed without the layout.
    report->render()->runToEnd();
    // Formats other than 29 and 4 take the PDF name, which among the registered arguments means
    // 31.
    const QString file = data().dir.filePath(format == 29  ? QStringLiteral("r.xls")
                                             : format == 4 ? QStringLiteral("r.rtf")
                                                           : QStringLiteral("r.pdf"));
    report->ExportOptions().setDestinationType(1);
    report->ExportOptions().setFormatType(format);
    report->ExportOptions().setDiskFileName(file);
    for (auto _ : state)
        report->Export(false);
    // Each iteration writes to the same path, so this is the size of the last export, in units of
    // 1,000,000 bytes.
    state.counters["MB"] = QFileInfo(file).size() / 1e6;
}
BENCHMARK(Export)->Arg(29)->Arg(4)->Arg(31)->Unit(benchmark::kMillisecond)->Repetitions(5);

// The PDF beside the layout of the same report, for Latin names (0) and for a fifth of
// them in other scripts (1): the layout (rows read and laid out), then the PDF written from
// the laid-out pages, and its size per page.
DataSet& scriptSet(const benchmark::State& state) {
    return state.range(0) ? scriptsData() : data();
}

void PdfLayOut(benchmark::State& state) {
    auto report = prepared(scriptSet(state));
    int pages = 0;
    for (auto _ : state) {
        report->ParameterFields().front().AddCurrentValue(Location);
        auto job = report->render();
        job->runToEnd();
        pages = job->pageCount();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(PdfLayOut)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5);

void PdfWrite(benchmark::State& state) {
    DataSet& set = scriptSet(state);
    auto report = prepared(set);
    auto job = report->render();
    job->runToEnd();
    QByteArray pdf;
    for (auto _ : state)
        pdf = platform::report::writePdf(*job, report->Title());
    state.counters["pages"] = job->pageCount();
    state.counters["KB/page"] = pdf.size() / 1024.0 / job->pageCount();
}
BENCHMARK(PdfWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5);

void PrintPdf(benchmark::State& state) {
    auto report = prepared();
    report->render()->runToEnd();
    const QString file = data().dir.filePath(QStringLiteral("r.pdf"));
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        platform::report::printReport(*report, printer);
    }
    state.counters["MB"] = QFileInfo(file).size() / 1e6;
}
BENCHMARK(PrintPdf)->Unit(benchmark::kMillisecond)->Repetitions(3);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::forms::MessageBox::setResponder(
        [](const auto&) { return platform::forms::MessageBox::Result::OK; });
    benchmark::Initialize(&argc, argv);
    data();
    countwell::bench::BestTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    std::printf("\nbest of the repetitions, correction report of %d corrections, beside the raw "
                "read of its rows\n",
                Days * PerDay);
    times.printRatio("first page in the viewer", "RawRows", "FirstPage");
    times.printRatio("every page laid out", "RawRows", "AllPages");
    times.printRatio("export to .xls (rendered)", "RawRows", "Export/29");
    times.printRatio("export to .rtf (rendered)", "RawRows", "Export/4");
    times.printRatio("PDF through Qt's printer (rendered)", "RawRows", "PrintPdf");
    std::printf("\nthe PDF beside the layout of the same pages\n");
    times.printRatio("PDF export (rendered) beside the layout", "LayOut", "Export/31");
    times.printRatio("PDF through the printer dialog beside the layout", "LayOut", "PrintPdf");
    times.printRatio("PDF written beside the layout, Latin names", "PdfLayOut/0", "PdfWrite/0");
    times.printRatio("PDF written beside the layout, a fifth in other scripts", "PdfLayOut/1",
                     "PdfWrite/1");
    benchmark::Shutdown();
    return 0;
}
