// The adjustment window is modal; the viewer it opens must take the user's clicks all
// the same, and stay open when the adjustment window closes, which removes the report's
// temporary copy of its file. Mouse input goes through the window system here, where
// modality is applied.

#define QTEST_QPA_MOUSE_HANDLING

#include "ReportsTestSupport.h"

#include "host/Context.h"
#include "platform/reportengine/Report.h"
#include "platform/reportengine/ReportViewer.h"
#include "reports/frmReportViewer.h"
#include "reports/modReport.h"

#include <QAction>
#include <QDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace countwell;
namespace cwt = countwell::testing;

namespace {

// Clicks the viewer's "More" in its tool bar; true when the tools panel opened.
bool clickMore(frmReportViewer* w) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    auto* toolbar =
        w->findChild<platform::report::ReportViewer*>("CRViewer1")->findChild<QToolBar*>();
    QTest::mouseClick(toolbar->widgetForAction(w->findChild<QAction*>("actMore")), Qt::LeftButton);
    return w->findChild<QWidget*>("pctMore")->isVisible();
}

TEST(ViewerBesideTheModalWindow, TakesClicksAndOutlivesIt) {
    reportstest::Session session;
    auto database = cwt::TestDatabase::create(platform::db::Engine::SQLite, cwt::Content::Demo);
    auto host = reportstest::hostFor(*database);
    gConnection = host.get();
    modReport::PrepareReport(reportstest::correctionReportFile(), {"01", ""});

    QDialog adjust;
    adjust.setWindowTitle("Adjust Physical Count");
    adjust.resize(400, 300);
    QPointer<frmReportViewer> viewer;
    bool viewerTookTheClick = false, ownerlessTookTheClick = true;
    QString copy;
    QTimer::singleShot(0, &adjust, [&] {
        viewer = reportstest::showReport(false, "Correction Report");
        if (!viewer) return adjust.done(0);
        copy = gReport->workingPath();
        EXPECT_TRUE(QFileInfo::exists(copy));
        viewer->move(420, 0);
        viewerTookTheClick = clickMore(viewer);

        // What the owner spares it: a window of nobody's is blocked while a modal one is up.
        auto* ownerless = new frmReportViewer(gReport, nullptr);
        ownerless->setCaption("Ownerless");
        ownerless->showNonModal();
        ownerlessTookTheClick = clickMore(ownerless);
        ownerless->hide();
        ownerless->deleteLater();
        adjust.done(0);
    });
    adjust.exec();

    ASSERT_TRUE(viewer);
    EXPECT_TRUE(viewerTookTheClick);
    EXPECT_FALSE(ownerlessTookTheClick);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_FALSE(QFileInfo::exists(copy)) << "the temporary copy outlived the adjustment window";

    // The open viewer goes on exporting the report it shows.
    QTemporaryDir dir;
    reportstest::answerFileDialog(dir.filePath("after.xls"));
    viewer->findChild<QToolButton*>("imgExcel")->click();
    EXPECT_GT(reportstest::detailRows(reportstest::readXls(dir.filePath("after.xls"))).size(), 0);
}

} // namespace
