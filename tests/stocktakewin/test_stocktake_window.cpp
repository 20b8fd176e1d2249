// The Stock-Take window driven as clerks drive it, with keys and scans typed fast, on SQLite
// and PostgreSQL (as the workstation login on the second pass).
#define QTEST_QPA_MOUSE_HANDLING
#include "tests/stocktakewin/StockTakeWindowFixture.h"

#include "apps/hostobject/HostConnectionObject.h"
#include "host/Context.h"
#include "platform/forms/MaskedDateBox.h"
#include "platform/reportengine/Report.h"
#include "stocktake/StockTake.h"
#include "stocktakewin/frmStockTake.h"
#include "tests/support/StallProxy.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <thread>

namespace countwell::test {
namespace {

using platform::forms::MessageBox;
using stocktake::DocumentStatus;

// Adds to the fixture the two dialogs that several tests go through. Both helpers register a
// whenDialog callback before the key that opens the dialog, because the callback runs inside the
// dialog's own loop, while the key press is still being handled. What a dialog said is copied into
// the members below, to be compared after the window is closed.
class StockTakeWindow : public StockTakeWindowTest {
protected:
    // Alt+N, the location picked by typing its name's first letter, the options by their
    // keys, Enter: the stock-take is made and its counting page shown.
    // Each limit typed in turn in the variance limit box, then Enter; the last one stays.
    void makeStockTake(bool blind, bool approval, const QStringList& limits = {}) {
        // The arguments are captured by value and the members through this, so the callback holds
        // its own copy of the limits whenever it comes to run, while made, hint and limitFocus are
        // written straight into the fixture.
        whenDialog("frmNewStockTake", [=, this](QWidget* dialog) {
            QTest::keyClicks(QApplication::focusWidget(), "C"); // CENTRAL SUPPLY
            if (blind) QTest::keyClick(QApplication::focusWidget(), Qt::Key_B, Qt::AltModifier);
            if (approval) QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::AltModifier);
            // All limits but the last are submitted here and are expected to be refused, as the
            // dialog must still be open for the next. With {"1e9", "50"} this loop types only
            // "1e9"; with one limit mid(0, 0) is empty, and with none mid(0, -1) of an empty list
            // is empty too.
            for (const QString& limit : limits.mid(0, limits.size() - 1)) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::AltModifier);
                QTest::keyClicks(QApplication::focusWidget(), limit);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                limitFocus << focusName();
            }
            // The last limit is typed but not entered: the Return at the end of the callback
            // submits it with the rest of the dialog. The hint is read here, with the limit
            // already in the box, so a test can see that it still tells the workstation's own
            // limit.
            if (!limits.isEmpty()) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::AltModifier);
                QTest::keyClicks(QApplication::focusWidget(), limits.last());
                hint = dialog->findChild<QLabel*>("lblVarianceHint")->text();
            }
            // The clicks of Alt+B and Alt+R come a moment after their keys. Without this wait the
            // Return below could accept the dialog before the options are set.
            QTest::qWait(200);
            made = dialog->findChild<QComboBox*>("cboLocation")->currentText();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        pressAlt(Qt::Key_N);
    }
    // Alt+P, then in the posting dialog the uncounted lines' choice by its key (none: the
    // default), Alt+P again there; what the dialog said is kept.
    void post(std::optional<Qt::Key> choice = std::nullopt) {
        // Each call adds two strings, the summary and then the outcome, both read before a choice
        // is made. After two calls postSaid[0] and [1] belong to the first posting, [2] and [3] to
        // the second.
        whenDialog("frmPostStockTake", [=, this](QWidget* dialog) {
            postSaid << dialog->findChild<QLabel*>("lblSummary")->text()
                     << dialog->findChild<QLabel*>("lblOutcome")->text();
            if (choice) {
                QTest::keyClick(QApplication::focusWidget(), *choice, Qt::AltModifier);
                QTest::qWait(200); // an access key clicks a moment after the key
            }
            // Alt+P and not Return, since Return in this dialog goes to the default button, which
            // is cmdCancel.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
        });
        pressAlt(Qt::Key_P);
    }
    QString number() {
        // Asks the stock-take module and not the window, so it also works after the window is
        // closed. It gives an empty string when location 05 has nothing in progress, so it must be
        // called before a posting that closes the stock-take.
        std::optional<stocktake::Document> d = stocktake::stockTakeInProgress("05");
        return d ? d->number : QString();
    }
    QString made, hint;
    QStringList postSaid;
    QStringList limitFocus;
};

// DEMO makes the stock-take and counts three lines, then tries to approve and post it; ADMIN does
// both in a second window. What the window shows is gathered in seen during the script and
// compared afterwards: the first session adds 12 entries, and the second is read from index 12 on.
TEST_P(StockTakeWindow, MadeCountedByScanAndTypingRecountedApprovedByAnotherUserAndPosted) {
    const QString amoxicillin = "000199", saline = "000201", luer = "000202";
    const double lastOnHand = onHand(luer);
    QStringList seen;
    inWindow([&] {
        seen << focusName();
        makeStockTake(/*blind=*/false, /*approval=*/true);
        seen << made << focusName();
        // A pack's EAN-13 sent with its symbology identifier, typed as fast as a scanner.
        scan("]E0" + barcodeOf(amoxicillin));
        // The focus in txtCount shows that the scan found its line. The line's name begins with
        // the item code, so its first word tells which product was found.
        seen << focusName() << text("txtLineName").section(' ', 0, 0);
        type("1400");
        pressEnter();
        seen << focusName() << cell(amoxicillin, "Count") << cell(amoxicillin, "Counted By");
        // Typed by its code; the count is far below the snapshot: held for a recount.
        scan(saline);
        type("3");
        pressEnter();
        seen << cell(saline, "Status") << text("lblStatus").section(':', 0, 0);
        scan(saline);
        type("1159");
        pressEnter();
        seen << cell(saline, "Status");
        // A Digital Link off a new pack: its expiry fills Expiry Found.
        scan("]Q1https://id.gs1.org/01/0" + barcodeOf(luer) + "/10/L7?17=281231");
        // In the link the product number after 01 has 14 digits, hence the 0 put before the 13 of
        // the barcode. The 281231 after 17 is year, month, day, and is shown as 12/31/2028.
        seen << text("txtExpiry");
        // Through qint64 the number is typed as plain digits; QString::number of a double turns to
        // exponent form for large values. The count equals the stock on hand, so this line is
        // posted with no difference and its stock must come out unchanged.
        type(QString::number(qint64(lastOnHand)));
        pressEnter();
        // The counter may not approve; posting waits for the approval.
        answers = {MessageBox::Result::Yes};
        // The one Yes is for the approval question. The refusals that follow are OK boxes and take
        // nothing from answers; a second question would find no answer left and fail the test.
        pressAlt(Qt::Key_V);
        pressAlt(Qt::Key_P);
    });
    const QString doc = number();
    // Fatal, because every query below looks for this document number.
    ASSERT_FALSE(doc.isEmpty()) << seen.join("|").toStdString()
                                << prompts().join("|").toStdString();
    EXPECT_EQ(seen, QStringList({"grdStockTakes", "CENTRAL SUPPLY", "txtScan", "txtCount",
                                 amoxicillin, "txtScan", "1400", "DEMO", "Recount", "Count again",
                                 "Recounted", "12/31/2028"}));
    ASSERT_GE(boxes.size(), 3) << prompts().join("|").toStdString();
    EXPECT_TRUE(boxes[1].prompt.contains("counted")) << boxes[1].prompt.toStdString();
    EXPECT_EQ(boxes[0].defaultButton, MessageBox::Button2);
    EXPECT_TRUE(boxes[2].prompt.contains("requires approval before it is posted"))
        << boxes[2].prompt.toStdString();
    // The adjustments carry the document number as TransNum, so zero rows shows that the refused
    // posting wrote nothing, not even a part of the three counted lines.
    EXPECT_EQ(
        count("SELECT COUNT(*) AS n FROM {Inventory.tbInvAdjustment} WHERE TransNum = ?", {doc}),
        0);

    // Another user, who counted nothing, approves and posts the counted lines.
    signIn("ADMIN", "A");
    boxes.clear();
    inWindow([&] {
        pressEnter(); // opens the newest stock-take of the list
        answers = {MessageBox::Result::Yes};
        pressAlt(Qt::Key_V);
        // Everything after the first "; " is kept, which drops the leading part of the caption and
        // leaves the status, the approver and the limit.
        seen << text("txtDocument").section("; ", 1);
        post(Qt::Key_K); // the counted lines only; the stock-take stays open for the rest
        seen << text("lblStatus");
    });
    // Of the 77 products 3 are counted, so 74 wait. With Alt+K the stock-take stays open for them,
    // which is why its status is still Approved at the end and not Posted.
    EXPECT_EQ(seen.mid(12),
              QStringList({"Approved, approved by ADMIN, recount beyond 10% (this workstation's)",
                           "Posted 3 line(s). 74 line(s) not counted wait to be counted."}))
        << prompts().join("|").toStdString();
    EXPECT_EQ(onHand(amoxicillin), 1400);
    EXPECT_EQ(onHand(saline), 1159);
    EXPECT_EQ(onHand(luer), lastOnHand);
    EXPECT_EQ(value("SELECT ExpiryDate FROM {Inventory.tbInvent} WHERE LocationID = '05' AND"
                    " ItemID = ?",
                    {luer})
                  .toDate(),
              platform::DateTime::fromParts(2028, 12, 31));
    EXPECT_EQ(
        count("SELECT COUNT(*) AS n FROM {Inventory.tbInvAdjustment} WHERE TransNum = ?", {doc}),
        3);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM {Inventory.tbInvStockTakeLine} L JOIN"
                    " {Inventory.tbInvStockTake} D ON D.StockTakeID = L.StockTakeID WHERE"
                    " D.DocumentNumber = ? AND L.CountedBy = 'DEMO'",
                    {doc}),
              3);
    EXPECT_EQ(stocktake::findStockTake(doc).approvedBy, "ADMIN");
    EXPECT_EQ(stocktake::findStockTake(doc).status, DocumentStatus::Approved);
}

// Its own limit typed when it is made (a wrong one refused there), shown, and the one that
// marks lines for a recount instead of the workstation's 10 percent.
TEST_P(StockTakeWindow, ItsOwnVarianceLimitIsSetWhenMadeShownAndMarksTheRecounts) {
    const QString saline = "000201", luer = "000202";
    // The two counts lie on either side of the stock-take's own 50 percent, and both beyond the
    // workstation's 10. With 100 on hand they are 130 and 160: 130 would be held under 10 percent
    // but passes under 50, while 160 is held under both. A mix-up of the two limits shows in the
    // first.
    const qint64 within = qint64(onHand(saline) * 1.3), beyond = qint64(onHand(luer) * 1.6);
    QStringList seen;
    inWindow([&] {
        makeStockTake(/*blind=*/false, /*approval=*/false, {"1e9", "50"});
        seen << text("txtDocument").section("; ", 1);
        scan(saline);
        type(QString::number(within));
        pressEnter();
        scan(luer);
        type(QString::number(beyond));
        pressEnter();
        seen << cell(saline, "Status") << cell(luer, "Status");
    });
    // Only the refused "1e9" leaves an entry, since the last limit is not entered inside the loop.
    // After the refusal the focus is back in the limit box, ready for another try.
    EXPECT_EQ(limitFocus, QStringList{"txtVarianceLimit"});
    EXPECT_EQ(hint, "%, empty: this workstation's 10%");
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_TRUE(boxes[0].prompt.startsWith("The variance limit \"1e9\" is not a percentage"))
        << boxes[0].prompt.toStdString();
    EXPECT_EQ(seen, QStringList({"Open, recount beyond 50%", "Counted", "Recount"}))
        << prompts().join("|").toStdString();
    EXPECT_EQ(stocktake::findStockTake(number()).varianceLimit, 50);
}

TEST_P(StockTakeWindow, TwoWorkstationsCountOneStockTakeAtOnce) {
    // The window's own timer, quick: the other's counts come without a Refresh.
    stocktakewin::frmStockTake::setRefreshInterval(30);
    // Made through the module before the window opens, so that both workstations know the document
    // number and the order of its lines from the start.
    const stocktake::Document d = stocktake::openStockTake({"05", {}, false, false});
    const std::vector<stocktake::DocumentLine> lines = stocktake::stockTakeLines(d.number);
    // The second workstation counts the lines with index 20 to 39, so at least 40 are needed.
    ASSERT_GE(lines.size(), 40u);
    std::atomic<int> recorded{0};
    // Written by the other thread and read here only after join(), which makes the plain QString
    // enough without a lock.
    QString failure;
    // The second workstation: a thread with its own connection and user, as another
    // machine's component has.
    std::thread other([&] {
        // An exception that left the thread's function would end the whole program, so its text is
        // kept and reported by the main thread after the join.
        try {
            HostConnectionObject host(database().openAnother(), "10078", "A",
                                      database().workstationInfo().password);
            gConnection = &host;
            gUserID = "10078";
            gAccessCode = "A";
            for (size_t i = 20; i < 40; ++i) {
                stocktake::CountEntry e;
                e.itemID = lines[i].itemID;
                e.counted = 5;
                stocktake::recordCount(d.number, e);
                ++recorded;
            }
            // Cleared before host goes out of scope at the end of the block, so the pointer does
            // not outlive the object it points to.
            gConnection = nullptr;
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
    });
    QStringList seen;
    inWindow([&] {
        pressEnter();
        for (size_t i = 0; i < 10; ++i) {
            scan(lines[i].itemID);
            type("7");
            pressEnter();
        }
        scan(lines[10].itemID);
        type("3"); // not recorded yet
        // The thread records its lines in order, so once the last of them shows, the nineteen
        // before it are recorded as well and the summary can be compared with a fixed number.
        const QString last = lines[39].itemID.trimmed();
        // qWaitFor keeps the event loop running, without which the window's refresh timer could
        // not fire. A timeout is noted with ADD_FAILURE and the script goes on, so the window is
        // still closed and the thread still joined.
        if (!QTest::qWaitFor([&] { return cell(last, "Counted By") == "10078"; }, 20000))
            ADD_FAILURE() << "the other workstation's counts did not come";
        seen << cell(lines[0].itemID.trimmed(), "Counted By")
             << cell(lines[25].itemID.trimmed(), "Counted By")
             << cell(lines[25].itemID.trimmed(), "Count") << text("lblSummary").section(',', 0, 0)
             << focusName() << text("txtCount") << text("lblLink");
        pressEnter();
    });
    // Joined before the first fatal assertion below: an early return with the thread still
    // joinable would terminate the program.
    other.join();
    // The interval is a static setting that outlives this test, so it is put back for the tests
    // that follow in the same process.
    stocktakewin::frmStockTake::setRefreshInterval(
        stocktakewin::frmStockTake::kDefaultRefreshInterval);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_EQ(seen, QStringList({"DEMO", "10078", "5",
                                 "Counted 30 of " + QString::number(lines.size()) + " lines",
                                 "txtCount", "3", ""}));
    EXPECT_EQ(stocktake::findStockTake(d.number).counted, 31);
}

// Two workstations' windows side by side, each on its own connection as its own user: what
// A counts shows in B's grid with the next tick, while B's clerk keeps the line, the
// selection, the scroll position, the focus and the count being typed. While B's link is
// down the tick says so beside the grid, no message, and the next tick catches up.
TEST_P(StockTakeWindow, ATickShowsTheOtherWindowsCountsInPlaceAndWaitsOutALostLink) {
    using stocktakewin::frmStockTake;
    frmStockTake::setRefreshInterval(0); // the ticks are this test's
    // Set only on PostgreSQL, where there is a link to lose. The rest of the test takes a null
    // proxy to mean that the lost link is left out.
    std::unique_ptr<countwell::testing::StallProxy> proxy;
    if (engine() == platform::db::Engine::PostgreSQL) {
        const auto port =
            QRegularExpression(R"(\bport=(\d+))").match(database().workstationInfo().target);
        proxy = std::make_unique<countwell::testing::StallProxy>(
            port.hasMatch() ? port.captured(1).toInt() : 5432);
        platform::db::ConnectionInfo info = database().workstationInfo();
        info.target += QString(" port=%1").arg(proxy->port());
        // Cleared first, because the assignment to m_host destroys the host object that was there.
        // Window B then works through the proxy, while database() keeps its direct way to the
        // server.
        gConnection = nullptr;
        m_host = std::make_unique<HostConnectionObject>(platform::db::Connection::open(info),
                                                        "DEMO", "", info.password);
        // The host object is a new one, so the variance limit the other tests start with has to be
        // set on it again.
        m_host->setProperty("varianceconfirm", 10.0);
        gConnection = m_host.get();
    }
    const stocktake::Document d = stocktake::openStockTake({"05", {}, false, false});
    const std::vector<stocktake::DocumentLine> lines = stocktake::stockTakeLines(d.number);
    ASSERT_GE(lines.size(), 60u);
    const QString mine = lines[3].itemID.trimmed(), far = lines[60].itemID.trimmed();
    // A's connection comes from database() and does not pass through the proxy, so dropping the
    // proxy cuts off B alone.
    HostConnectionObject hostA(database().openAnother(), "ADMIN", "A",
                               database().workstationInfo().password);
    QPointer<QObject> hostB = gConnection;
    // Both windows run on one thread and share these globals, so whatever is done in window A has
    // to go through here, and whatever is done in B has to stay outside. With the refresh interval
    // at 0, no timer tick of B falls in between under A's name.
    const auto asA = [&](const std::function<void()>& fn) {
        gConnection = &hostA;
        gUserID = "ADMIN";
        gAccessCode = "A";
        fn();
        gConnection = hostB;
        gUserID = "DEMO";
        gAccessCode = "";
    };
    // All that a tick must leave alone in B. The defaulted comparison covers every field, so a
    // field added here is checked without further work. The -1 marks a value that was never read,
    // as 0 is a real cursor or scroll position.
    struct Where {
        QString focus, typed, current;
        int cursor = -1, scroll = -1;
        QList<int> selected;
        bool operator==(const Where&) const = default;
    };
    frmStockTake& b = frmStockTake::instance();
    // Reads B through its own object and not through the active window, because A is active when
    // the later snapshots are taken. QWidget::focusWidget() gives the control that holds the focus
    // within B even then.
    const auto where = [&] {
        auto* grid = b.findChild<QTableView*>("grdLines");
        auto* count = b.findChild<QLineEdit*>("txtCount");
        Where w{b.focusWidget() ? b.focusWidget()->objectName() : QString(),
                count->text(),
                grid->currentIndex().siblingAtColumn(0).data().toString(),
                count->cursorPosition(),
                grid->verticalScrollBar()->value(),
                {}};
        for (const QModelIndex& i : grid->selectionModel()->selectedRows())
            w.selected << i.row();
        return w;
    };
    QStringList seen;
    Where before, during, after;
    inWindow([&] {
        pressEnter();
        scan(mine);
        type("12");
        auto* grid = static_cast<QTableView*>(control("grdLines"));
        // Half-way down, so that a refresh which resets the grid to the top changes the value. At
        // position 0 such a jump would go unnoticed, hence the check that before.scroll is above
        // 0.
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum() / 2);
        before = where();

        // Workstation A counts the line B is typing and one far below.
        frmStockTake a;
        asA([&] {
            a.ShowModeless();
            a.activateWindow();
            if (!QTest::qWaitForWindowActive(&a, 2000)) ADD_FAILURE() << "A is not active";
            a.findChild<QAbstractButton*>("cmdOpen")->click(); // the newest, selected
            // The keys are sent to A's controls by name. The first line is the one B has a typed
            // "12" for, so the tick brings B a count for the very line its clerk is working on;
            // the second lies far from it in the grid.
            for (const auto& [item, counted] : {std::pair{mine, "9"}, std::pair{far, "5"}}) {
                QTest::keyClicks(a.findChild<QLineEdit*>("txtScan"), item);
                QTest::keyClick(a.findChild<QLineEdit*>("txtScan"), Qt::Key_Return);
                QTest::keyClicks(a.findChild<QLineEdit*>("txtCount"), counted);
                QTest::keyClick(a.findChild<QLineEdit*>("txtCount"), Qt::Key_Return);
            }
            seen << a.findChild<QLabel*>("lblStatus")->text().section(':', 0, 0);
        });
        // Still empty: A's counts are in the database, but B has had no tick yet.
        seen << cell(far, "Count");
        if (proxy) {
            // With the link down the tick must come back with a text in lblLink, no message box
            // and the grid as it was. The snapshot is taken before the link is restored, so it
            // shows B's state during the loss.
            proxy->drop();
            b.RefreshChanges();
            seen << QString::number(!text("lblLink").isEmpty()) << cell(far, "Count");
            during = where();
            proxy->restore();
        }
        // On PostgreSQL this is the tick that catches up after the loss, on SQLite the first one.
        // From here on both passes expect the same.
        b.RefreshChanges();
        seen << cell(far, "Count") << cell(far, "Counted By") << cell(mine, "Count")
             << cell(mine, "Counted By") << text("lblLink");
        after = where();
        // A is closed under its own user, and settle() lets that finish before the next key. The
        // Enter after it is meant for B's txtCount, where the "12" still stands; as A has counted
        // the line already, B's count makes it Recounted.
        asA([&] { a.close(); });
        settle();
        pressEnter(); // B's count of its line, a recount now
        seen << cell(mine, "Count") << cell(mine, "Status");
    });
    frmStockTake::setRefreshInterval(frmStockTake::kDefaultRefreshInterval);
    // The first two entries are A's status and B's cell before its tick. The proxy's pair goes in
    // between only when there is a proxy, in the same order as the script fills seen.
    QStringList expected = {"Recorded", ""};
    if (proxy) expected += QStringList({"1", ""}); // the link lost: said, nothing shown
    expected += QStringList({"5", "ADMIN", "9", "ADMIN", "", "12", "Recounted"});
    EXPECT_EQ(seen, expected) << prompts().join("|").toStdString();
    EXPECT_EQ(before.focus, "txtCount");
    EXPECT_EQ(before.typed, "12");
    EXPECT_EQ(before.current, mine);
    EXPECT_GT(before.scroll, 0);
    EXPECT_TRUE(after == before);
    if (proxy) {
        EXPECT_TRUE(during == before);
    }
    EXPECT_TRUE(boxes.isEmpty()) << prompts().join("|").toStdString();
}

TEST_P(StockTakeWindow, AStopDuringThePostingLeavesWholeLinesAndARerunPostsTheRest) {
    const stocktake::Document d = stocktake::openStockTake({"05", {}, false, false});
    std::vector<stocktake::CountEntry> entries;
    // Each line is given a count, one above its snapshot, so total is the number of lines in the
    // stock-take and each of them has to end up with one adjustment row.
    for (const stocktake::DocumentLine& line : stocktake::stockTakeLines(d.number)) {
        stocktake::CountEntry e;
        e.itemID = line.itemID;
        e.counted = line.snapshotOnHand + 1;
        entries.push_back(e);
    }
    stocktake::recordCounts(d.number, entries);
    const int total = int(entries.size());
    int afterStop = -1;
    // Holds the control that had the focus when Stop was pressed, and while empty also says that
    // it has not been pressed yet.
    QString stopFocus;
    inWindow([&] {
        pressEnter();
        // Stop is pressed as the first line is posted (the bar moves then).
        auto* bar = static_cast<QProgressBar*>(control("prgPost"));
        QObject::connect(bar, &QProgressBar::valueChanged, bar, [&stopFocus](int done) {
            // Acts on the first step of the first posting only. The bar passes 1 again in the
            // second run, but stopFocus is filled by then, so that run is left to go through to
            // the end.
            if (done != 1 || !stopFocus.isEmpty()) return;
            // The focus is on Stop while the posting runs: Space presses it.
            stopFocus = focusName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        });
        post();
        // Read between the two postings. How many lines get through before the stop takes hold is
        // not fixed, so the test asks only for at least one and fewer than all, and works out the
        // later figures from this number.
        afterStop = count("SELECT COUNT(*) AS n FROM {Inventory.tbInvAdjustment} WHERE"
                          " TransNum = ?",
                          {d.number});
        post();
    });
    EXPECT_EQ(stopFocus, "cmdStop");
    EXPECT_GE(afterStop, 1);
    EXPECT_LT(afterStop, total);
    ASSERT_GE(boxes.size(), 2);
    EXPECT_TRUE(boxes[0].prompt.contains("Post again to finish the rest"))
        << prompts().join("|").toStdString();
    // The second run must post just what was left. If 1 line of 77 was posted before the stop, it
    // reports 76; a rerun that began from the start would report 77.
    EXPECT_TRUE(boxes[1].prompt.contains(QString("Posted %1 line(s).").arg(total - afterStop)))
        << boxes[1].prompt.toStdString();
    ASSERT_EQ(postSaid.size(), 4);
    EXPECT_TRUE(postSaid[0].contains(QString("%1 counted line(s) to post").arg(total)))
        << postSaid[0].toStdString();
    EXPECT_TRUE(postSaid[2].contains(QString("%1 line(s) are posted already").arg(afterStop)))
        << postSaid[2].toStdString();
    EXPECT_EQ(postSaid[1], "The stock-take is closed once every line is posted.");
    // Every line once, none twice.
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM {Inventory.tbInvAdjustment} WHERE TransNum = ?",
                    {d.number}),
              total);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT ItemID) AS n FROM {Inventory.tbInvAdjustment} WHERE"
                    " TransNum = ?",
                    {d.number}),
              total);
    EXPECT_EQ(stocktake::findStockTake(d.number).status, DocumentStatus::Posted);
}

// The posting step says what it will do before it runs; the lines nobody counted keep their
// stock unless the clerk picks otherwise, and Enter there posts nothing.
TEST_P(StockTakeWindow, ThePostingSaysWhatItDoesAndLeavesUncountedLinesAsTheyAre) {
    const stocktake::Document d = stocktake::openStockTake({"05", {}, false, false});
    const QString counted = "000199", uncounted = "000201";
    stocktake::CountEntry e;
    e.itemID = counted;
    e.counted = onHand(counted) + 4;
    stocktake::recordCount(d.number, e);
    const double before = onHand(uncounted);
    QStringList said, seen;
    inWindow([&] {
        pressEnter();
        // The callback collects six strings: the default button, the control with the focus, the
        // summary, and the outcome text as it opens, after Alt+0 and after Alt+L. The last must
        // equal the first outcome, which shows that the choice can be taken back.
        whenDialog("frmPostStockTake", [&](QWidget* dialog) {
            // Adds one entry for each default button. With none or with two of them, the size
            // check on said fails before an index is read wrongly.
            for (auto* b : dialog->findChildren<QPushButton*>())
                if (b->isDefault()) said << b->objectName();
            said << focusName() << dialog->findChild<QLabel*>("lblSummary")->text();
            const auto outcome = [dialog] {
                return dialog->findChild<QLabel*>("lblOutcome")->text();
            };
            said << outcome();
            // An access key clicks a moment after the key.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_0, Qt::AltModifier);
            QTest::qWait(200);
            said << outcome();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::AltModifier);
            QTest::qWait(200);
            said << outcome();
            // The focus is on an option and not on a button, so Return goes to the default button,
            // cmdCancel, and the dialog closes with nothing posted.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // a scanner's Enter
        });
        pressAlt(Qt::Key_P);
        seen << text("lblStatus")
             << QString::number(count("SELECT COUNT(*) AS n FROM {Inventory.tbInvAdjustment}"
                                      " WHERE TransNum = ?",
                                      {d.number}));
    });
    // Post had the focus last: the list's Enter that opens the stock-take in the window
    // opened again opens it, and clicks nothing on its page.
    inWindow([&] {
        bool posting = false;
        QTimer guard;
        // Should the opening Enter also click Post, the posting dialog would run its own loop and
        // pressEnter() would not return. This timer still fires inside that loop, notes the dialog
        // and rejects it, so the test fails with a "1" in place of hanging.
        QObject::connect(&guard, &QTimer::timeout, [&posting] {
            if (auto* m = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                m && m->objectName() == "frmPostStockTake") {
                posting = true;
                m->reject();
            }
        });
        guard.start(10);
        pressEnter();
        // Stopped before post(), which opens the same dialog on purpose; the guard would reject
        // that one too.
        guard.stop();
        seen << focusName() << QString::number(posting);
        post();
        seen << text("lblStatus");
    });
    ASSERT_EQ(said.size(), 6) << said.join("|").toStdString();
    EXPECT_EQ(said[0], "cmdCancel");
    EXPECT_EQ(said[1], "optLeave");
    EXPECT_TRUE(said[2].startsWith("Stock-take " + d.number + ": 1 counted line(s) to post"))
        << said[2].toStdString();
    // One line is counted, so all the others are named as not counted: 76 of 77.
    EXPECT_TRUE(said[2].endsWith(QString("%1 line(s) are not counted.").arg(d.lines - 1)))
        << said[2].toStdString();
    const QString leave = QString("The %1 line(s) not counted keep their stock as it is and are "
                                  "not posted. The stock-take is closed once the counted lines "
                                  "are posted.")
                              .arg(d.lines - 1);
    EXPECT_EQ(said[3], leave);
    EXPECT_TRUE(said[4].endsWith("are posted as counted 0: their stock is emptied."))
        << said[4].toStdString();
    EXPECT_EQ(said[5], leave);
    // Entries one and two come from the cancelled posting, three and four from the Enter that only
    // opens the stock-take, and the last from the real one. The default choice closes the
    // stock-take although most lines were never counted, so its status ends as Posted.
    EXPECT_EQ(seen, QStringList({"Nothing is posted.", "0", "txtScan", "0",
                                 QString("Posted 1 line(s). %1 line(s) not counted keep their "
                                         "stock as it was.")
                                     .arg(d.lines - 1)}))
        << prompts().join("|").toStdString();
    EXPECT_EQ(onHand(counted), e.counted);
    EXPECT_EQ(onHand(uncounted), before);
    EXPECT_EQ(stocktake::findStockTake(d.number).status, DocumentStatus::Posted);
}

TEST_P(StockTakeWindow, ABlindStockTakeNeverShowsAComputerCount) {
    const QString item = "000199";
    const QString snapshot = QString::number(qint64(onHand(item)));
    const QString now = QString::number(qint64(onHand(item)) - 3);
    QStringList shown, seen;
    // Collects what the window gives away, by sight or to a screen reader: shown gets the captions
    // of the visible columns, seen the texts. Each call appends, so after two calls the captions
    // are there twice and the check takes the first seven.
    const auto everythingShown = [&] {
        auto* grid = static_cast<QTableView*>(control("grdLines"));
        QAbstractItemModel* m = grid->model();
        for (int c = 0; c < m->columnCount(); ++c) {
            if (!grid->isColumnHidden(c)) shown << m->headerData(c, Qt::Horizontal).toString();
            for (int r = 0; r < m->rowCount(); ++r)
                for (int role :
                     {int(Qt::DisplayRole), int(Qt::ToolTipRole), int(Qt::AccessibleTextRole)}) {
                    // Checked for every row and without regard to whether the column is hidden:
                    // the model itself must hold no value there, since hiding a column leaves its
                    // data readable.
                    if (m->headerData(c, Qt::Horizontal).toString() == "Computer Count" &&
                        m->index(r, c).data(role).isValid())
                        ADD_FAILURE() << "a computer count in row " << r;
                    // Only the counted product's row is kept. The figures of other products could
                    // hold the same digits by chance and fail the search for the snapshot.
                    if (m->index(r, 0).data().toString() == item)
                        seen << m->index(r, c).data(role).toString();
                }
            seen << m->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString();
        }
        for (QWidget* w : control("stkPages")->window()->findChildren<QWidget*>()) {
            seen << w->accessibleDescription();
            if (auto* l = qobject_cast<QLabel*>(w)) seen << l->text();
            if (auto* e = qobject_cast<QLineEdit*>(w)) seen << e->text();
        }
    };
    QStringList figures;
    inWindow([&] {
        makeStockTake(/*blind=*/true, /*approval=*/false);
        // Dispensed after the snapshot: the movement and what the posting writes show, and
        // neither tells the computer count, then or now.
        const platform::DateTime snapshotDate = stocktake::stockTakeInProgress("05")->snapshotDate;
        // The date counts in days and a day has 1440 minutes, so this is one minute after the
        // snapshot. The dispensing is then a movement since the snapshot and not a part of it.
        dispense(item, 3, platform::DateTime(snapshotDate.days() + 1 / 1440.0));
        stocktakewin::frmStockTake::instance().RefreshChanges();
        figures << cell(item, "Moved") << cell(item, "To Post");
        scan("]E0" + barcodeOf(item));
        everythingShown();
        // Five above the snapshot, so the number typed is neither of the two that are searched
        // for. With a snapshot of 1000 the clerk types 1005, and To Post shows 1005 - 3 = 1002.
        type(QString::number(snapshot.toInt() + 5)); // near the snapshot: not held
        pressEnter();
        figures << cell(item, "Moved") << cell(item, "To Post");
        everythingShown();
    });
    EXPECT_EQ(shown.mid(0, 7),
              QStringList({"Code", "Name", "Count", "Moved", "To Post", "Counted By", "Status"}));
    // Before the count only the movement shows and To Post is empty; after it, To Post is the
    // count with the movement since the snapshot taken off.
    EXPECT_EQ(figures, QStringList({"-3", "", "-3", QString::number(snapshot.toInt() + 5 - 3)}));
    const QString all = seen.join("\n");
    EXPECT_FALSE(all.contains("Computer count", Qt::CaseInsensitive)) << all.toStdString();
    EXPECT_FALSE(all.contains("net value")) << all.toStdString();
    // The stock at the snapshot and the stock after the dispensing are both searched for as plain
    // digits, such as 1000 and 997, in all the texts from before and after the count.
    EXPECT_FALSE(all.contains(snapshot)) << all.toStdString();
    EXPECT_FALSE(all.contains(now)) << all.toStdString();
    EXPECT_TRUE(stocktake::findStockTake(number()).blind);
}

TEST_P(StockTakeWindow, AScannersEnterNeverConfirmsAQuestionThatThrowsWorkAway) {
    const stocktake::Document d = stocktake::openStockTake({"05", {}, false, false});
    inWindow([&] {
        // Cancelling the stock-take, leaving a typed count: No is the default.
        answers = {MessageBox::Result::No};
        pressAlt(Qt::Key_A);
        pressEnter();
        scan("000199");
        type("12");
        answers = {MessageBox::Result::No};
        pressAlt(Qt::Key_B);
        // After No the clerk is still in the count box and the typed number can be finished.
        EXPECT_EQ(focusName(), "txtCount");
        answers = {MessageBox::Result::Yes};
        // This time the answer is Yes, so the typed 12 is given up. The stock-take must then have
        // no counted line at all.
        pressAlt(Qt::Key_X);
    });
    // One question for each of the three keys, and each with the second button as default. The
    // answers list is replaced before a key, so no answer is left over for the wrong question.
    ASSERT_EQ(boxes.size(), 3) << prompts().join("|").toStdString();
    for (const MessageBox::Shown& b : boxes)
        EXPECT_EQ(b.defaultButton, MessageBox::Button2) << b.prompt.toStdString();
    EXPECT_TRUE(boxes[1].prompt.startsWith("The count typed for 000199"))
        << boxes[1].prompt.toStdString();
    EXPECT_EQ(stocktake::findStockTake(d.number).status, DocumentStatus::Open);
    EXPECT_EQ(stocktake::findStockTake(d.number).counted, 0);
}

// The report file lies beside the program that runs the window, as beside the component.
void provideCountSheetReport() {
    const QString target = QCoreApplication::applicationDirPath() + "/rptCountSheet.rpt";
    if (QFile::exists(target)) return;
    // Copied under a name with the process id and then renamed, so that tests running side by side
    // do not find a half-written report. QFile::rename does not overwrite, so the process that
    // comes second fails there and removes its own copy.
    const QString part = target + QString(".%1").arg(QCoreApplication::applicationPid());
    QFile::copy(COUNTWELL_COUNT_SHEET_REPORT, part);
    if (!QFile::rename(part, target)) QFile::remove(part); // another test was first
}

// The text of a column (by header caption) of every row of a dialog's grid, row by row.
QStringList columnOf(QWidget* dialog, const char* grid, const QString& header) {
    // Reads the model and not the view, so a hidden column is found as well. A caption that no
    // column has gives an empty list.
    QAbstractItemModel* m = dialog->findChild<QTableView*>(grid)->model();
    QStringList out;
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString() == header)
            for (int r = 0; r < m->rowCount(); ++r)
                out << m->index(r, c).data().toString();
    return out;
}

// A blind stock-take's sheet previewed: no computer count, difference or value in any role.
TEST_P(StockTakeWindow, ABlindStockTakesImportPreviewShowsNoComputerCount) {
    // The third field makes the stock-take blind.
    const stocktake::Document d = stocktake::openStockTake({"05", {}, true, false});
    const QString snapshot = QString::number(qint64(onHand("000199")));
    QTemporaryDir dir;
    QFile f(dir.filePath("blind.csv"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("code,count,expiry,justification\n000199,1400,,\n");
    f.close();
    // The responder answers the file dialog with the path of the file written above. It holds a
    // reference to f, so it is taken away again below, before f goes out of scope.
    stocktakewin::frmStockTake::setFileDialogResponder([&](QFileDialog&) { return f.fileName(); });
    QStringList shown, seen;
    inWindow([&] {
        pressEnter();
        whenDialog("frmImportPreview", [&](QWidget* dialog) {
            auto* grid = dialog->findChild<QTableView*>("grdPreview");
            QAbstractItemModel* m = grid->model();
            for (int c = 0; c < m->columnCount(); ++c) {
                if (!grid->isColumnHidden(c)) shown << m->headerData(c, Qt::Horizontal).toString();
                for (int r = 0; r < m->rowCount(); ++r)
                    for (int role :
                         {int(Qt::DisplayRole), int(Qt::ToolTipRole), int(Qt::AccessibleTextRole)})
                        seen << m->index(r, c).data(role).toString();
            }
            for (QLabel* l : dialog->findChildren<QLabel*>())
                seen << l->text() << l->accessibleDescription();
            // Escape leaves the preview without recording, so the stock-take still has no counted
            // line at the end.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        pressAlt(Qt::Key_I);
    });
    stocktakewin::frmStockTake::setFileDialogResponder({});
    EXPECT_EQ(shown, QStringList({"Line", "Code", "Name", "Counted", "Since", "To Post", "Result",
                                  "Reason"}));
    const QString all = seen.join("\n");
    // The count from the file must be found, or the searches below could succeed merely because
    // nothing was collected.
    EXPECT_TRUE(all.contains("1400")) << all.toStdString();
    EXPECT_FALSE(all.contains(snapshot)) << all.toStdString();
    EXPECT_FALSE(all.contains("-15")) << all.toStdString();
    EXPECT_FALSE(all.contains("net value")) << all.toStdString();
    EXPECT_EQ(stocktake::findStockTake(d.number).counted, 0);
}

TEST_P(StockTakeWindow, ImportsACountedSheetAfterItsPreviewAndShowsTheCountSheet) {
    provideCountSheetReport();
    const stocktake::Document d = stocktake::openStockTake({"05", {}, false, false});
    QTemporaryDir dir;
    // Writes a file into the temporary folder and returns its path. The QFile closes as it goes
    // out of scope, so the content is on disk before the window reads it.
    const auto file = [&](const QString& name, const QString& text) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        return f.fileName();
    };
    const QString bad =
        file("bad.csv", "code,count,expiry,justification\n000199,1400,,\nNOSUCH,1,,\n");
    const QString good = file(
        "good.csv", "code,count,expiry,justification\n000199,1400,,\n000201,1159,12/31/2028,\n");
    // One path for each of the three imports in the script: bad.csv previewed and left, bad.csv
    // recorded, good.csv recorded. Another file dialog would find the list empty.
    QStringList chosen = {bad, bad, good};
    QStringList seen, previewed;
    stocktakewin::frmStockTake::setFileDialogResponder([&](QFileDialog& dialog) {
        seen << QString::number(dialog.acceptMode() == QFileDialog::AcceptOpen);
        return chosen.takeFirst();
    });
    // The preview as it shows, then Enter (a scanner's: it records nothing) or Alt+R.
    const auto preview = [&](bool record) {
        // Each preview adds five strings, so the three runs fill 0 to 4, 5 to 9 and 10 to 14.
        // Record is captured by value, as it is a parameter of the enclosing lambda.
        whenDialog("frmImportPreview", [&, record](QWidget* dialog) {
            previewed << dialog->findChild<QLabel*>("lblTally")->text()
                      << dialog->findChild<QPushButton*>("cmdRecord")->text()
                      << columnOf(dialog, "grdPreview", "Result").join(",")
                      << columnOf(dialog, "grdPreview", "To Post").join(",")
                      << columnOf(dialog, "grdPreview", "Reason").join(",");
            if (record)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::AltModifier);
            else
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        pressAlt(Qt::Key_I);
    };
    QSize size;
    inWindow([&] {
        size = control("stkPages")->window()->size();
        pressEnter();
        preview(false);
        seen << cell("000199", "Count") << text("lblStatus");
        preview(true);
        seen << cell("000199", "Count") << text("lblStatus");
        preview(true);
        seen << cell("000201", "Count") << text("lblStatus");
        pressAlt(Qt::Key_H);
        // The viewer is a window of its own, so it is looked for among the top-level widgets by
        // its title. If it does not show, "viewer" and the parameter values are absent from seen
        // and the comparison fails.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == "Count Sheet " + d.number) {
                seen << "viewer";
                if (gReport)
                    for (const platform::report::ParameterField& f : gReport->ParameterFields())
                        seen << f.CurrentValue().toText();
                w->close();
            }
    });
    stocktakewin::frmStockTake::setFileDialogResponder({});
    // The "1" before each import comes from the responder and says that the dialog asked for a
    // file to open. After the first preview the Count cell is still empty, so Enter recorded
    // nothing; the second records the good line of bad.csv and leaves out the refused one.
    EXPECT_EQ(seen, QStringList({"1", "", "Nothing of bad.csv is recorded.", "1", "1400",
                                 "Imported bad.csv (UTF-8): 1 count(s) recorded, 1 refused "
                                 "line(s) left out.",
                                 "1", "1159", "Imported good.csv (UTF-8): 2 count(s) recorded.",
                                 "viewer", "05", "CENTRAL SUPPLY", d.number, "False", "name"}))
        << prompts().join("|").toStdString();
    ASSERT_EQ(previewed.size(), 15);
    EXPECT_TRUE(previewed[0].startsWith("2 line(s): 1 good, 1 refused, 0 to recount, 0 posted "
                                        "already."))
        << previewed[0].toStdString();
    EXPECT_TRUE(previewed[0].endsWith(
        QString("%1 product(s) of the stock-take not counted yet.").arg(d.lines - 1)))
        << previewed[0].toStdString();
    EXPECT_EQ(previewed[1], "&Record 1 Line(s)");
    EXPECT_EQ(previewed[2], "Good,Refused");
    // The two rows are joined with a comma: 1400 for the good line and nothing for the refused
    // one. In the reasons it is the other way round, so that text begins with the comma.
    EXPECT_EQ(previewed[3], "1400,");
    EXPECT_TRUE(previewed[4].startsWith(",")) << previewed[4].toStdString();
    EXPECT_GT(previewed[4].size(), 5) << "the refused line's reason";
    EXPECT_EQ(previewed[11], "&Record 2 Line(s)");
    EXPECT_EQ(previewed[12], "Good,Good");
    EXPECT_TRUE(boxes.isEmpty()) << prompts().join("|").toStdString();
    // 000199 is recorded by both files but is one line of the stock-take, so with 000201 the total
    // is 2.
    EXPECT_EQ(stocktake::findStockTake(d.number).counted, 2);
    // It opens within a 1024x768 screen.
    EXPECT_LE(size.width(), 1024);
    EXPECT_LE(size.height(), 768 - 60);
}

// Each test above runs once for each engine that allEngines() gives, with the engine's name in the
// test's name.
INSTANTIATE_TEST_SUITE_P(Engines, StockTakeWindow, countwell::testing::allEngines(),
                         countwell::testing::engineName);

} // namespace
} // namespace countwell::test
