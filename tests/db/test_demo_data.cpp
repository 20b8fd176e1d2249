/*
 * Reads the demo data back with SQL and holds it to the kit's demo constants and to the rules that
 * tie its tables together. The tests only read, through the connection the fixture gives them for
 * the engine under test. Several checks count the rows that break a rule and expect 0, so a
 * failure also tells how many there are. A change to the demo data has to keep these facts or
 * change them here as well.
 */
#include "db/Kit.h"
#include "tests/support/TestDatabases.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

namespace demo = countwell::kit::demo;
using platform::db::Parameters;
using platform::db::RecordSet;

// Does not override content(), so it runs on what EngineTest loads by default, which has to be the
// demo data.
class DemoData : public countwell::testing::EngineTest {
protected:
    // Takes the first field of the first row, so the statement must give a row. A count(*) does so
    // even when nothing matches: it gives 0.
    int count(const QString& sql, const Parameters& params = {}) {
        return connection().query(sql, params).field(0).toInt32();
    }
};

TEST_P(DemoData, AnchorFactsHold) {
    EXPECT_EQ(count("SELECT count(*) FROM {Inventory.tbInvMaster}"), demo::ProductCount);
    EXPECT_EQ(count("SELECT count(*) FROM {Inventory.tbInvLocation}"), demo::LocationCount);

    RecordSet item =
        connection().query("SELECT ItemID, ItemName FROM {Inventory.tbInvMaster} WHERE Barcode = ?",
                           {demo::ItemBarcode});
    // The fields below are read from the current row, so the test stops here unless the barcode
    // finds exactly one item.
    ASSERT_EQ(item.recordCount(), 1);
    EXPECT_EQ(item.field("ItemID").toText(), QString::fromLatin1(demo::ItemWithBarcode));
    EXPECT_EQ(item.field("ItemName").toText(), QStringLiteral("PARACETAMOL 500MG TABLET"));

    // The same item has a stock row in one location and none in the other. The pair gives a case
    // where the item exists but is not kept at the location asked for.
    const QString stockRow =
        "SELECT count(*) FROM {Inventory.tbInvent} WHERE ItemID = ? AND LocationID = ?";
    EXPECT_EQ(count(stockRow, {demo::ItemWithBarcode, demo::MainPharmacy}), 1);
    EXPECT_EQ(count(stockRow, {demo::ItemWithBarcode, demo::CentralSupply}), 0);
    EXPECT_EQ(count("SELECT count(*) FROM {Inventory.tbInvAdjustment} WHERE ItemID = ? AND "
                    "LocationID = ? AND Purpose = ?",
                    {demo::ItemWithBarcode, demo::MainPharmacy, "COUNTING ERROR LAST CYCLE"}),
              1);

    // A row that was never counted holds real nulls in both dates, not a zero date, so readers of
    // the stock rows have to cope with null.
    RecordSet uncounted =
        connection().query("SELECT LastInventoryCount, ExpiryDate FROM {Inventory.tbInvent} WHERE "
                           "ItemID = ? AND LocationID = ?",
                           {demo::UncountedItem, demo::CentralSupply});
    ASSERT_EQ(uncounted.recordCount(), 1);
    EXPECT_TRUE(uncounted.field("LastInventoryCount").isNull());
    EXPECT_TRUE(uncounted.field("ExpiryDate").isNull());

    // The item is found with status 1 in the master and in its stock row, so both tables agree on
    // it.
    EXPECT_EQ(count("SELECT count(*) FROM {Inventory.tbInvMaster} M JOIN {Inventory.tbInvent} A "
                    "ON A.ItemID = M.ItemID WHERE M.ItemID = ? AND M.ItemStatus = 1 AND "
                    "A.ItemStatus = 1 AND A.LocationID = ?",
                    {demo::InactiveItem, demo::MainPharmacy}),
              1);

    // Typed text is upper case everywhere in the system, so is what it stored.
    EXPECT_EQ(
        count("SELECT count(*) FROM {Inventory.tbInvMaster} WHERE ItemName <> upper(ItemName) "
              "OR ItemDesc <> upper(ItemDesc)"),
        0);
    // Repeats of a purpose do not raise a distinct count, so 3 is reached only when each of the
    // three texts occurs.
    EXPECT_EQ(
        count("SELECT count(DISTINCT Purpose) FROM {Inventory.tbInvAdjustment} WHERE Purpose IN "
              "('EXPIRED ITEMS REMOVED', 'DAMAGED IN STORAGE', 'COUNTING ERROR LAST CYCLE')"),
        3);
    // Exactly one adjustment has no purpose, stored as null. An empty text would not be counted
    // here.
    EXPECT_EQ(count("SELECT count(*) FROM {Inventory.tbInvAdjustment} WHERE Purpose IS NULL"), 1);
}

TEST_P(DemoData, DefaultUserIsAssignedToEveryLocation) {
    // The function and the constant are two sources of the same user and must not drift apart.
    const QString user = countwell::kit::defaultDemoUser();
    EXPECT_EQ(user, QString::fromLatin1(demo::DefaultUser));
    EXPECT_EQ(count("SELECT count(*) FROM {Inventory.tbInvUser} WHERE UserID = ?", {user}), 1);
    // Counts the locations that lack an assignment: one forgotten location gives 1. A location
    // added to the demo data needs its row for this user too.
    EXPECT_EQ(
        count("SELECT count(*) FROM {Inventory.tbInvLocation} L WHERE NOT EXISTS (SELECT 1 FROM "
              "{Inventory.tbInvUserLocation} U WHERE U.UserID = ? AND U.LocationID = L.LocationID)",
              {user}),
        0);
}

TEST_P(DemoData, BarcodesAreDistinctEan13Codes) {
    QSet<QString> seen;
    int rows = 0;
    // The row counter moves together with the record set, so it ends as the number of barcodes
    // read.
    for (RecordSet rs = connection().query(
             "SELECT Barcode FROM {Inventory.tbInvMaster} WHERE Barcode IS NOT NULL");
         !rs.eof(); rs.moveNext(), ++rows) {
        const QString code = rs.field("Barcode").toText();
        SCOPED_TRACE(code.toStdString());
        // The digits are read by position up to index 12, so a code of another length must end the
        // test first.
        ASSERT_EQ(code.size(), 13);
        // The first twelve digits weigh 1 and 3 in turn, starting with 1. For 1234567890128 the
        // sum is 1+6+3+12+5+18+7+24+9+0+1+6 = 92, and 10 - 2 gives the last digit, 8.
        int sum = 0;
        for (int i = 0; i < 12; ++i)
            sum += code.at(i).digitValue() * (i % 2 ? 3 : 1);
        // The outer remainder is for sums that end in 0: a sum of 90 gives 10 and then 0, which
        // fits one digit.
        EXPECT_EQ(code.at(12).digitValue(), (10 - sum % 10) % 10);
        seen.insert(code);
    }
    // Items may lack a barcode, but more than nine tenths must have one. The division is in
    // integers: 25 products would give a bound of 22.
    EXPECT_GT(rows, demo::ProductCount * 9 / 10);
    EXPECT_EQ(seen.size(), rows);
}

// The stock rows are what their movements add up to, and all but the documented one
// start with a delivery.
TEST_P(DemoData, StockRowsAgreeWithTheirStockCards) {
    // Compares each row with the balance of its newest movement, the higher StockCardID deciding
    // between movements of the same moment. A row without any movement counts as 0, so its OnHand
    // has to be 0 as well.
    EXPECT_EQ(
        count(
            "SELECT count(*) FROM {Inventory.tbInvent} A WHERE A.OnHand <> COALESCE(("
            "SELECT S.Balance FROM {Inventory.tbInvStockCard} S WHERE S.LocationID = A.LocationID "
            "AND S.ItemID = A.ItemID ORDER BY S.TransDate DESC, S.StockCardID DESC LIMIT 1), 0)"),
        0);
    // Matches on location and item together, so a delivery of the same item elsewhere does not
    // count. PU is the code that marks a delivery.
    RecordSet undelivered = connection().query(
        "SELECT ItemID, LocationID FROM {Inventory.tbInvent} A WHERE NOT EXISTS (SELECT 1 FROM "
        "{Inventory.tbInvStockCard} S WHERE S.LocationID = A.LocationID AND S.ItemID = A.ItemID "
        "AND "
        "S.SummaryCode = 'PU')");
    ASSERT_EQ(undelivered.recordCount(), 1);
    EXPECT_EQ(undelivered.field("ItemID").toText(), QString::fromLatin1(demo::UndeliveredItem));
    EXPECT_EQ(undelivered.field("LocationID").toText(), QString::fromLatin1(demo::Ward3));
    // Every counted row has its count in the history.
    EXPECT_EQ(
        count("SELECT count(*) FROM {Inventory.tbInvent} A WHERE A.LastInventoryCount IS NOT NULL "
              "AND NOT EXISTS (SELECT 1 FROM {Inventory.tbInvAdjustment} J WHERE J.LocationID = "
              "A.LocationID AND J.ItemID = A.ItemID AND J.TransDate = A.LastInventoryCount)"),
        0);
}

// Each user's log reads as sessions: an Open, then its Close, never the other way round.
TEST_P(DemoData, ActivityLogClosesEverySessionAfterItOpened) {
    // The order by user and then by date puts each user's lines together in time, which the loop
    // below depends on.
    RecordSet log = connection().query("SELECT UserID, Activity, LogDate FROM "
                                       "{Inventory.tbInvUserLog} ORDER BY UserID, LogDate");
    // An empty log would skip the loop and pass without a single check.
    ASSERT_FALSE(log.eof());
    QString user, expected;
    for (; !log.eof(); log.moveNext()) {
        // A new user starts afresh with Open, whatever the user before ended with.
        if (log.field("UserID").toText() != user) {
            user = log.field("UserID").toText();
            expected = "Open";
        }
        const QString activity = log.field("Activity").toText();
        EXPECT_TRUE(activity.startsWith(expected))
            << user.toStdString() << ": " << activity.toStdString();
        // The expected word flips after each line, so a user's lines must read Open, Close, Open
        // and so on. Two Opens in a row fail at the second.
        expected = expected == "Open" ? "Close" : "Open";
    }
}

// The tests above are only patterns until this line makes one run of each per engine, named by
// engineName.
INSTANTIATE_TEST_SUITE_P(Engines, DemoData, countwell::testing::allEngines(),
                         countwell::testing::engineName);

} // namespace
