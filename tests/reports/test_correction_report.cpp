// The correction report as the adjustment window prints it, on SQLite and PostgreSQL:
// prepared, shown, exported and printed, and read back by independent readers.

#include "ReportsTestSupport.h"

#include "db/Kit.h"
#include "host/Context.h"
#include "platform/db/Connection.h"
#include "platform/forms/MessageBox.h"
#include "platform/reportengine/RenderJob.h"
#include "platform/reportengine/Report.h"
#include "platform/reportengine/ReportViewer.h"
#include "platform/value/DateTime.h"
#include "reports/frmReportViewer.h"
#include "reports/modReport.h"

#include <QFileInfo>
#include <QToolButton>
#include <cmath>
#include <gtest/gtest.h>

using namespace countwell;
namespace cwt = countwell::testing;
using platform::DateTime;
using platform::Value;
using platform::forms::MessageBox;
using platform::report::ReportViewer;

namespace {

// One correction as the database holds it, in the report's order.
struct Correction {
    // The order matters: corrections() fills this struct by position, so a field moved here would
    // silently receive another column. A null document number or purpose in the database arrives
    // as an empty text.
    QString code, name, document, user, purpose;
    double before = 0, after = 0, averageCost = 0;
    // Signed: a count that goes from 40 to 38 gives -2, a gain from 12 to 15 gives 3.
    double difference() const { return after - before; }
    // Carries the sign of the difference: -2 at an average cost of 2.50 is -5.00. It is left
    // unrounded, so callers compare with a tolerance or round it through money().
    double value() const { return difference() * averageCost; }
};

// Fifteen significant digits drop binary noise and trailing zeros: 38.0 becomes "38", and 0.1 +
// 0.2 becomes "0.3".
QString number(double v) {
    return QString::number(v, 'g', 15);
}

// The English locale is fixed so that the separators do not depend on the machine: 1234.5 becomes
// "1,234.50". Rounding comes first, with halves going away from zero.
QString money(double v) {
    return QLocale(QLocale::English).toString(std::round(v * 100) / 100, 'f', 2);
}

// Expected values come from SQL run on the test's own connection, while the report reads through
// the host object, so the two sides meet only in the database.
class CorrectionReportTest : public cwt::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it has to
        // be asked about here before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        host = reportstest::hostFor(database());
        // The global gets a bare pointer and the fixture keeps ownership, so host must stay in
        // place for as long as a report may log on through it.
        gConnection = host.get();
    }

    // Reads the corrections straight from the tables, as the yardstick for every output. An empty
    // document switches that filter off, which is why it is bound twice. The left join keeps a
    // correction whose item has no master row, and AdjustmentID settles the order of corrections
    // with the same date.
    QList<Correction> corrections(const QString& location, const QString& document = {}) {
        auto rs = connection().query(
            "SELECT a.ItemID, m.ItemName, a.TransNum, a.UserID, a.Purpose, a.OldBalance, "
            "a.NewBalance, a.AverageCost FROM {Inventory.tbInvAdjustment} a LEFT JOIN "
            "{Inventory.tbInvMaster} m ON m.ItemID = a.ItemID WHERE a.LocationID = ? AND (? = '' "
            "OR a.TransNum = ?) ORDER BY a.CorrectionDate, a.AdjustmentID",
            {location, document, document});
        QList<Correction> out;
        for (; !rs.eof(); rs.moveNext())
            out << Correction{rs["ItemID"].toText(),
                              rs["ItemName"].toText(),
                              nullTo(rs["TransNum"], "").toText(),
                              rs["UserID"].toText(),
                              nullTo(rs["Purpose"], "").toText(),
                              rs["OldBalance"].toDouble(),
                              rs["NewBalance"].toDouble(),
                              rs["AverageCost"].toDouble()};
        return out;
    }

    // Each added row gets the same correction time, so their order in the report rests on
    // AdjustmentID alone. Call it before the report is prepared, so that the rows are there to be
    // read.
    void addCorrection(const QString& location, const QString& code, const QString& document,
                       int before, int after) {
        connection().execute(
            "INSERT INTO {Inventory.tbInvAdjustment} (LocationID, ItemID, TransNum, TransDate, "
            "OldBalance, NewBalance, AverageCost, CorrectionDate, UserID, ExpiryDate, Purpose) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {location, code, document, DateTime::fromParts(2025, 6, 30, 9, 15), double(before),
             double(after), platform::Currency::fromScaled(123400),
             DateTime::fromParts(2025, 6, 30, 9, 30), "DEMO", Value::null(),
             "RECOUNTED WITH THE WARD NURSE"});
    }

    frmReportViewer* prepareAndShow(const QString& location, const QString& document = {}) {
        // The values go by position: location first, then document number.
        modReport::PrepareReport(reportstest::correctionReportFile(), {location, document});
        // Messages are looked at before the window opens, so a failed preparation is reported with
        // its own prompt. These are EXPECTs because a fatal assertion cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(MessageBox::shown().isEmpty())
            << MessageBox::shown().value(0).prompt.toStdString();
        return reportstest::showReport(false, "Correction Report");
    }

    // Takes the object name of the button to press. The dialog's answer has to be in place before
    // the click, because the export asks for its file during click() and callers read the result
    // straight after.
    QString exported(frmReportViewer* window, const char* image, const QString& name) {
        const QString file = dir.filePath(name);
        reportstest::answerFileDialog(file);
        window->findChild<QToolButton*>(image)->click();
        return file;
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    reportstest::Session session;
    QTemporaryDir dir;
    std::unique_ptr<HostConnectionObject> host;
};

// Compares row by row in order, so a sheet with the right rows in the wrong order fails. The fatal
// size check protects the indexing below, but it returns from this helper only and the calling
// test carries on.
void expectSheetRowsAre(const QJsonArray& sheet, const QList<Correction>& expected) {
    const QList<QJsonArray> rows = reportstest::detailRows(sheet);
    ASSERT_EQ(rows.size(), expected.size());
    for (int i = 0; i < rows.size(); ++i) {
        const QJsonArray& r = rows[i];
        const Correction& c = expected[i];
        // Each cell is a [type, value] pair; this takes the value.
        auto cell = [&](int column) { return r.at(column).toArray().at(1); };
        SCOPED_TRACE("row " + std::to_string(i) + ", item " + c.code.toStdString());
        // The type is checked, not the value: a date written as plain text would look right in a
        // spreadsheet but could not be sorted or calculated with.
        EXPECT_EQ(r.at(0).toArray().at(0).toString(), "date");
        EXPECT_EQ(cell(2).toString(), c.name);
        EXPECT_EQ(cell(3).toString(), c.document);
        EXPECT_DOUBLE_EQ(cell(4).toDouble(), c.before);
        EXPECT_DOUBLE_EQ(cell(5).toDouble(), c.after);
        EXPECT_DOUBLE_EQ(cell(6).toDouble(), c.difference());
        // The tolerance is half a unit in the fourth decimal place. The product below gets ten
        // times that, since an error in the cost is multiplied by the difference.
        EXPECT_NEAR(cell(7).toDouble(), c.averageCost, 5e-5);
        EXPECT_NEAR(cell(8).toDouble(), c.value(), 5e-4);
        EXPECT_EQ(cell(9).toString(), c.user);
        EXPECT_EQ(cell(10).toString(), c.purpose);
    }
}

TEST_P(CorrectionReportTest, ShowsTheLocationsCorrectionsAndExportsThemToASpreadsheet) {
    frmReportViewer* window = prepareAndShow(kit::demo::MainPharmacy);
    ASSERT_NE(window, nullptr);

    // The tables must keep both their names and their order in the report.
    QStringList locations;
    for (const auto& t : gReport->Database().Tables())
        locations << t.Location();
    EXPECT_EQ(locations, QStringList({"INVENTORY.dbo.tbInvAdjustment", "INVENTORY.dbo.tbInvMaster",
                                      "INVENTORY.dbo.tbInvLocation"}));
    // Without a document number the second parameter still gets a value, the empty text, which
    // stands for no filter.
    EXPECT_EQ(gReport->ParameterFields()[0].CurrentValue(), Value("01"));
    EXPECT_EQ(gReport->ParameterFields()[1].CurrentValue(), Value(""));

    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Correction Report");
    auto* viewer = window->findChild<ReportViewer*>("CRViewer1");
    EXPECT_EQ(viewer->zoomLevel(), ReportViewer::PageWidth);
    EXPECT_FALSE(viewer->DisplayGroupTree());
    EXPECT_FALSE(viewer->EnableGroupTree());
    EXPECT_EQ(viewer->currentPage(), 1);

    const QList<Correction> expected = corrections(kit::demo::MainPharmacy);
    // Guards against a comparison that passes because there is hardly anything to compare.
    ASSERT_GT(expected.size(), 20);
    QString warnings;
    const QJsonArray sheet =
        reportstest::readXls(exported(window, "imgExcel", "corrections.xls"), &warnings);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.toStdString();
    expectSheetRowsAre(sheet, expected);

    // The totals are added up from the database rows, not from the sheet, so a row missing from
    // the sheet cannot hide itself in a matching total.
    double difference = 0, value = 0;
    for (const Correction& c : expected)
        difference += c.difference(), value += c.value();
    // The total row is the sheet's last, and its sums stand in the same columns as the detail
    // figures: 6 for the difference, 8 for the value.
    const QJsonArray last = sheet.last().toArray();
    EXPECT_EQ(last.at(0).toArray().at(1).toString(),
              QStringLiteral("Report total (%1 corrections)").arg(expected.size()));
    EXPECT_DOUBLE_EQ(last.at(6).toArray().at(1).toDouble(), difference);
    // Wider than the tolerance of a single row, because small errors add up over the rows.
    EXPECT_NEAR(last.at(8).toArray().at(1).toDouble(), value, 0.01);
    EXPECT_TRUE(window->isVisible());
}

TEST_P(CorrectionReportTest, RichTextAndPrintedPagesCarryTheSameCorrections) {
    frmReportViewer* window = prepareAndShow(kit::demo::OrPharmacy);
    ASSERT_NE(window, nullptr);
    const QList<Correction> expected = corrections(kit::demo::OrPharmacy);
    ASSERT_GT(expected.size(), 5);

    const QString text = reportstest::readRtf(exported(window, "imgRTF", "corrections.rtf"));
    // Each search starts after the previous match. The lines must therefore follow the database's
    // order, and two identical corrections need two lines in the text.
    qsizetype at = 0;
    for (const Correction& c : expected) {
        // One table row as the reader gives it, cells parted by tabs. The line starts at the item
        // code, so the date in front of it is not part of the match.
        const QString line = QStringList{c.code,
                                         c.name,
                                         c.document,
                                         number(c.before),
                                         number(c.after),
                                         number(c.difference()),
                                         money(c.averageCost),
                                         money(c.value()),
                                         c.user}
                                 .join(u'\t');
        const qsizetype found = text.indexOf(line, at);
        ASSERT_GE(found, 0) << "not in order in the rich text: " << line.toStdString();
        at = found + line.size();
    }
    EXPECT_TRUE(
        text.contains(QStringLiteral("Report total (%1 corrections)").arg(expected.size())));

    const QString pdf = dir.filePath("corrections.pdf");
    // Has to precede the click, which would otherwise bring up the print dialog with no file to
    // print to.
    reportstest::printTo(pdf);
    window->findChild<QToolButton*>("imgPrint")->click();
    // The expected number of pages comes from the viewer, so the printout must break into pages
    // exactly as the screen does.
    const int pages = window->findChild<ReportViewer*>("CRViewer1")->pageCount();
    EXPECT_EQ(reportstest::pdfPages(pdf), pages);
    const QString printed = reportstest::pdfText(pdf);
    // Both places of %1 take the same number, so for three pages the texts sought are "Page 1 of
    // 3" and "Page 3 of 3", the first and the last footer.
    for (const QString& s :
         {QStringLiteral("Physical Count Correction Report"), QStringLiteral("Location code: 02"),
          QStringLiteral("OR PHARMACY"), QStringLiteral("Page 1 of %1").arg(pages),
          QStringLiteral("Page %1 of %1").arg(pages),
          QStringLiteral("Report total (%1 corrections)").arg(expected.size())})
        EXPECT_TRUE(printed.contains(s)) << s.toStdString();
    // Presence is enough here; the order was checked in the rich text.
    for (const Correction& c : expected)
        EXPECT_TRUE(printed.contains(c.code)) << c.code.toStdString();
    EXPECT_TRUE(window->isVisible());
}

TEST_P(CorrectionReportTest, ADocumentNumberKeepsOnlyItsCorrections) {
    // The first two rows match both filters. The third has the right location but another
    // document, the fourth the right document but another location, so a report that ignores
    // either filter shows three rows instead of two.
    addCorrection("01", "000001", "DOC-7", 40, 38);
    addCorrection("01", "000002", "DOC-7", 12, 15);
    addCorrection("01", "000003", "DOC-8", 5, 4);
    addCorrection("02", "000004", "DOC-7", 9, 9);
    frmReportViewer* window = prepareAndShow("01", "DOC-7");
    ASSERT_NE(window, nullptr);

    const QList<Correction> expected = corrections("01", "DOC-7");
    // Fixes the number by hand, so that a mistake in the query of corrections() cannot pass along
    // with the same mistake in the report.
    ASSERT_EQ(expected.size(), 2);
    const QJsonArray sheet = reportstest::readXls(exported(window, "imgExcel", "doc.xls"));
    expectSheetRowsAre(sheet, expected);
    EXPECT_TRUE(reportstest::readRtf(exported(window, "imgRTF", "doc.rtf"))
                    .contains("Document No.: DOC-7"));
}

// The empty report says which filter found nothing.
TEST_P(CorrectionReportTest, AnEmptyReportNamesItsFilters) {
    // One case for each wording: a document without corrections, a location without corrections,
    // and no location at all.
    const struct {
        QString location, document, says;
    } cases[] = {
        {"01", "NO-SUCH",
         "No corrections under document number NO-SUCH were posted at location 01."},
        {"99", "", "No corrections were posted at location 99."},
        {"", "", "No location was chosen: no corrections to show."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says.toStdString());
        modReport::PrepareReport(reportstest::correctionReportFile(), {c.location, c.document});
        ASSERT_TRUE(gReport);
        // Renders without a window; the bands and the row count are complete once runToEnd()
        // returns.
        auto job = gReport->render();
        job->runToEnd();
        EXPECT_EQ(job->rowsRead(), 0);
        QStringList texts;
        for (const platform::report::Band& b : job->content().bands)
            if (b.kind == platform::report::Band::Kind::NoRecords) texts << b.text;
        // Comparing whole lists also demands that the message appears exactly once.
        EXPECT_EQ(texts, QStringList{c.says});
    }
}

TEST_P(CorrectionReportTest, NoLocationChosenShowsAnEmptyReport) {
    // An empty location is not an error: the report is prepared without a message and the window
    // opens.
    frmReportViewer* window = prepareAndShow("");
    ASSERT_NE(window, nullptr);
    auto job = gReport->render();
    job->runToEnd();
    EXPECT_EQ(job->rowsRead(), 0);
    const QString pdf = dir.filePath("empty.pdf");
    reportstest::printTo(pdf);
    window->findChild<QToolButton*>("imgPrint")->click();
    // A report without rows still prints one page, which carries the message.
    EXPECT_EQ(reportstest::pdfPages(pdf), 1);
    EXPECT_TRUE(
        reportstest::pdfText(pdf).contains("No location was chosen: no corrections to show."));
}

// Runs every test of the fixture once for each engine, with the engine in the test's name.
INSTANTIATE_TEST_SUITE_P(Engines, CorrectionReportTest, cwt::allEngines(), cwt::engineName);

} // namespace
