// The PDF of both report files: names in every script the hospitals use, read back by
// poppler and MuPDF as they were written; files small; every figure and code whole.

#include "ReportsTestSupport.h"

#include "apps/hostobject/HostConnectionObject.h"
#include "db/Kit.h"
#include "platform/db/Connection.h"
#include "platform/reportengine/PagePainter.h"
#include "platform/reportengine/RenderJob.h"
#include "platform/reportengine/Report.h"
#include "platform/value/DateTime.h"
#include "reports/ReportPreparation.h"
#include "tests/support/RunCommand.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using platform::DateTime;
using platform::Value;
using platform::db::Connection;
using platform::db::ConnectionInfo;
using platform::report::Report;
using Outcome = countwell::testing::Outcome;

Outcome run(const QString& program, const QStringList& args) {
    return countwell::testing::runCommand(program, args);
}

QString correctionReport() {
    return reportstest::correctionReportFile();
}

QString countSheetReport() {
    return QStringLiteral(COUNT_SHEET_REPORT_FILE);
}

// A demo database, with what a test adds to it.
struct Database {
    Database() {
        file = dir.filePath(QStringLiteral("pdf.sqlite"));
        ConnectionInfo info = ConnectionInfo::sqlite(file);
        info.createIfMissing = true;
        auto c = Connection::open(info);
        countwell::kit::createSchema(*c);
        countwell::kit::loadDemoData(*c);
        host = std::make_unique<HostConnectionObject>(std::move(c), "DEMO", "");
    }
    Connection& connection() { return host->connection(); }
    // The prepared report arrives through the callback, which keeps it in r; if the callback is
    // not called, the result is null.
    std::shared_ptr<Report> report(const QString& file, const QList<Value>& parameters) {
        std::shared_ptr<Report> r;
        countwell::reports::prepareReport(file, parameters, host.get(),
                                          [&](std::shared_ptr<Report> p) { r = std::move(p); });
        return r;
    }
    // The count sheet of location 01 as countwell-count opens its stock-take: the report,
    // prepared on the stock-take's number.
    std::shared_ptr<Report> countSheet() {
        // The program works on the same database file while this object's connection stays open.
        // It has to run first, since the stock-take number queried below comes from the stock-take
        // it opens. A failed run is recorded but does not stop the test here.
        const Outcome made = countwell::testing::runCommand(
            QStringLiteral(COUNTWELL_COUNT_PROGRAM),
            {"sheet", "--sqlite", file, "--location", "01", "--export",
             dir.filePath(QStringLiteral("opened.pdf"))});
        EXPECT_EQ(made.exitCode, 0) << made.all().toStdString();
        auto rs = connection().query("SELECT DocumentNumber FROM {Inventory.tbInvStockTake} "
                                     "WHERE LocationID = '01'");
        return report(countSheetReport(),
                      {"01", "MAIN PHARMACY", rs["DocumentNumber"].toText(), Value(false), "name"});
    }
    // The options are set on the report itself and have to be in place before Export. The file
    // lands in the database's directory and lives only as long as that does; a name used again
    // means the same path.
    QString exportPdf(const std::shared_ptr<Report>& report, const QString& name) {
        const QString path = dir.filePath(name);
        report->ExportOptions().setDestinationType(1);
        report->ExportOptions().setFormatType(31);
        report->ExportOptions().setDiskFileName(path);
        report->Export(false);
        return path;
    }
    // Corrections at location 01 with the longest values the data holds: document numbers
    // of twenty characters, seven-digit codes, counts with decimals, costs in thousands
    // that add up to tens of millions.
    void addCorrections(int count) {
        // Row 250 shows the pattern: item 9999250, document STK-2027-01-00000250 (twelve fixed
        // characters and eight digits make the twenty), old balance 99250.75 and new balance
        // 99242.5, since 250 % 7 is 5. The item number peaks at 9999998, so it stays at seven
        // digits for any count.
        const QString insert = QStringLiteral(
            "INSERT INTO {Inventory.tbInvAdjustment} (LocationID, ItemID, TransNum, TransDate, "
            "OldBalance, NewBalance, AverageCost, CorrectionDate, UserID, ExpiryDate, Purpose) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        platform::db::Transaction t(connection());
        for (int i = 0; i < count; ++i) {
            // A hundred rows fall on each day, spread over less than half a day from 07:00. The
            // first division is whole and the second is not: row 250 is two days and a quarter on,
            // at 13:00 on 3 July, and row 99 still falls on 1 July.
            const DateTime when(DateTime::fromParts(2024, 7, 1, 7, 0).days() + i / 100 +
                                (i % 100) / 200.0);
            const double before = 99000 + (i % 997) + 0.75;
            connection().execute(
                insert,
                {"01", QStringLiteral("%1").arg(9999000 + i % 999, 7, 10, QChar(u'0')),
                 QStringLiteral("STK-2027-01-%1").arg(i, 8, 10, QChar(u'0')), when, before,
                 before - 3.25 - i % 7, platform::Currency::fromScaled(9999999 - (i % 50) * 10000),
                 DateTime(when.days() + 0.01), "10078", Value::null(),
                 "COUNTING ERROR LAST CYCLE"});
        }
        t.commit();
    }
    QTemporaryDir dir;
    QString file;
    std::unique_ptr<HostConnectionObject> host;
};

// The texts of the pages that are wider than their box, so would print cut: none, or the
// first few.
std::string cutTexts(const platform::report::RenderJob& job) {
    QStringList cut;
    const QString total = job.totalPagesText();
    for (int p = 0; p < job.pageCount(); ++p)
        for (const auto& item : job.page(p).items) {
            if (item.kind != platform::report::PageItem::Kind::Text) continue;
            // Pages count from 0 here but from 1 in print, and the page total is filled in too, so
            // the width measured is that of the finished text.
            const QString text = platform::report::pageItemText(item, p + 1, total);
            for (const QString& line : text.split(u'\n'))
                if (job.fonts().width(item.style, line) > item.rect.width() + 0.01 &&
                    !cut.contains(line))
                    cut << line;
        }
    return cut.mid(0, 8).join(QStringLiteral(" | ")).toStdString();
}

qint64 sizeOf(const QString& file) {
    return QFileInfo(file).size();
}

struct Script {
    const char* name;
    QString product;
    QString justification;
};

// Entry i is written to the item at codes[i] in the first test, so a script added here needs a
// code added there.
const Script Scripts[] = {
    {"Latin with accents", "CRÈME BRÛLÉE ÆRØ Ñandú", "Müller prüfte die Menge"},
    {"Greek", "Παρακεταμόλη Ωμέγα", "Λάθος μέτρησης"},
    {"Cyrillic", "Парацетамол таблетки", "Ошибка подсчёта"},
    {"Devanagari", "PARACETAMOL हिन्दी", "क्षत्रिय गिनती"},
    {"Thai", "ยาพาราเซตามอล", "น้ำ ยาเสื่อมสภาพ"},
    {"Arabic", "باراسيتامول 500 ملغ", "خطأ في العد"},
    {"Hebrew", "פרצטמול 500 מ\"ג", "טעות בספירה"},
    {"CJK", "对乙酰氨基酚 片", "数量错误"},
    {"emoji", "PILLS 💊 😀", "OK 👍"},
};

// Words as poppler gives them: right-to-left text comes in the page's order, word by word.
QStringList words(const QString& text) {
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// Each script replaces one product's name and the justification of its corrections at location 01,
// then a single report carries them all. MuPDF must give back each text whole, while poppler is
// checked word by word because of its order for right-to-left text.
TEST(ReportPdf, NamesInEveryScriptComeBackWhole) {
    Database db;
    const QStringList codes = {"000028", "000112", "000109", "000176", "000106",
                               "000080", "000008", "000091", "000120"};
    for (int i = 0; i < int(std::size(Scripts)); ++i) {
        db.connection().execute("UPDATE {Inventory.tbInvMaster} SET ItemName = ? WHERE ItemID = ?",
                                {Scripts[i].product, codes.at(i)});
        // This changes existing corrections and adds none, so each code must already have one at
        // location 01, or its justification would not appear in the report.
        db.connection().execute(
            "UPDATE {Inventory.tbInvAdjustment} SET Purpose = ? WHERE ItemID = ? AND "
            "LocationID = '01'",
            {Scripts[i].justification, codes.at(i)});
    }
    const QString pdf = db.exportPdf(db.report(correctionReport(), {"01", ""}), "scripts.pdf");
    const Outcome check = run("qpdf", {"--check", pdf});
    EXPECT_EQ(check.exitCode, 0) << check.all().toStdString();
    EXPECT_FALSE(check.all().contains("WARNING")) << check.all().toStdString();
    const Outcome poppler = run("pdftotext", {pdf, "-"});
    // poppler can complain about a damaged file on its error stream and still deliver text, so
    // that stream has to be empty.
    EXPECT_EQ(poppler.err, QString()) << poppler.err.toStdString();
    const Outcome mupdf = run("mutool", {"draw", "-q", "-F", "txt", pdf});
    ASSERT_EQ(mupdf.exitCode, 0) << mupdf.err.toStdString();
    for (const Script& s : Scripts) {
        for (const QString& text : {s.product, s.justification}) {
            EXPECT_TRUE(mupdf.out.contains(text)) << s.name << ": " << text.toStdString() << " in\n"
                                                  << mupdf.out.toStdString();
            for (const QString& word : words(text))
                EXPECT_TRUE(poppler.out.contains(word)) << s.name << ": " << word.toStdString();
        }
    }
    // The scripts DejaVu Sans lacks come in faces of their own.
    const Outcome fonts = run("pdffonts", {pdf});
    for (const char* face : {"DejaVuSans", "Devanagari", "Thai", "CJK"})
        EXPECT_TRUE(fonts.out.contains(face)) << face << "\n" << fonts.out.toStdString();
}

TEST(ReportPdf, SmallFilesForTheDemoAndForTenThousandCorrections) {
    Database db;
    // Exported before the corrections are added; the three pages expected hold only for the plain
    // demo data.
    const QString demo = db.exportPdf(db.report(correctionReport(), {"01", ""}), "demo.pdf");
    EXPECT_EQ(reportstest::pdfPages(demo), 3);
    EXPECT_LT(sizeOf(demo), 60 * 1024);
    // The count sheet of the main pharmacy, which Qt's writer made in 110 KB.
    auto sheetReport = db.countSheet();
    const QString sheet = db.exportPdf(sheetReport, "sheet.pdf");
    EXPECT_GE(reportstest::pdfPages(sheet), 10);
    EXPECT_LT(sizeOf(sheet), 110 * 1024);

    db.addCorrections(10000);
    const QString large = db.exportPdf(db.report(correctionReport(), {"01", ""}), "large.pdf");
    const int pages = reportstest::pdfPages(large);
    // Fatal, because the next check divides by the page count. The limit there is per page, 15360
    // bytes on average, so it holds however many pages the corrections fill.
    ASSERT_GT(pages, 200);
    EXPECT_LT(sizeOf(large) / pages, 15 * 1024) << sizeOf(large) << " bytes, " << pages << " pages";
    EXPECT_EQ(run("qpdf", {"--check", large}).exitCode, 0);
}

TEST(ReportColumns, HoldTheLongestValuesOfTheDemoAndOfTenThousandCorrections) {
    Database db;
    // Gives one stock count decimals before the sheet is opened, so the column is tested with more
    // than whole numbers.
    db.connection().execute("UPDATE {Inventory.tbInvent} SET OnHand = OnHand + 0.25 WHERE "
                            "LocationID = '01' AND ItemID = '000028'");
    auto sheet = db.countSheet();
    auto sheetJob = sheet->render();
    sheetJob->runToEnd();
    EXPECT_EQ(cutTexts(*sheetJob), "");
    const QString sheetPdf = db.exportPdf(sheet, "sheet.pdf");
    // The computer count as the stock holds it.
    const auto onHand =
        db.connection().query("SELECT OnHand FROM {Inventory.tbInvent} WHERE LocationID = '01' "
                              "AND ItemID = '000028'");
    // Twelve significant digits without trailing zeros: a stock of 1234.25 is looked for as
    // 1234.25, so a count that was rounded or cut in the PDF would not be found.
    EXPECT_TRUE(reportstest::pdfText(sheetPdf).contains(
        QString::number(onHand["OnHand"].toDouble(), 'g', 12)));

    // The report's handle goes at the end of this statement; the job is run afterwards without
    // this test holding the report.
    auto demo = db.report(correctionReport(), {"01", ""})->render();
    demo->runToEnd();
    EXPECT_EQ(cutTexts(*demo), "");
    // The same report is prepared anew after the rows are added, so its columns now face the long
    // codes, document numbers and totals.
    db.addCorrections(10000);
    auto large = db.report(correctionReport(), {"01", ""})->render();
    large->runToEnd();
    EXPECT_EQ(cutTexts(*large), "");
}

} // namespace
