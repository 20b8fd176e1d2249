// The viewer control offscreen: zoom, the group tree, paging and printing.

#include "ReportTestSupport.h"

#include "platform/reportengine/PageView.h"
#include "platform/reportengine/RenderJob.h"
#include "platform/reportengine/ReportErrors.h"
#include "platform/reportengine/ReportViewer.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPrinter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace platform;
using namespace platform::report;

namespace {

// The directory is declared first and so destroyed last, after the viewer and the report that use
// the database in it.
struct Fixture {
    QTemporaryDir dir;
    std::shared_ptr<Report> report;
    ReportViewer viewer;

    // The defaults give four days of 30 rows. The viewer is shown at a known size and pending
    // events are processed, because isVisible() and the viewport sizes checked below mean little
    // before that.
    explicit Fixture(int rows = 120, int perDay = 30) {
        const QString file = dir.filePath(QStringLiteral("v.db"));
        cwtest::makeCountDatabase(file, rows, perDay);
        report = cwtest::openCounts(file);
        viewer.resize(1000, 700);
        viewer.show();
        QApplication::processEvents();
    }

    // Finds a widget by its object name and type and gives null when either differs, so renaming a
    // control in the viewer breaks the tests that use it here.
    template <class T> T* child(const char* name) {
        return viewer.findChild<T*>(QLatin1String(name));
    }

    // Polls for about ten seconds at most, 2000 waits of 5 ms. qWait runs the event loop, which
    // the background rendering needs to get on. A failed ASSERT leaves only this helper, and the
    // calling test goes on.
    void waitForRendering() {
        for (int i = 0; i < 2000 && !viewer.isRenderingFinished(); ++i)
            QTest::qWait(5);
        ASSERT_TRUE(viewer.isRenderingFinished());
    }
};

// Counts pages with the external pdfinfo tool, so the file is judged by another program than the
// one that wrote it. Gives -1 when no count is found, which matches no real page count.
int pdfPages(const QString& path) {
    const cwtest::ProcessResult r = cwtest::run(QStringLiteral("pdfinfo"), {path});
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(r.out);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

TEST(Viewer, ViewReportShowsTheFirstPageAndPages) {
    Fixture f;
    f.viewer.setReportSource(f.report);
    f.viewer.Zoom(1);
    f.viewer.setDisplayGroupTree(false);
    f.viewer.setEnableGroupTree(false);
    f.viewer.ViewReport();
    // The first page is current as soon as ViewReport returns, before the rest has been waited
    // for.
    EXPECT_EQ(f.viewer.currentPage(), 1);
    // The page count is final only after this, and the label and the last-page button are checked
    // against it.
    f.waitForRendering();
    const int n = f.viewer.pageCount();
    ASSERT_GT(n, 2);
    auto* label = f.child<QLabel>("lblPage");
    EXPECT_EQ(label->text(), QStringLiteral("Page 1 of %1").arg(n));

    QTest::mouseClick(f.child<QToolButton>("btnNextPage"), Qt::LeftButton);
    EXPECT_EQ(f.viewer.currentPage(), 2);
    QTest::mouseClick(f.child<QToolButton>("btnLastPage"), Qt::LeftButton);
    EXPECT_EQ(f.viewer.currentPage(), n);
    EXPECT_FALSE(f.child<QToolButton>("btnNextPage")->isEnabled());
    // Paging by key is handled on the scroll area, so the key goes there and not to the viewer.
    QTest::keyClick(f.child<QScrollArea>("scrPage"), Qt::Key_PageUp);
    EXPECT_EQ(f.viewer.currentPage(), n - 1);
    QTest::mouseClick(f.child<QToolButton>("btnFirstPage"), Qt::LeftButton);
    EXPECT_EQ(label->text(), QStringLiteral("Page 1 of %1").arg(n));
}

TEST(Viewer, ZoomLevels) {
    Fixture f;
    f.viewer.setReportSource(f.report);
    f.viewer.ViewReport();
    auto* area = f.child<QScrollArea>("scrPage");
    auto* page = f.child<PageView>("pageView");
    // The full sheet with its margins, in points; it is the base for the size at 100 percent
    // below.
    const QSizeF sheet = f.report->pageLayout().fullRect(QPageLayout::Point).size();

    // 1 fits the page to the width of the view and stays in force, so the page must follow when
    // the window is resized.
    f.viewer.Zoom(1);
    EXPECT_NEAR(page->width(), area->viewport()->width(), 2) << "page width";
    f.viewer.resize(700, 700);
    QApplication::processEvents();
    EXPECT_NEAR(page->width(), area->viewport()->width(), 2) << "page width follows the view";

    // 2 fits the whole page, so neither side may exceed the viewport beyond a pixel of rounding.
    f.viewer.Zoom(2);
    EXPECT_LE(page->width(), area->viewport()->width() + 1);
    EXPECT_LE(page->height(), area->viewport()->height() + 1);

    // 100 is taken as a percentage. A point is 1/72 inch, so at 96 dots an inch the scale is 96 /
    // 72, about 1.33 pixels a point.
    f.viewer.Zoom(100);
    EXPECT_NEAR(f.viewer.pixelsPerPoint(), f.viewer.logicalDpiX() / 72.0, 1e-9);
    EXPECT_EQ(f.child<QComboBox>("cboZoom")->currentText(), QStringLiteral("100%"));
    // The widget is wider than the sheet by a strip of desk on the left and right: a sheet 612
    // points wide takes 816 pixels at 96 dots an inch, plus twice Desk.
    EXPECT_NEAR(page->width(), sheet.width() * f.viewer.logicalDpiX() / 72.0 + 2 * PageView::Desk,
                2);
}

TEST(Viewer, GroupTreeHiddenOrShown) {
    Fixture f;
    auto* tree = f.child<QTreeWidget>("treGroupTree");
    auto* toggle = f.child<QToolButton>("btnGroupTree");
    f.viewer.setReportSource(f.report);
    f.viewer.setDisplayGroupTree(false);
    f.viewer.setEnableGroupTree(false);
    f.viewer.ViewReport();
    f.waitForRendering();
    EXPECT_FALSE(tree->isVisible());
    EXPECT_FALSE(toggle->isVisible()) << "no way to open the tree";

    // Switched on after rendering has finished, without another ViewReport, so the tree must fill
    // from the groups already found.
    f.viewer.setDisplayGroupTree(true);
    f.viewer.setEnableGroupTree(true);
    EXPECT_TRUE(tree->isVisible());
    EXPECT_TRUE(toggle->isVisible());
    // 120 rows at 30 a day.
    ASSERT_EQ(tree->topLevelItemCount(), 4) << "one entry a day";
    QTreeWidgetItem* last = tree->topLevelItem(3);
    EXPECT_TRUE(last->text(0).startsWith(QStringLiteral("Counted on ")));
    // Item views take mouse events on their viewport, and visualItemRect gives its rectangle in
    // those coordinates.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(last).center());
    EXPECT_GT(f.viewer.currentPage(), 2) << "the last day starts late in the report";
    // Group pages count from 0 and the viewer's pages from 1.
    EXPECT_EQ(f.viewer.currentPage(), f.viewer.renderJob()->groups().at(3).page + 1);

    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_FALSE(tree->isVisible());
    // Closing the tree with the button also changes the property, not just the widget.
    EXPECT_FALSE(f.viewer.DisplayGroupTree());
}

TEST(Viewer, ViewReportFailsWithoutARenderableReport) {
    // No report source has been set, so ViewReport itself has to raise the error; reaching
    // ADD_FAILURE means it returned normally.
    ReportViewer viewer;
    try {
        viewer.ViewReport();
        ADD_FAILURE() << "no error without a report";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), errors::ObjectNotSet);
    }
    Fixture f;
    // The value is cleared before the report is handed over, yet setReportSource stands outside
    // the try block: the missing value is expected to be reported by ViewReport.
    f.report->ParameterFields().at(0).ClearCurrentValue();
    f.viewer.setReportSource(f.report);
    try {
        f.viewer.ViewReport();
        ADD_FAILURE() << "no error for a missing parameter value";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), errors::MissingParameterValue);
    }
}

// The view shows before a long report is laid out, and the rest follows from the event loop.
TEST(Viewer, LargeReportRendersInTheBackground) {
    Fixture f(5000, 100);
    f.viewer.setReportSource(f.report);
    // Connected before ViewReport, so the signal cannot be missed however early it comes.
    QSignalSpy done(&f.viewer, &ReportViewer::renderingFinished);
    f.viewer.ViewReport();
    EXPECT_EQ(f.viewer.currentPage(), 1);
    // Checked before waitForRendering, which runs the event loop and lets the remaining rows
    // through.
    EXPECT_FALSE(f.viewer.isRenderingFinished());
    EXPECT_TRUE(f.child<QLabel>("lblPage")->text().endsWith(u'+'));
    f.waitForRendering();
    // The end is announced once, not after each batch of rows.
    EXPECT_EQ(done.count(), 1);
    EXPECT_EQ(f.viewer.renderJob()->rowsRead(), 5000);
}

TEST(Viewer, PrintsEveryPageThroughTheHooks) {
    Fixture f;
    f.viewer.setReportSource(f.report);
    f.viewer.ViewReport();

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(f.dir.filePath(QStringLiteral("direct.pdf")));
    // Nothing waits for the rendering first. The number of pages printed must still equal the page
    // count read after the call, and the pages found in the PDF.
    const int printed = f.viewer.PrintReport(&printer);
    EXPECT_EQ(printed, f.viewer.pageCount());
    EXPECT_EQ(pdfPages(f.dir.filePath(QStringLiteral("direct.pdf"))), printed);

    // The print button goes through the printer choice, here answered with a PDF file.
    const QString chosen = f.dir.filePath(QStringLiteral("chosen.pdf"));
    // Stands in for the print dialog: it sets up the printer it is given and returns true to go
    // ahead or false to cancel.
    ReportViewer::setPrinterChoiceResponder([&](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(chosen);
        return true;
    });
    QSignalSpy spy(&f.viewer, &ReportViewer::printed);
    // mouseClick delivers the click before it returns, so the signal and the finished PDF can be
    // checked right away.
    QTest::mouseClick(f.child<QToolButton>("btnPrint"), Qt::LeftButton);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(pdfPages(chosen), printed);

    // A cancelled choice prints nothing.
    ReportViewer::setPrinterChoiceResponder([](QPrinter&) { return false; });
    // Without a printer argument the choice is asked for. The signal count stays at 1, so a
    // cancelled print is not announced.
    f.viewer.PrintReport();
    EXPECT_EQ(spy.count(), 1);
    // The responder is static and outlives this viewer; left in place, it would cancel printing in
    // later tests too.
    ReportViewer::setPrinterChoiceResponder({});
}

TEST(Viewer, TwoViewersShareOneReport) {
    Fixture f;
    ReportViewer second;
    f.viewer.setReportSource(f.report);
    second.setReportSource(f.report);
    f.viewer.ViewReport();
    second.ViewReport();
    // Both viewers get the one job of the unchanged report, so its rows are read once and waiting
    // on either viewer completes the pages of both.
    EXPECT_EQ(f.viewer.renderJob(), second.renderJob());
    f.waitForRendering();
    EXPECT_EQ(second.pageCount(), f.viewer.pageCount());
}
