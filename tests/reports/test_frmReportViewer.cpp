// The viewer window driven as a user drives it: resizing, the tools panel, printing,
// exporting, and two windows sharing the one report.

#include "ReportsTestSupport.h"

#include "host/Context.h"
#include "platform/forms/MessageBox.h"
#include "platform/reportengine/FileReplacement.h"
#include "platform/reportengine/Report.h"
#include "platform/reportengine/ReportViewer.h"
#include "reports/ExportFilter.h"
#include "reports/frmReportViewer.h"
#include "reports/modReport.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace countwell;
namespace cwt = countwell::testing;
using platform::db::Engine;
using platform::forms::MessageBox;
using platform::report::ReportViewer;

namespace {

// Opens the report window on a demo database, works its buttons, keys and labels, and checks the
// outcome by the window's state, the recorded message boxes and the files written. The fixture
// prepares the report into the global gReport before each test, open() shows it, and controls are
// found by object name. Print and file dialogs are answered by replacements that must be set
// before the control is pressed. Closing a window empties gReport, which windows share, so a test
// that goes on to open another must prepare the report again. The last tests check filter texts
// and file endings without a window.
template <class T> T* child(QWidget* w, const char* name) {
    T* found = w->findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// The button the viewer's tool bar shows for one of the window's actions.
QWidget* toolbarButton(QWidget* w, const char* action) {
    // The action belongs to the window but its button to the tool bar inside the viewer, so the
    // two are looked up in different places and joined by widgetForAction(), which gives null for
    // an action the bar does not hold.
    auto* toolbar = child<ReportViewer>(w, "CRViewer1")->findChild<QToolBar*>();
    return toolbar->widgetForAction(w->findChild<QAction*>(QLatin1String(action)));
}

// An access key typed as the window system delivers it; the button it reaches clicks
// itself a moment later, after showing itself pressed.
void pressAccessKey(QWidget* window, Qt::Key key) {
    QTest::keyClick(window->windowHandle(), key, Qt::AltModifier);
    // Keeps events running until the delayed click has happened; a check made straight after the
    // key would still see the old state.
    QTest::qWait(250);
}

// Whether a click at the centre of `target` would reach it.
bool onTop(QWidget* window, QWidget* target) {
    // childAt() returns the innermost widget at the point, which may be a part of the target, so a
    // descendant counts as reaching it. It gives null when no child lies there, and the answer is
    // then false.
    QWidget* hit = window->childAt(target->mapTo(window, target->rect().center()));
    return hit && (hit == target || target->isAncestorOf(hit));
}

// Every test here starts with a report for location 01 already prepared, with the empty second
// value standing for no document number.
class ViewerWindow : public ::testing::Test {
protected:
    void SetUp() override {
        database = cwt::TestDatabase::create(Engine::SQLite, cwt::Content::Demo);
        host = reportstest::hostFor(*database);
        // The fixture keeps ownership through host, and the global must point at it before
        // PrepareReport() runs.
        gConnection = host.get();
        modReport::PrepareReport(reportstest::correctionReportFile(), {"01", ""});
        // A fatal failure in SetUp() keeps the test body from running, so the tests need not check
        // the first report themselves.
        ASSERT_TRUE(gReport);
    }

    // Returns null when no window stayed open, which callers must check. The window is made active
    // first because the key presses in these tests are meant for the active window.
    frmReportViewer* open(bool showGroupTree = false) {
        frmReportViewer* w = reportstest::showReport(showGroupTree, "Correction Report");
        if (w) {
            w->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        }
        return w;
    }

    // Declared first, so its clean start is in place before SetUp() sets the globals.
    reportstest::Session session;
    QTemporaryDir dir;
    std::unique_ptr<cwt::TestDatabase> database;
    // Declared after the database it was made from, so it is destroyed before it.
    std::unique_ptr<HostConnectionObject> host;
};

TEST_F(ViewerWindow, TheViewerFillsTheWindowAtAnySize) {
    frmReportViewer* w = open();
    ASSERT_NE(w, nullptr);
    auto* viewer = child<ReportViewer>(w, "CRViewer1");
    EXPECT_EQ(viewer->geometry(), w->rect());
    for (const QSize size :
         {QSize(320, 200), QSize(1000, 700), QSize(1600, 1150), QSize(640, 900)}) {
        w->resize(size);
        // Lets the pending resize and layout events run before the viewer's geometry is compared.
        QCoreApplication::processEvents();
        EXPECT_EQ(viewer->geometry(), QRect(QPoint(0, 0), size));
    }
}

TEST_F(ViewerWindow, MoreShowsTheToolsPanelAboveTheViewerThenHidesIt) {
    struct Way {
        const char* name;
        // Each way is pressed twice, once to show the panel and once to hide it, so every round
        // ends with the panel hidden as the next one expects.
        std::function<void(frmReportViewer*)> press;
    };
    const Way ways[] = {
        {"the button", [](frmReportViewer* w) { child<QPushButton>(w, "cmdMore")->click(); }},
        {"Alt+M", [](frmReportViewer* w) { pressAccessKey(w, Qt::Key_M); }},
        {"the viewer's tool bar",
         [](frmReportViewer* w) {
             QTest::mouseClick(toolbarButton(w, "actMore"), Qt::LeftButton);
         }},
    };
    frmReportViewer* w = open();
    ASSERT_NE(w, nullptr);
    auto* panel = child<QWidget>(w, "pctMore");
    EXPECT_FALSE(panel->isVisible());
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        way.press(w);
        ASSERT_TRUE(panel->isVisible());
        // Being visible is not enough: a panel lying beneath the viewer would also report itself
        // visible, yet a click would never reach its images.
        EXPECT_TRUE(onTop(w, child<QWidget>(w, "imgExcel")));
        // The check mark must follow the panel whichever way it was opened, not just when the tool
        // bar button was used.
        EXPECT_TRUE(w->findChild<QAction*>("actMore")->isChecked());
        way.press(w);
        EXPECT_FALSE(panel->isVisible());
        EXPECT_FALSE(w->findChild<QAction*>("actMore")->isChecked());
    }
}

TEST_F(ViewerWindow, EscapeFoldsTheToolsAwayThenClosesAndCtrlWCloses) {
    {
        frmReportViewer* w = open();
        ASSERT_NE(w, nullptr);
        QPointer<frmReportViewer> alive(w);
        child<QPushButton>(w, "cmdMore")->click();
        QTest::keyClick(w->windowHandle(), Qt::Key_Escape);
        // The first Escape may only fold the panel. The guarded pointer becomes null when the
        // window is deleted, so it tells a surviving window from a closed one without touching
        // freed memory.
        ASSERT_TRUE(alive);
        EXPECT_FALSE(child<QWidget>(w, "pctMore")->isVisible());
        QTest::keyClick(w->windowHandle(), Qt::Key_Escape);
        // The window is not necessarily deleted by the time the key press returns, so this waits
        // for the pointer to become null.
        EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }));
    }
    // Closing the first window emptied gReport, and the second one needs a report to show.
    modReport::PrepareReport(reportstest::correctionReportFile(), {"01", ""});
    frmReportViewer* w = open();
    ASSERT_NE(w, nullptr);
    QPointer<frmReportViewer> alive(w);
    QTest::keyClick(w->windowHandle(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }));
}

// The flags are the outcome expected: printed means the PDF exists, closes means the window is
// gone and gReport empty, and message means exactly one message box.
struct PrintCase {
    const char* name;
    std::function<void(frmReportViewer*)> press;
    enum Printer { ToFile, Cancelled, Refusing } printer;
    bool printed, closes, message;
};

// Found by GoogleTest through the type's namespace; without it a failing case would be shown as
// raw bytes instead of its name.
void PrintTo(const PrintCase& c, std::ostream* os) {
    *os << c.name;
}

class Printing : public ViewerWindow, public ::testing::WithParamInterface<PrintCase> {};

TEST_P(Printing, PrintThenCloseOrStay) {
    const PrintCase& c = GetParam();
    QPointer<frmReportViewer> w = open();
    ASSERT_TRUE(w);
    // A path in a folder that does not exist makes the printer fail at the real write, with no
    // need to imitate the error.
    const QString pdf = c.printer == PrintCase::Refusing ? dir.filePath("no/such/folder/p.pdf")
                                                         : dir.filePath("printed.pdf");
    if (c.printer == PrintCase::Cancelled)
        ReportViewer::setPrinterChoiceResponder([](QPrinter&) { return false; });
    else
        reportstest::printTo(pdf);
    child<QPushButton>(w, "cmdMore")->click();
    c.press(w);
    // A window that closed itself is deleted later, so without this the guarded pointer could
    // still be set when it is checked below.
    reportstest::settle();

    EXPECT_EQ(QFile::exists(pdf), c.printed);
    if (c.printed) {
        EXPECT_EQ(reportstest::pdfPages(pdf), 3);
    }
    EXPECT_EQ(w.isNull(), c.closes);
    EXPECT_EQ(bool(gReport), !c.closes);
    EXPECT_EQ(MessageBox::shown().size(), c.message ? 1 : 0);
}

// The print button, its key and the tool bar button close the window after printing, and a
// cancelled dialog closes it too. A refusing printer keeps it open with a message, so the user can
// try again. The image and its label print and leave the window open. The names become test names,
// so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Ways, Printing,
    ::testing::Values(
        PrintCase{"PrintButton", [](auto* w) { child<QPushButton>(w, "cmdPrint")->click(); },
                  PrintCase::ToFile, true, true, false},
        PrintCase{"AltP", [](auto* w) { pressAccessKey(w, Qt::Key_P); }, PrintCase::ToFile, true,
                  true, false},
        PrintCase{"ToolBarPrintAndClose",
                  [](auto* w) {
                      QTest::mouseClick(toolbarButton(w, "actPrintAndClose"), Qt::LeftButton);
                  },
                  PrintCase::ToFile, true, true, false},
        PrintCase{"PrintImage", [](auto* w) { child<QToolButton>(w, "imgPrint")->click(); },
                  PrintCase::ToFile, true, false, false},
        PrintCase{"PrintImageLabel",
                  [](auto* w) { QTest::mouseClick(child<QLabel>(w, "Label1"), Qt::LeftButton); },
                  PrintCase::ToFile, true, false, false},
        PrintCase{"PrintButtonDialogCancelled",
                  [](auto* w) { child<QPushButton>(w, "cmdPrint")->click(); }, PrintCase::Cancelled,
                  false, true, false},
        PrintCase{"PrintButtonPrinterRefuses",
                  [](auto* w) { child<QPushButton>(w, "cmdPrint")->click(); }, PrintCase::Refusing,
                  false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A cancelled dialog ends the export without a word; a file that cannot be written is
// shown with its cause, and a name typed without an ending gets the format's.
TEST_F(ViewerWindow, ExportsAskForAFileToSaveAndShowWhyTheyCannotWrite) {
    // An empty startsWith means that no file may be there afterwards, as after a cancelled dialog
    // or a failed write.
    struct Case {
        const char* image;
        const char* label;
        QString filter;
        QString answer; // empty: the dialog is cancelled
        QString written;
        QByteArray startsWith;
        QString says; // empty: no message
    };
    const QString unwritable = dir.filePath("no/such/folder/r.rtf");
    const Case cases[] = {
        {"imgExcel",
         "Label2",
         "Microsof Excel (*.xls)",
         dir.filePath("r.xls"),
         dir.filePath("r.xls"),
         "\xD0\xCF\x11\xE0",
         {}},
        {"imgRTF",
         "Label3",
         "Rich Text Format (*.rtf)",
         dir.filePath("r.rtf"),
         dir.filePath("r.rtf"),
         "{\\rtf1",
         {}},
        {"imgExcel",
         "Label2",
         "Microsof Excel (*.xls)",
         dir.filePath("march"),
         dir.filePath("march.xls"),
         "\xD0\xCF\x11\xE0",
         {}},
        {"imgRTF",
         "Label3",
         "Rich Text Format (*.rtf)",
         dir.filePath("march"),
         dir.filePath("march.rtf"),
         "{\\rtf1",
         {}},
        {"imgExcel", "Label2", "Microsof Excel (*.xls)", QString(), QString(), {}, {}},
        {"imgRTF",
         "Label3",
         "Rich Text Format (*.rtf)",
         unwritable,
         unwritable,
         {},
         "cannot be written: the folder does not exist"},
    };
    frmReportViewer* w = open();
    ASSERT_NE(w, nullptr);
    child<QPushButton>(w, "cmdMore")->click();
    for (const Case& c : cases) {
        for (bool byLabel : {false, true}) {
            SCOPED_TRACE(std::string(c.image) + (byLabel ? " by its label" : "") + " answered \"" +
                         c.answer.toStdString() + "\"");
            // The same path is used again by the label round, and a file left from the image round
            // would pass for a new export. Clearing the messages likewise keeps the count to this
            // round.
            QFile::remove(c.written);
            MessageBox::clearShown();
            int asked = 0;
            QStringList filters;
            reportstest::answerFileDialog(c.answer, &asked, &filters);
            if (byLabel)
                QTest::mouseClick(child<QLabel>(w, c.label), Qt::LeftButton);
            else
                child<QToolButton>(w, c.image)->click();
            EXPECT_EQ(asked, 1);
            EXPECT_EQ(filters, QStringList{c.filter});
            QFile f(c.written);
            // Opening must succeed exactly when content is expected. A case that expects none goes
            // on to compare two empty byte arrays, which are equal.
            EXPECT_EQ(f.open(QIODevice::ReadOnly), !c.startsWith.isEmpty());
            EXPECT_TRUE(f.read(c.startsWith.size()) == c.startsWith);
            if (c.says.isEmpty()) {
                EXPECT_TRUE(MessageBox::shown().isEmpty());
            } else {
                ASSERT_EQ(MessageBox::shown().size(), 1);
                EXPECT_TRUE(MessageBox::shown().at(0).prompt.contains(c.says))
                    << MessageBox::shown().at(0).prompt.toStdString();
            }
            EXPECT_TRUE(w->isVisible());
        }
    }
}

// A disk that fills up during the export: the window says so, the file exported
// earlier stays as it was and nothing is left beside it.
TEST_F(ViewerWindow, AFullDiskIsShownAndTheOlderExportKept) {
    frmReportViewer* w = open();
    ASSERT_NE(w, nullptr);
    child<QPushButton>(w, "cmdMore")->click();
    const struct {
        const char* image;
        QString file;
    } cases[] = {{"imgExcel", dir.filePath("r.xls")}, {"imgRTF", dir.filePath("r.rtf")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.image);
        QFile file(c.file);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("last week's export");
        file.close();
        MessageBox::clearShown();
        reportstest::answerFileDialog(c.file);
        {
            // The fault lasts for this block alone: it makes a write fail with ENOSPC as on a full
            // disk, and is gone before the file is opened again to compare its content.
            platform::report::ScopedFileFault full(
                {platform::report::FileFault::Step::Write, 1, ENOSPC});
            child<QToolButton>(w, c.image)->click();
        }
        ASSERT_EQ(MessageBox::shown().size(), 1);
        EXPECT_TRUE(
            MessageBox::shown().at(0).prompt.endsWith("cannot be written: the disk is full."))
            << MessageBox::shown().at(0).prompt.toStdString();
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), "last week's export");
        file.close();
        EXPECT_TRUE(w->isVisible());
    }
    // Lists hidden files as well, so a temporary file left by either failed export would appear
    // beside the two older ones.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"r.rtf", "r.xls"}));
}

TEST_F(ViewerWindow, ClosingOneOfTwoWindowsLeavesTheOtherNoReportToExport) {
    frmReportViewer* first = open();
    frmReportViewer* second = open();
    // Guards against open() handing back the same window twice, which would leave nothing to test
    // once the first is closed.
    ASSERT_TRUE(first && second && first != second);
    first->close();
    reportstest::settle();
    EXPECT_FALSE(gReport);

    const QString xls = dir.filePath("after.xls");
    int asked = 0;
    reportstest::answerFileDialog(xls, &asked);
    // With gReport empty the file dialog is still shown once, but the answer leads to no file and
    // no message, and the window stays open.
    child<QToolButton>(second, "imgExcel")->click();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(QFile::exists(xls));
    EXPECT_TRUE(MessageBox::shown().isEmpty());
    EXPECT_TRUE(second->isVisible());

    // Its viewer still holds the report it shows, so printing goes on.
    const QString pdf = dir.filePath("still.pdf");
    reportstest::printTo(pdf);
    child<QToolButton>(second, "imgPrint")->click();
    EXPECT_EQ(reportstest::pdfPages(pdf), 3);
}

TEST_F(ViewerWindow, AnOpenWindowExportsTheReportPreparedLast) {
    frmReportViewer* w = open();
    ASSERT_NE(w, nullptr);
    // The window was opened on location 01 and is not reopened. Export works from gReport, not
    // from the report on display, so the sheet must be for location 02.
    modReport::PrepareReport(reportstest::correctionReportFile(), {"02", ""});
    const QString xls = dir.filePath("newer.xls");
    reportstest::answerFileDialog(xls);
    child<QToolButton>(w, "imgExcel")->click();
    const QJsonArray sheet = reportstest::readXls(xls);
    ASSERT_GT(sheet.size(), 2);
    // Second row, first cell, and of that [type, value] pair the value.
    EXPECT_EQ(sheet.at(1).toArray().at(0).toArray().at(1).toString(), "Location code: 02");
}

TEST_F(ViewerWindow, TheGroupTreeShowsOnlyWhenAsked) {
    for (bool tree : {false, true}) {
        SCOPED_TRACE(tree ? "ShowGroupTree true" : "ShowGroupTree false");
        // The second round opens another window while the first is still there; the checks go
        // through the pointer just returned, so the two do not mix.
        frmReportViewer* w = open(tree);
        ASSERT_NE(w, nullptr);
        auto* viewer = child<ReportViewer>(w, "CRViewer1");
        EXPECT_EQ(viewer->DisplayGroupTree(), tree);
        EXPECT_EQ(viewer->EnableGroupTree(), tree);
        EXPECT_EQ(child<QTreeWidget>(viewer, "treGroupTree")->isVisible(), tree);
        EXPECT_EQ(child<QToolButton>(viewer, "btnGroupTree")->isVisible(), tree)
            << "a way to open the tree";
    }
}

TEST(ExportFilter, ClassicFiltersBecomeQtNameFilters) {
    struct Case {
        QString classic;
        QStringList qt;
    };
    // A classic filter alternates label and pattern, parted by bars. "Text files|*.txt;*.log"
    // becomes "Text files (*.txt *.log)", with the semicolon turned into a space; a label that
    // already shows its pattern, such as "Sheets (*.xls)", is kept without a second one.
    const Case cases[] = {
        {"Microsof Excel (*.xls)|*.xls", {"Microsof Excel (*.xls)"}},
        {"Rich Text Format (*.rtf)|*.rtf", {"Rich Text Format (*.rtf)"}},
        {"Text files|*.txt;*.log", {"Text files (*.txt *.log)"}},
        {"Sheets (*.xls)|*.xls|All files|*.*", {"Sheets (*.xls)", "All files (*.*)"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reports::nameFiltersFromClassic(c.classic), c.qt) << c.classic.toStdString();
}

TEST(ExportFilter, ANameWithoutAnEndingGetsTheFormats) {
    const struct {
        QString typed, written;
    } cases[] = {
        {"/tmp/march", "/tmp/march.xls"},
        {"/tmp/march.", "/tmp/march.xls"},
        {"/tmp/march.xls", "/tmp/march.xls"},
        {"/tmp/March.XLS", "/tmp/March.XLS"},
        {"/tmp/march.v2", "/tmp/march.v2"},
        {"/tmp/my.folder/march", "/tmp/my.folder/march.xls"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reports::withEnding(c.typed, "xls"), c.written) << c.typed.toStdString();
}

} // namespace
