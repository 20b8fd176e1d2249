// What each save leaves in the database, driven as a clerk saves.
#include "tests/adjust/AdjustFixture.h"

#include "apps/hostobject/HostConnectionObject.h"
#include "counting/AdjustmentPosting.h"
#include "counting/ProductCheck.h"
#include "host/HostConnection.h"
#include "lookup/LookupChoice.h"
#include "services/Clock.h"
#include "tests/support/SmallDisk.h"

#include "platform/db/Connection.h"
#include "platform/value/Conversions.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include <sqlite3.h>

namespace countwell::test {
namespace {

using platform::DateTime;
using platform::Value;
using platform::forms::MessageBox;

// Whether the window's posting waits for the stock row another workstation holds: on
// PostgreSQL the server shows the host connection's session waiting for a lock; on SQLite
// the host connection's busy handler, while it keeps SQLite's wait (5 s), says so.
class PostingWaits {
public:
    // Build it on the window's thread, after the host connection is set and before the save is
    // clicked, and keep it until the posting is over: on SQLite the connection holds a pointer to
    // this object.
    explicit PostingWaits(const countwell::testing::TestDatabase& database)
        : m_info(database.info()) {
        platform::db::Connection& host = HostConnection::SQLConnection();
        if (m_info.engine != platform::db::Engine::SQLite) {
            // Asked for now because the host connection is busy once the posting waits; wait()
            // then looks this process up over another connection.
            m_backend = host.query("SELECT pg_backend_pid()").field(0);
            return;
        }
        m_sqlite = static_cast<sqlite3*>(host.nativeHandle());
        // An SQLite connection has one busy handler, so this one replaces the plain timeout and
        // must do the waiting itself as well as report it.
        sqlite3_busy_handler(
            m_sqlite,
            [](void* self, int tries) {
                static_cast<PostingWaits*>(self)->m_waiting = true;
                // tries counts the earlier calls for the same lock. 500 sleeps of 10 ms make the 5
                // s; returning 0 then lets the statement fail as busy, while 1 makes SQLite try
                // again.
                if (tries >= 500) return 0;
                sqlite3_sleep(10);
                return 1;
            },
            this);
    }
    ~PostingWaits() {
        // Setting a timeout also removes the handler, which would otherwise keep pointing at this
        // object after it is gone.
        if (m_sqlite) sqlite3_busy_timeout(m_sqlite, 5000);
    }

    // On the other workstation's thread: true once the posting waits, false after 10 s.
    bool wait() {
        std::unique_ptr<platform::db::Connection> watcher;
        // A connection of its own, opened on the calling thread, because the host connection is
        // blocked inside the posting at that moment. SQLite needs none: the handler's flag is
        // enough.
        if (!m_sqlite) watcher = platform::db::Connection::open(m_info);
        const auto waits = [&] {
            if (m_sqlite) return m_waiting.load();
            // pg_locks has an ungranted row for a session just as long as it waits for a lock, so
            // an empty result means the posting has not reached the held row yet.
            return !watcher
                        ->query("SELECT pid FROM pg_locks WHERE pid = ? AND NOT granted",
                                {m_backend})
                        .eof();
        };
        // The steady clock is not moved by changes of the system time. The limit turns a posting
        // that never waits into a failed check instead of a test that hangs.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!waits()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

private:
    platform::db::ConnectionInfo m_info;
    Value m_backend; // the host connection's server process
    // Null on PostgreSQL, so it also tells wait() and the destructor which engine they deal with.
    sqlite3* m_sqlite = nullptr;
    // Atomic because the busy handler sets it on the posting's thread while wait() reads it on the
    // other workstation's.
    std::atomic<bool> m_waiting{false};
};

class AdjustPosting : public AdjustTest {
protected:
    // Limited to the clerk's own rows, so history already in the test data under another user does
    // not count, and an empty list means that the clerk posted nothing for the item. Columns are
    // then read by lower-case names.
    QList<Row> history(const QString& item) {
        return rows("SELECT LocationID, ItemID, TransNum, TransDate, OldBalance, NewBalance,"
                    " AverageCost, CorrectionDate, UserID, ExpiryDate, Purpose"
                    " FROM {Inventory.tbInvAdjustment} WHERE ItemID = ? AND UserID = 'CLERK1'",
                    {item});
    }
    // 'AD' marks the stock card rows that a posted count writes. Movements such as those of
    // bookMovement have other codes and stay out of this list.
    QList<Row> counts(const QString& item) {
        return rows("SELECT LocationID, ItemID, TransDate, RefNum, SummaryCode, ItemType, Quantity,"
                    " Balance, UserID, Consumption_Date FROM {Inventory.tbInvStockCard}"
                    " WHERE ItemID = ? AND SummaryCode = 'AD'",
                    {item});
    }
    // Writes a stock card row at location 01 as another program would. It does not touch the stock
    // row, so a test in which the movement also changes the balance on hand must update OnHand
    // itself.
    void bookMovement(const QString& item, DateTime when, const QString& code, double quantity) {
        connection().execute("INSERT INTO {Inventory.tbInvStockCard} (LocationID, ItemID,"
                             " TransDate, SummaryCode, ItemType, Quantity, Balance)"
                             " VALUES ('01', ?, ?, ?, 'P', ?, 0)",
                             {item, when, code, quantity});
    }
};

TEST_P(AdjustPosting, PlainCorrectionWritesHistoryStockRowStockCardAndLogLine) {
    QStringList afterSave;
    bool backDatedShown = true;
    inWindow([&] {
        // The expiry is given as bare digits, month first: "12312027" ends up as 31 December 2027.
        enterCorrection("MAIN PHARMACY", "X1", "10", "12312027", "COUNTED TWICE");
        backDatedShown = control("lblBackDated")->isVisible();
        click("cmdOption_0");
        // Read while the window is still open, after the click has returned, so it shows the form
        // as the save left it.
        afterSave = {
            text("txtProdCode"), text("txtProdName"), text("txtOnHand"), text("txtManualCount"),
            text("txtRemarks"),  text("cboLocation"), focusName()};
    });
    const DateTime expiry = dt(2027, 12, 31);

    const QList<Row> h = history("X1");
    ASSERT_EQ(h.size(), 1);
    EXPECT_FALSE(backDatedShown);
    // Dated when saved, by the server's clock.
    const DateTime countDate = h[0].at("transdate").toDate();
    EXPECT_LE(std::abs(countDate.days() - DateTime::now().days()), 1.0 / 24 / 60);
    EXPECT_EQ(h[0].at("locationid"), Value("01"));
    EXPECT_EQ(h[0].at("transnum").toText(), "");
    EXPECT_EQ(h[0].at("transdate").toDate(), countDate);
    // 12 is the balance before the save and 10 the count. With no movement after the count, the
    // count itself becomes the new balance, here, in the stock row and on the stock card.
    EXPECT_EQ(h[0].at("oldbalance").toDouble(), 12.0);
    EXPECT_EQ(h[0].at("newbalance").toDouble(), 10.0);
    EXPECT_EQ(h[0].at("averagecost").toDouble(), 2.5);
    EXPECT_LE(std::abs(h[0].at("correctiondate").toDate().days() - DateTime::now().days()),
              1.0 / 24 / 60)
        << "the server's clock at the posting";
    EXPECT_EQ(h[0].at("expirydate").toDate(), expiry);
    EXPECT_EQ(h[0].at("purpose"), Value("COUNTED TWICE"));

    const Row stock = stockRow("01", "X1");
    EXPECT_EQ(stock.at("onhand").toDouble(), 10.0);
    EXPECT_EQ(stock.at("manualcount").toDouble(), 10.0);
    EXPECT_EQ(stock.at("lastinventorycount").toDate(), countDate);
    EXPECT_EQ(stock.at("expirydate").toDate(), expiry);

    const QList<Row> card = counts("X1");
    ASSERT_EQ(card.size(), 1);
    EXPECT_EQ(card[0].at("transdate").toDate(), countDate);
    EXPECT_EQ(card[0].at("refnum").toText(), "");
    EXPECT_EQ(card[0].at("itemtype"), Value("P"));
    EXPECT_EQ(card[0].at("quantity").toDouble(), 10.0);
    EXPECT_EQ(card[0].at("balance").toDouble(), 10.0);
    EXPECT_EQ(card[0].at("userid"), Value("CLERK1"));
    // The stock card has no expiry column of its own among those read here; the count's expiry is
    // found in Consumption_Date.
    EXPECT_EQ(card[0].at("consumption_date").toDate(), expiry);

    EXPECT_TRUE(logLines().contains("CLERK1|Inventory|Update Physical Count From 12 to 10 "
                                    "Product Code:X1"))
        << logLines().join("\n").toStdString();
    ASSERT_FALSE(boxes().isEmpty());
    EXPECT_EQ(boxes().last().prompt, "Update successful.");
    EXPECT_EQ(boxes().last().icon, MessageBox::Information);
    EXPECT_EQ(boxes().last().title, "Countwell");
    // Ready for the next product at the same location.
    EXPECT_EQ(afterSave, QStringList({"", "", "0", "0", "", "MAIN PHARMACY", "txtProdCode"}));
}

// Applied, it would leave the stock as it is while the history, stock card and log said
// otherwise.
TEST_P(AdjustPosting, CountOlderThanTheLastCountIsRefusedWithNothingWritten) {
    // Gives the earlier count of X1 a known user, whose number the refusal is expected to name
    // below.
    connection().execute("UPDATE {Inventory.tbInvAdjustment} SET UserID = '10023'"
                         " WHERE ItemID = 'X1'");
    const int logBefore = int(logLines().size());
    QStringList kept;
    inWindow([&] {
        enterCorrection("MAIN PHARMACY", "X1", "7", "06302027", "LATE SHEET");
        // 1 March 2025 at 9:00 lies before X1's last count of 31 March 2025 at 17:00, which is
        // what makes the save too old.
        setTransDate(QDateTime(QDate(2025, 3, 1), QTime(9, 0)));
        click("cmdOption_0");
        kept = {text("txtProdCode"), text("txtManualCount"), text("txtRemarks")};
    });
    EXPECT_TRUE(history("X1").isEmpty());
    EXPECT_TRUE(counts("X1").isEmpty());
    // Opening and closing the window add log lines of their own, so the lines since the start are
    // searched for a posting instead of being counted.
    EXPECT_TRUE(logLines().mid(logBefore).filter("Update Physical Count").isEmpty());
    const Row stock = stockRow("01", "X1");
    EXPECT_EQ(stock.at("onhand").toDouble(), 12.0);
    EXPECT_EQ(stock.at("lastinventorycount").toDate(), dt(2025, 3, 31, 17));
    EXPECT_EQ(stock.at("expirydate").toDate(), dt(2026, 1, 31));

    EXPECT_FALSE(prompts().contains("Update successful."));
    ASSERT_FALSE(boxes().isEmpty());
    const QString said = boxes().last().prompt;
    // The refusal has to tell the clerk which product, when it was last counted, by whom, and that
    // nothing was stored.
    for (const char* part : {"X1", "03/31/2025 05:00:00 PM", "10023", "Nothing was saved"})
        EXPECT_TRUE(said.contains(part)) << part << " in " << said.toStdString();
    EXPECT_EQ(kept, QStringList({"X1", "7", "LATE SHEET"}));
}

// The window stays open while deliveries arrive; a count saved after one holds it.
TEST_P(AdjustPosting, DeliveryBookedAfterTheWindowOpenedIsNotCarriedAgain) {
    const DateTime now = DateTime::now();
    const double hour = 1.0 / 24;
    // Opens the window two hours in the past. The delivery, one hour in the past, then falls after
    // the moment shown in the window and before the moment of saving, which is the case under
    // test.
    Clock::setForTests(DateTime(now.days() - 2 * hour).roundedToSecond());
    DateTime shownAtOpening;
    inWindow([&] {
        shownAtOpening = toDateTime(transDate());
        // Lets the clock run again before the save, so that the count is dated now and not at the
        // opening.
        Clock::setForTests(std::nullopt);
        // Another program books a delivery of 100 and raises the stock by it.
        bookMovement("000123", DateTime(now.days() - hour).roundedToSecond(), "PU", 100);
        connection().execute("UPDATE {Inventory.tbInvent} SET OnHand = OnHand + 100"
                             " WHERE LocationID = '01' AND ItemID = '000123'");
        enterCorrection("MAIN PHARMACY", "000123", "50", "", "SHELF COUNT");
        click("cmdOption_0");
    });
    // Repeated outside the window so that the set time cannot reach later tests if the function
    // above ended before its own reset.
    Clock::setForTests(std::nullopt);
    EXPECT_EQ(shownAtOpening, DateTime(now.days() - 2 * hour).roundedToSecond())
        << "the box shows the clock";
    ASSERT_EQ(history("000123").size(), 1) << prompts().join("\n").toStdString();
    // 40 on hand and the 100 delivered make 140. Dated at the opening, the count of 50 would have
    // had the delivery added again and given 150.
    EXPECT_EQ(history("000123")[0].at("oldbalance").toDouble(), 140.0);
    EXPECT_EQ(stockRow("01", "000123").at("onhand").toDouble(), 50.0)
        << "the delivery is on the shelf counted";
}

// A date the clerk sets stays for the showing, and the window says so.
TEST_P(AdjustPosting, DateSetByTheClerkStaysForTheShowingAndIsShownAsBackDated) {
    const QDateTime set(QDate(2025, 6, 1), QTime(8, 30));
    QStringList shown;
    inWindow([&] {
        enterCorrection("MAIN PHARMACY", "000123", "30", "", "CYCLE COUNT");
        setTransDate(set);
        shown << (control("lblBackDated")->isVisible() ? "label" : "no label")
              << (control("txtTransDate")->styleSheet().isEmpty() ? "plain" : "marked");
        click("cmdOption_0");
        // No date is set for this second product, so the one found in its history must be carried
        // over from the first. 1 June 2025 is later than X1's last count of 31 March, so it is
        // accepted.
        enterCorrection("MAIN PHARMACY", "X1", "10", "", "CYCLE COUNT");
        click("cmdOption_0");
    });
    EXPECT_EQ(shown, QStringList({"label", "marked"}));
    ASSERT_EQ(history("000123").size(), 1);
    EXPECT_EQ(history("000123")[0].at("transdate").toDate(), toDateTime(set));
    ASSERT_EQ(history("X1").size(), 1) << prompts().join("\n").toStdString();
    EXPECT_EQ(history("X1")[0].at("transdate").toDate(), toDateTime(set)) << "for the session";

    bool shownAgain = true;
    // Opened anew with no date set, the window must not show the mark of the earlier showing.
    inWindow([&] { shownAgain = control("lblBackDated")->isVisible(); });
    EXPECT_FALSE(shownAgain) << "the next showing follows the clock again";
}

TEST_P(AdjustPosting, MovementsBookedAfterTheCountAreCarriedForward) {
    // The window starts at the server's present moment; these are booked after it.
    const DateTime now = DateTime::now();
    const double minute = 1.0 / 24 / 60;
    // Lies a day before the count. If it were carried, the balance would come out 100 too high.
    bookMovement("000123", DateTime(now.days() - 1), "PU", 100); // before the count
    // The save is dated when it is clicked. Starting five minutes ahead keeps these movements
    // after that moment even when the window works slowly.
    bookMovement("000123", DateTime(now.days() + 5 * minute), "PU", 5);
    bookMovement("000123", DateTime(now.days() + 6 * minute), "RT", 2);
    bookMovement("000123", DateTime(now.days() + 7 * minute), "WD", 3);
    bookMovement("000123", DateTime(now.days() + 8 * minute), "CS", 1);
    bookMovement("000123", DateTime(now.days() + 9 * minute), "XX", 7); // moves nothing

    inWindow([&] {
        enterCorrection("MAIN PHARMACY", "000123", "30", "", "CYCLE COUNT");
        click("cmdOption_0");
    });
    ASSERT_EQ(history("000123").size(), 1);
    const DateTime countDate = history("000123")[0].at("transdate").toDate();
    const Row stock = stockRow("01", "000123");
    // PU and RT add, WD and CS take away, XX is passed over: 30 + 5 + 2 - 3 - 1 = 33.
    EXPECT_EQ(stock.at("onhand").toDouble(), 30.0 + 5 + 2 - 3 - 1);
    // ManualCount keeps the number the clerk counted, without the movements carried onto the
    // balance.
    EXPECT_EQ(stock.at("manualcount").toDouble(), 30.0);
    EXPECT_EQ(stock.at("lastinventorycount").toDate(), countDate) << "never counted before";
    ASSERT_EQ(history("000123").size(), 1);
    // Still 40, as the movements were put on the stock card without changing the stock row.
    EXPECT_EQ(history("000123")[0].at("oldbalance").toDouble(), 40.0);
}

// Zero is a count like any other and must be stored as 0, not taken for a missing entry. An empty
// expiry must reach all three tables as null, not as some default date.
TEST_P(AdjustPosting, CountOfZeroWithAnEmptyExpiryStoresZerosAndNulls) {
    QString expiryShown;
    inWindow([&] {
        enterCorrection("MAIN PHARMACY", "000123", "0", "", "ALL EXPIRED");
        expiryShown = text("txtExpiration");
        click("cmdOption_0");
    });
    // An untouched expiry box still returns its mask, blanks and slashes, so the save has to
    // recognise this text as no date.
    EXPECT_EQ(expiryShown, "  /  /    ");
    ASSERT_EQ(history("000123").size(), 1);
    EXPECT_EQ(history("000123")[0].at("newbalance").toDouble(), 0.0);
    EXPECT_TRUE(history("000123")[0].at("expirydate").isNull());
    ASSERT_EQ(counts("000123").size(), 1);
    EXPECT_EQ(counts("000123")[0].at("quantity").toDouble(), 0.0);
    EXPECT_EQ(counts("000123")[0].at("balance").toDouble(), 0.0);
    EXPECT_TRUE(counts("000123")[0].at("consumption_date").isNull());
    EXPECT_TRUE(stockRow("01", "000123").at("expirydate").isNull());
    EXPECT_EQ(stockRow("01", "000123").at("onhand").toDouble(), 0.0);
}

TEST_P(AdjustPosting, ExpiryIsReadMonthFirstAsTheBoxShowsItOnADayFirstWorkstation) {
    // The day and the month are both 12 or less, so either reading gives a valid date: 03/04/2027
    // is 4 March month first and 3 April day first. A date such as 12/31/2027 could not tell the
    // two apart.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    inWindow([&] {
        enterCorrection("MAIN PHARMACY", "X1", "10", "03042027", "NEW LOT");
        click("cmdOption_0");
    });
    // The default locale belongs to the whole process. It is set back before the first ASSERT,
    // which could leave the test early and hand the British one to later tests.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_EQ(history("X1").size(), 1);
    EXPECT_EQ(history("X1")[0].at("expirydate").toDate(), dt(2027, 3, 4));
    EXPECT_EQ(stockRow("01", "X1").at("expirydate").toDate(), dt(2027, 3, 4));
}

TEST_P(AdjustPosting, SaveWithoutAProductCodeIsRefused) {
    QString focus;
    inWindow([&] {
        enterCorrection("MAIN PHARMACY", "", "10", "", "RECOUNT");
        click("cmdOption_0");
        focus = focusName();
    });
    // Just one box: with the product code missing, the save stops there and raises no further
    // message.
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].prompt, "Invalid Product code...");
    EXPECT_EQ(boxes()[0].icon, MessageBox::Critical);
    EXPECT_EQ(focus, "txtProdCode");
    EXPECT_TRUE(rows("SELECT AdjustmentID FROM {Inventory.tbInvAdjustment} WHERE UserID = 'CLERK1'")
                    .isEmpty());
}

TEST_P(AdjustPosting, JustificationOfBlanksIsRefusedLeadingBlanksAreKept) {
    inWindow([&] {
        enterCorrection("MAIN PHARMACY", "X1", "10", "", "   ");
        click("cmdOption_0");
        EXPECT_EQ(text("txtProdCode"), "X1") << "a refused save keeps the entry";

        control("txtRemarks")->setFocus();
        // Typed after the three blanks still in the box: three and these two give the five leading
        // blanks expected in the stored purpose.
        type("  RECOUNTED");
        click("cmdOption_0");
    });
    // The refusal and the message of the second save make at least two boxes. The check stops the
    // test before the first one is indexed on a shorter list.
    ASSERT_GE(boxes().size(), 2);
    EXPECT_EQ(boxes()[0].prompt, "Please include justification or reason for adjustment");
    EXPECT_EQ(boxes()[0].icon, MessageBox::Information);
    ASSERT_EQ(history("X1").size(), 1) << "only the second save posted";
    EXPECT_EQ(history("X1")[0].at("purpose"), Value("     RECOUNTED"));
}

TEST_P(AdjustPosting, FailureInTheStockRowUpdateLeavesNothingWritten) {
    const int logBefore = int(logLines().size());
    QStringList kept;
    inWindow([&] {
        // The entry is made while the table is still whole, so the product check passes and the
        // failure comes in the save.
        enterCorrection("MAIN PHARMACY", "X1", "10", "12312027", "COUNTED TWICE");
        // The stock row update is the only statement that names this column.
        connection().execute("ALTER TABLE {Inventory.tbInvent} DROP COLUMN ManualCount");
        click("cmdOption_0");
        kept = {text("txtProdCode"), text("txtManualCount"), text("txtRemarks"),
                text("txtExpiration")};
    });
    // The history row belongs to the same posting as the failing update, so it must be gone too:
    // the save is stored whole or not at all.
    EXPECT_TRUE(history("X1").isEmpty());
    EXPECT_TRUE(counts("X1").isEmpty());
    // Names the columns it needs, as ManualCount is no longer in the table.
    const QList<Row> stock = rows("SELECT OnHand, ExpiryDate FROM {Inventory.tbInvent}"
                                  " WHERE ItemID = 'X1'");
    ASSERT_EQ(stock.size(), 1);
    EXPECT_EQ(stock[0].at("onhand").toDouble(), 12.0);
    EXPECT_EQ(stock[0].at("expirydate").toDate(), dt(2026, 1, 31));
    const QStringList log = logLines().mid(logBefore);
    EXPECT_TRUE(log.filter("Update Physical Count").isEmpty()) << log.join("\n").toStdString();

    ASSERT_FALSE(boxes().isEmpty());
    const auto& error = boxes().last();
    EXPECT_NE(error.prompt, "Update successful.");
    // The database's own words must reach the clerk. Case is ignored because the engines need not
    // spell the column name alike.
    EXPECT_TRUE(error.prompt.contains("manualcount", Qt::CaseInsensitive))
        << error.prompt.toStdString();
    EXPECT_EQ(error.buttons, MessageBox::OK);
    EXPECT_EQ(error.title, "Countwell");
    EXPECT_EQ(kept, QStringList({"X1", "10", "COUNTED TWICE", "12/31/2027"}));
}

TEST_P(AdjustPosting, ProductWithoutAStockRowAtTheChosenLocationIsRefused) {
    // Counts the cards of all products and locations, so a stray row written under another
    // location or code would show as well.
    const int cardsBefore = int(rows("SELECT StockCardID FROM {Inventory.tbInvStockCard}").size());
    QStringList kept;
    QStringList shownFirst;
    inWindow([&] {
        enterCorrection("MAIN PHARMACY", "000123", "30", "", "CYCLE COUNT");
        // The clerk changes the location after the product was checked, then saves at once:
        // the first click only shows that the product has no figures there.
        click("cboLocation");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        type("CENTRAL SUPPLY");
        click("cmdOption_0");
        shownFirst = {text("txtOnHand"), prompts().join("|")};
        click("cmdOption_0");
        kept = {text("cboLocation"), text("txtProdCode"), text("txtManualCount"),
                text("txtRemarks")};
    });
    // Both parts empty: the first click cleared the on-hand figure of the old location and raised
    // no message, so the second click is the one that tries to save.
    EXPECT_EQ(shownFirst, QStringList({"", ""}));
    EXPECT_TRUE(history("000123").isEmpty());
    EXPECT_EQ(rows("SELECT StockCardID FROM {Inventory.tbInvStockCard}").size(), cardsBefore);
    // The product was checked at location 01 before the change. Its stock there must stay 40, or
    // the count would have gone to the location the clerk had left.
    EXPECT_EQ(stockRow("01", "000123").at("onhand").toDouble(), 40.0);
    EXPECT_FALSE(prompts().contains("Update successful."));
    ASSERT_FALSE(boxes().isEmpty());
    EXPECT_TRUE(boxes().last().prompt.contains("000123")) << boxes().last().prompt.toStdString();
    EXPECT_TRUE(boxes().last().prompt.contains("CENTRAL SUPPLY"));
    EXPECT_EQ(kept, QStringList({"CENTRAL SUPPLY", "000123", "30", "CYCLE COUNT"}));
}

TEST_P(AdjustPosting, PostingWaitsForAnotherWorkstationsChangeOfTheStockRow) {
    // Declared outside the window's function so that it can be joined after the window has closed.
    std::thread other;
    inWindow([&] {
        enterCorrection("MAIN PHARMACY", "X1", "10", "", "RECOUNT");
        // Another workstation holds the stock row, changes it and commits once the posting
        // waits for it.
        PostingWaits posting(database());
        // Tells the window's thread that the row is held and already changed. Without this the
        // click could reach the row first, and the posting would have nothing to wait for.
        std::promise<void> holding;
        other = std::thread([&] {
            // As the owner: a workstation's login writes the stock row only by posting.
            auto c = platform::db::Connection::open(database().info());
            platform::db::Transaction tx(*c, /*writeLock=*/true);
            c->query("SELECT OnHand FROM {Inventory.tbInvent} WHERE LocationID = '01'"
                     " AND ItemID = 'X1' {forupdate}");
            c->execute("UPDATE {Inventory.tbInvent} SET OnHand = 50 WHERE LocationID = '01'"
                       " AND ItemID = 'X1'");
            holding.set_value();
            // Commits once the posting is known to wait. If it never does, the check fails after
            // the limit and the commit still follows, so the row is released either way.
            EXPECT_TRUE(posting.wait());
            tx.commit();
        });
        holding.get_future().wait();
        // Must be in place before the click, which raises the question while it runs: the window
        // showed 12, and the posting finds 50.
        answers << MessageBox::Result::Yes; // save the count although the balance changed
        click("cmdOption_0");
    });
    // Comes before the first ASSERT: leaving the test with a thread that is still joinable would
    // end the whole program.
    if (other.joinable()) other.join();
    ASSERT_EQ(history("X1").size(), 1) << prompts().join("\n").toStdString();
    EXPECT_EQ(history("X1")[0].at("oldbalance").toDouble(), 50.0)
        << "the old balance is the other workstation's, read after it committed";
    EXPECT_TRUE(logLines().contains("CLERK1|Inventory|Update Physical Count From 50 to 10 "
                                    "Product Code:X1"))
        << logLines().join("\n").toStdString();
    EXPECT_EQ(stockRow("01", "X1").at("onhand").toDouble(), 10.0);
}

// Another workstation stopped in the middle of its posting keeps the stock row locked.
TEST_P(AdjustPosting, HeldStockRowGivesUpWithAMessageAndNothingSaved) {
    const int logBefore = int(logLines().size());
    // As the owner: a workstation's login cannot lock the row but by posting.
    auto other = platform::db::Connection::open(database().info());
    QStringList kept;
    inWindow([&] {
        enterCorrection("MAIN PHARMACY", "X1", "10", "", "RECOUNT");
        // Locked after the entry, so the product check is not disturbed. The lock is held by this
        // same thread, which cannot release it during the click, so the save has to give up by
        // itself.
        other->begin(/*writeLock=*/true);
        other->query("SELECT OnHand FROM {Inventory.tbInvent} WHERE LocationID = '01'"
                     " AND ItemID = 'X1' {forupdate}");
        click("cmdOption_0");
        kept = {text("txtProdCode"), text("txtManualCount"), text("txtRemarks")};
        // Released while the window is still open, because closing it writes a log line, and on
        // SQLite that write would meet the same lock.
        other->rollback();
    });
    EXPECT_TRUE(history("X1").isEmpty());
    EXPECT_TRUE(counts("X1").isEmpty());
    EXPECT_EQ(stockRow("01", "X1").at("onhand").toDouble(), 12.0);
    EXPECT_TRUE(logLines().mid(logBefore).filter("Update Physical Count").isEmpty());
    ASSERT_FALSE(boxes().isEmpty());
    const QString prompt = boxes().last().prompt;
    // SQLite locks the file whole: the words name it and who holds it (here, a connection
    // of this same process).
    const QString held =
        engine() == platform::db::Engine::SQLite
            ? QStringLiteral("is held by another connection of this program")
            : QStringLiteral("Another workstation is saving product X1 at location 01");
    EXPECT_TRUE(prompt.contains(held)) << prompt.toStdString();
    EXPECT_TRUE(prompt.contains("Nothing was saved")) << prompt.toStdString();
    EXPECT_EQ(kept, QStringList({"X1", "10", "RECOUNT"}));
}

// An SQLite file that may not be written (immutable: root too is refused) opens the window
// for lookups, with a notice instead of its log line; the save is refused naming the file,
// and what the clerk typed stays.
TEST_P(AdjustPosting, AReadOnlyFileOpensForLookupsAndSavesNothing) {
    if (engine() != platform::db::Engine::SQLite) GTEST_SKIP() << "an SQLite file";
    const QString file = database().info().target;
    if (QProcess::execute("chattr", {"+i", file}) != 0)
        GTEST_SKIP() << "the immutable attribute cannot be set here";
    const int logBefore = int(logLines().size());
    // The host connection is opened anew after the file became immutable, so it meets a read-only
    // file from the start, as a program started on one would.
    m_host = std::make_unique<HostConnectionObject>(
        platform::db::Connection::open(database().info()), "CLERK1", "A", QString());
    gConnection = m_host.get();
    QStringList kept;
    inWindow([&] {
        enterCorrection("MAIN PHARMACY", "X1", "10", "", "RECOUNT");
        // Name and on-hand figure are noted before the save to show that lookups work on the
        // read-only file.
        kept = {text("txtProdName"), text("txtOnHand")};
        click("cmdOption_0");
        kept += {text("txtProdCode"), text("txtManualCount"), text("txtRemarks")};
    });
    // Undone before the first ASSERT. An early return would otherwise leave behind a file that
    // cannot be changed or deleted.
    QProcess::execute("chattr", {"-i", file});
    ASSERT_GE(boxes().size(), 2);
    EXPECT_EQ(boxes().first().prompt,
              QStringLiteral("The database file '%1' is read-only: products and counts can be "
                             "looked up and reports printed, but nothing can be saved.")
                  .arg(file));
    const QString refused = boxes().last().prompt;
    EXPECT_TRUE(refused.contains(QStringLiteral("The database file '%1' is read-only")
                                     .arg(QFileInfo(file).absoluteFilePath())))
        << refused.toStdString();
    EXPECT_TRUE(refused.contains("Nothing was saved.")) << refused.toStdString();
    EXPECT_EQ(kept, QStringList({"X1 CALIBRATION TABLET", "12", "X1", "10", "RECOUNT"}));
    EXPECT_TRUE(history("X1").isEmpty());
    EXPECT_EQ(stockRow("01", "X1").at("onhand").toDouble(), 12.0);
    // The number is the same as before the window opened, so neither the opening, the closing nor
    // the save added a log line.
    EXPECT_EQ(int(logLines().size()), logBefore);
}

// The disk holding the SQLite file fills up while the window is open: the save says so,
// nothing of it is in the file, and what the clerk typed stays.
TEST_P(AdjustPosting, AFullDiskSavesNothingAndKeepsWhatWasTyped) {
    if (engine() != platform::db::Engine::SQLite) GTEST_SKIP() << "an SQLite file";
    countwell::testing::SmallDisk disk(4 * 1024 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << disk.why().toStdString();
    // Moves what is still in the write-ahead log into the database file and empties the log. The
    // copy below takes the main file alone and would lack those changes.
    connection().execute("PRAGMA wal_checkpoint(TRUNCATE)");
    const QString file = disk.filePath("stock.sqlite");
    ASSERT_TRUE(QFile::copy(database().info().target, file));
    // Points the window at the copy on the small disk. The fixture's connection() stays with the
    // original file, which is why the results are read over a connection of their own at the end.
    m_host = std::make_unique<HostConnectionObject>(
        platform::db::Connection::open(platform::db::ConnectionInfo::sqlite(file)), "CLERK1", "A",
        QString());
    gConnection = m_host.get();
    QStringList kept;
    inWindow([&] {
        enterCorrection("MAIN PHARMACY", "X1", "10", "", "RECOUNT");
        // Filled after the entry, so that the window opens and the product is checked with room on
        // the disk and the save is what runs out of it.
        disk.fill(0);
        click("cmdOption_0");
        kept = {text("txtProdCode"), text("txtManualCount"), text("txtRemarks")};
    });
    // The pointer is cleared before the object it points to goes, and the connection is closed
    // before the file is opened again below.
    gConnection = nullptr;
    m_host.reset();
    // Gives the disk room again before the database is reopened, since opening it may need to
    // create files beside it.
    QFile::remove(disk.filePath("filler"));
    const QStringList said = prompts();
    EXPECT_TRUE(said.contains(QStringLiteral("The disk holding the database file '%1' is full. "
                                             "Nothing was saved. Make room on it, then try "
                                             "again.")
                                  .arg(file)))
        << said.join("\n").toStdString();
    EXPECT_FALSE(said.filter("Update successful").size()) << said.join("\n").toStdString();
    EXPECT_EQ(kept, QStringList({"X1", "10", "RECOUNT"}));
    // A fresh connection reads what is really in the file, not what the failed one may still have
    // held in memory.
    auto copy = platform::db::Connection::open(platform::db::ConnectionInfo::sqlite(file));
    EXPECT_EQ(copy->query("SELECT count(*) FROM tbInvAdjustment WHERE UserID = 'CLERK1'")
                  .field(0)
                  .toInt32(),
              0);
    EXPECT_EQ(copy->query("SELECT OnHand FROM tbInvent WHERE LocationID = '01' AND ItemID = 'X1'")
                  .field(0)
                  .toDouble(),
              12.0);
}

// Every write of the posting, failing in turn (the third is the stock card): on a server they
// travel together with the commit, and the ones before the failure must not stay.
TEST_P(AdjustPosting, FailureInAnyWriteLeavesNothingWritten) {
    const bool sqlite = engine() == platform::db::Engine::SQLite;
    // A PostgreSQL trigger needs a function to call. An SQLite trigger carries the RAISE in its
    // own body, so it needs nothing prepared.
    if (!sqlite)
        connection().executeScript(
            "CREATE FUNCTION inventory.cw_injected() RETURNS trigger LANGUAGE plpgsql"
            " AS $$BEGIN RAISE EXCEPTION 'injected failure'; END$$");
    // One pass per table the posting writes to. With a single write failing each time, the checks
    // below show that the other three were taken back with it.
    const struct {
        const char* table;
        const char* event;
    } writes[] = {{"tbInvAdjustment", "INSERT"},
                  {"tbInvent", "UPDATE"},
                  {"tbInvStockCard", "INSERT"},
                  {"tbInvUserLog", "INSERT"}};
    for (const auto& w : writes) {
        SCOPED_TRACE(w.table);
        // The boxes are not cleared between passes, so the count must grow. Otherwise the last box
        // could be the one from the pass before and hide a silent failure.
        const int boxesBefore = int(boxes().size());
        const int logBefore = int(logLines().size());
        const QString table = QStringLiteral("{Inventory.%1}").arg(w.table);
        QStringList kept;
        inWindow([&] {
            enterCorrection("MAIN PHARMACY", "X1", "10", "12312027", "COUNTED TWICE");
            // After the window opened: the log line of its opening must pass.
            connection().execute(
                sqlite ? QStringLiteral("CREATE TRIGGER cw_injected BEFORE %1 ON %2 BEGIN"
                                        " SELECT RAISE(ABORT, 'injected failure'); END")
                             .arg(w.event, table)
                       : QStringLiteral("CREATE TRIGGER cw_injected BEFORE %1 ON %2 FOR EACH ROW"
                                        " EXECUTE FUNCTION inventory.cw_injected()")
                             .arg(w.event, table));
            click("cmdOption_0");
            kept = {text("txtProdCode"), text("txtManualCount"), text("txtRemarks")};
            // Dropped inside the window because its closing writes to the log, which in the last
            // pass is the failing table. The next pass also needs the name free.
            connection().execute(sqlite
                                     ? QStringLiteral("DROP TRIGGER cw_injected")
                                     : QStringLiteral("DROP TRIGGER cw_injected ON %1").arg(table));
        });
        EXPECT_TRUE(history("X1").isEmpty());
        EXPECT_TRUE(counts("X1").isEmpty());
        const Row stock = stockRow("01", "X1");
        EXPECT_EQ(stock.at("onhand").toDouble(), 12.0);
        EXPECT_EQ(stock.at("expirydate").toDate(), dt(2026, 1, 31));
        EXPECT_TRUE(logLines().mid(logBefore).filter("Update Physical Count").isEmpty());
        ASSERT_GT(boxes().size(), boxesBefore);
        EXPECT_TRUE(boxes().last().prompt.contains("injected failure"))
            << boxes().last().prompt.toStdString();
        EXPECT_EQ(kept, QStringList({"X1", "10", "COUNTED TWICE"}));
    }
    // And the connection saves again.
    inWindow([&] {
        enterCorrection("MAIN PHARMACY", "X1", "10", "", "COUNTED TWICE");
        click("cmdOption_0");
    });
    EXPECT_EQ(history("X1").size(), 1);
    EXPECT_EQ(stockRow("01", "X1").at("onhand").toDouble(), 10.0);
}

// The posting is one call of the server's function, the first on a connection too.
TEST_P(AdjustPosting, APostingCostsOneRoundTripOnAServerFromTheFirstOn) {
    if (engine() == platform::db::Engine::SQLite) GTEST_SKIP() << "no server";
    platform::db::Connection& host = HostConnection::SQLConnection();
    // Calls the posting directly, without the window, so the trips counted are those of the
    // posting alone.
    counting::Adjustment a;
    a.locationCode = "01";
    a.itemCode = "X1";
    // The same date serves all three postings: a count dated equal to the last one is not older
    // than it, so it is not refused.
    a.countDate = dt(2025, 6, 1, 8);
    a.expiry = Value::null();
    a.countedQuantity = 10;
    a.userID = "CLERK1";
    a.justification = "RECOUNT";
    a.logLine = counting::postingLogLine("12", "10", "X1");
    // No attempt identifier is set, so the repeats are separate postings and leave three history
    // rows. The first pass would show an extra trip for preparing the call.
    for (int posting = 1; posting <= 3; ++posting) {
        const quint64 before = host.roundTripCount();
        ASSERT_EQ(counting::PostAdjustment(a), counting::PostingResult::Posted);
        EXPECT_EQ(host.roundTripCount() - before, 1u) << "posting " << posting;
    }
    EXPECT_EQ(history("X1").size(), 3);
    EXPECT_EQ(stockRow("01", "X1").at("onhand").toDouble(), 10.0);
    // All three lines say "From 12 to 10", although the balance was 10 from the second posting on:
    // the log text is the one the caller passed in.
    EXPECT_EQ(logLines().filter("Update Physical Count From 12 to 10 Product Code:X1").size(), 3);

    a.locationCode = "05"; // no stock row there: the lock finds none, the rollback follows
    const quint64 before = host.roundTripCount();
    EXPECT_EQ(counting::PostAdjustment(a), counting::PostingResult::NoStockRow);
    // A refusal must cost no more than a posting, so the missing stock row and the rollback are
    // dealt with within the same call.
    EXPECT_EQ(host.roundTripCount() - before, 1u);
}

// Two workstations post one product at once: the second to get the stock row is checked
// against what the first committed, under the lock.
TEST_P(AdjustPosting, SecondOfTwoWorkstationsIsCheckedUnderTheLock) {
    std::thread other;
    const DateTime otherCount = dt(2025, 6, 20, 10);
    inWindow([&] {
        enterCorrection("MAIN PHARMACY", "X1", "10", "", "RECOUNT");
        // 10 June is later than the last count of 31 March, so a check made before the lock would
        // let it pass. Once the other workstation commits 20 June it is too old, and a check under
        // the lock must refuse it.
        setTransDate(QDateTime(QDate(2025, 6, 10), QTime(9, 0)));
        // The other workstation holds the row and commits a later count once the posting
        // waits for it.
        PostingWaits posting(database());
        std::promise<void> holding;
        other = std::thread([&] {
            // As the owner: a workstation's login writes the stock row only by posting.
            auto c = platform::db::Connection::open(database().info());
            platform::db::Transaction tx(*c, /*writeLock=*/true);
            c->query("SELECT OnHand FROM {Inventory.tbInvent} WHERE LocationID = '01'"
                     " AND ItemID = 'X1' {forupdate}");
            // Signalled before the update, unlike a holder that has already changed the row: the
            // new count date is written once the posting waits.
            holding.set_value();
            EXPECT_TRUE(posting.wait());
            c->execute("UPDATE {Inventory.tbInvent} SET OnHand = 11, LastInventoryCount = ?"
                       " WHERE LocationID = '01' AND ItemID = 'X1'",
                       {otherCount});
            tx.commit();
        });
        holding.get_future().wait();
        click("cmdOption_0");
    });
    if (other.joinable()) other.join();
    if (HasFatalFailure() || IsSkipped()) return;
    EXPECT_TRUE(history("X1").isEmpty()) << prompts().join("\n").toStdString();
    // 11 is the other workstation's figure, so the refused count did not overwrite it.
    EXPECT_EQ(stockRow("01", "X1").at("onhand").toDouble(), 11.0);
    ASSERT_FALSE(boxes().isEmpty());
    EXPECT_TRUE(boxes().last().prompt.contains("06/20/2025 10:00:00 AM"))
        << boxes().last().prompt.toStdString();
    EXPECT_TRUE(boxes().last().prompt.contains("Nothing was saved"));
}

// A code or barcode of a product stocked at the location is one call, the first check too.
TEST_P(AdjustPosting, AProductCheckOfACodeCostsOneRoundTrip) {
    if (engine() == platform::db::Engine::SQLite) GTEST_SKIP() << "no server";
    platform::db::Connection& host = HostConnection::SQLConnection();
    // The code, the barcode of the same product and the code again: the fills must be the same for
    // all three, and the first check may cost no more than the last.
    for (const char* code : {"000123", "4800000001236", "000123"}) {
        const quint64 trips = host.roundTripCount();
        counting::ProductFills fills;
        ASSERT_TRUE(
            counting::CheckProduct(code, "MAIN PHARMACY", "01", lookup::chooseProduct, fills))
            << code;
        EXPECT_EQ(host.roundTripCount() - trips, 1u) << code;
        // Stops at a wrong number of fills before they are indexed. The places read below are the
        // code at 0, the name at 1 and the quantity on hand at 3.
        ASSERT_EQ(fills.size(), 6u);
        EXPECT_EQ(fills[0].text, "000123");
        EXPECT_EQ(fills[1].text, "AMOXICILLIN 500MG CAP");
        EXPECT_EQ(fills[3].text, "40");
    }
}

// A code that is no number is searched by name as the Product Search does, through its
// steps: each costs its one round trip, none more.
TEST_P(AdjustPosting, AProductCheckByNameCostsOneRoundTripPerStep) {
    if (engine() == platform::db::Engine::SQLite) GTEST_SKIP() << "no server";
    platform::db::Connection& host = HostConnection::SQLConnection();
    for (const char* code : {"4800000000017", "X1", "4800000000017"}) {
        const quint64 trips = host.roundTripCount();
        const quint64 statements = host.statementCount();
        counting::ProductFills fills;
        ASSERT_TRUE(
            counting::CheckProduct(code, "MAIN PHARMACY", "01", lookup::chooseProduct, fills))
            << code;
        // Trips and statements are compared by how much each grew. A statement that needed a
        // second trip, for instance to be prepared, would make the trips the larger number.
        EXPECT_EQ(host.roundTripCount() - trips, host.statementCount() - statements) << code;
        EXPECT_LE(host.roundTripCount() - trips, 4u) << code;
    }
}

// Two workstations saving counts of one product as fast as they can: every posting that
// says it was saved is in the history, on the stock card and in the log, and the stock row
// holds the last one saved.
TEST_P(AdjustPosting, TwoWorkstationsPostingOneProductKeepTheTrailInStep) {
    constexpr int kEach = 15;
    std::atomic<int> posted{0}, refused{0};
    // Each thread runs this with a connection of its own, so the two meet in the database as two
    // programs would, and not over a shared connection.
    const auto workstation = [&](double first) {
        HostConnectionObject host(database().openAnother(), "CLERK1", "A",
                                  database().workstationInfo().password);
        gConnection = &host;
        gUserID = "CLERK1";
        for (int i = 0; i < kEach; ++i) {
            counting::Adjustment a;
            a.locationCode = "01";
            a.itemCode = "X1";
            // Gives 100 to 114 on one thread and 200 to 214 on the other, so no two counts are
            // equal and the final balance points to one posting.
            a.countedQuantity = first + i;
            a.expiry = Value::null();
            a.userID = "CLERK1";
            a.justification = "RACE";
            // The old balance is not known here, so the log text has a question mark in its place,
            // which the pattern below looks for.
            a.logLine = counting::postingLogLine("?", QString::number(first + i), "X1");
            try {
                if (counting::PostAdjustment(a) == counting::PostingResult::Posted)
                    ++posted;
                else
                    ++refused;
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
            }
        }
        // Cleared before the local host object goes at the end of this function, so the pointer
        // does not outlive it.
        gConnection = nullptr;
    };
    std::thread one(workstation, 100.0), two(workstation, 200.0);
    one.join();
    two.join();
    // Two times 15 is 30. A posting that threw is in neither counter, so the sum would fall short.
    EXPECT_EQ(posted + refused, 2 * kEach);
    EXPECT_EQ(refused, 0) << "each is dated when it holds the lock, so none is older";
    // In the order of their numbers, the last row is the posting that came last, whose balance the
    // stock row must hold at the end.
    const QList<Row> h = rows("SELECT AdjustmentID, NewBalance FROM {Inventory.tbInvAdjustment}"
                              " WHERE Purpose = 'RACE' ORDER BY AdjustmentID");
    EXPECT_EQ(h.size(), posted.load());
    EXPECT_EQ(counts("X1").size(), posted.load());
    EXPECT_EQ(logLines()
                  .filter(QRegularExpression("Update Physical Count From \\? to \\d+ "
                                             "Product Code:X1"))
                  .size(),
              posted.load());
    ASSERT_FALSE(h.isEmpty());
    // Were the history and the stock row not written under one lock, the other workstation could
    // slip in between and leave a balance here that is not the last one in the history.
    EXPECT_EQ(stockRow("01", "X1").at("onhand").toDouble(), h.last().at("newbalance").toDouble());
}

// Runs the suite once per engine. Tests that need a server, or an SQLite file, skip themselves on
// the other engine.
INSTANTIATE_TEST_SUITE_P(Engines, AdjustPosting, countwell::testing::allEngines(),
                         countwell::testing::engineName);

} // namespace
} // namespace countwell::test
