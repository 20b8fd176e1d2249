// A posted count leaves the very rows a correction saved in the window leaves.
#include "stocktake/CountCheck.h"
#include "stocktake/CountPosting.h"
#include "tests/adjust/AdjustFixture.h"

namespace countwell::test {
namespace {

using platform::Value;
using Status = stocktake::CheckedLine::Status;

// Posts the same correction twice on the same starting rows, first through the window and then as
// a count file, and compares what each adds. The marks separate the new rows from those already
// there.
class CountLikeWindow : public AdjustTest {
protected:
    struct Snapshot {
        QList<Row> history, card, log;
        Row stock;
    };
    // What a posting adds, without what differs by nature: row numbers, the server's clock,
    // the document number (the window's box is hidden and empty) and the window's opening
    // and closing lines.
    Snapshot added(const QString& item) {
        Snapshot s;
        // Row numbers above the mark pick out the new rows, and ordering by them makes the lists
        // compare in the order of writing.
        s.history =
            rows("SELECT LocationID, ItemID, TransDate, OldBalance, NewBalance,"
                 " AverageCost, UserID, ExpiryDate, Purpose FROM {Inventory.tbInvAdjustment}"
                 " WHERE AdjustmentID > ? ORDER BY AdjustmentID",
                 {last("tbInvAdjustment")});
        s.card = rows("SELECT LocationID, ItemID, TransDate, SummaryCode, ItemType, Quantity,"
                      " Balance, UserID, Consumption_Date FROM {Inventory.tbInvStockCard}"
                      " WHERE StockCardID > ? ORDER BY StockCardID",
                      {last("tbInvStockCard")});
        s.log = rows("SELECT UserID, AppName, Activity FROM {Inventory.tbInvUserLog}"
                     " WHERE LogID > ? AND Activity LIKE 'Update %' ORDER BY LogID",
                     {last("tbInvUserLog")});
        s.stock = stockRow("01", item);
        return s;
    }
    // Without a mark the answer is 0, so every row with a positive number counts as new.
    Value last(const char* table) { return m_marks.value(QString(table), Value(int32_t(0))); }
    // Has to run before the window opens. The marks then serve both postings, because undo()
    // removes the rows above them and leaves the marks alone. On an empty table COALESCE gives 0
    // where MAX would give null.
    void mark() {
        // The first entry spells out std::pair so the list's type can be deduced; the other two
        // are converted to it.
        for (const auto& [column, table] : {std::pair{"AdjustmentID", "tbInvAdjustment"},
                                            {"StockCardID", "tbInvStockCard"},
                                            {"LogID", "tbInvUserLog"}})
            m_marks[table] = connection()
                                 .query(QString("SELECT COALESCE(MAX(%1), 0) AS n FROM"
                                                " {Inventory.%2}")
                                            .arg(column, table))
                                 .field("n");
    }
    // Undoes the window's posting, so that the count is posted on the same rows.
    void undo(const QString& item, const Row& stockBefore) {
        connection().execute("DELETE FROM {Inventory.tbInvAdjustment} WHERE AdjustmentID > ?",
                             {last("tbInvAdjustment")});
        connection().execute("DELETE FROM {Inventory.tbInvStockCard} WHERE StockCardID > ?",
                             {last("tbInvStockCard")});
        connection().execute("DELETE FROM {Inventory.tbInvUserLog} WHERE LogID > ?",
                             {last("tbInvUserLog")});
        // Puts back the four stock columns from the row read before the window opened. If a
        // posting comes to change another column, it must be restored here too, or the count would
        // start from a different row.
        connection().execute("UPDATE {Inventory.tbInvent} SET OnHand = ?, ManualCount = ?,"
                             " LastInventoryCount = ?, ExpiryDate = ? WHERE LocationID = '01'"
                             " AND ItemID = ?",
                             {stockBefore.at("onhand"), stockBefore.at("manualcount"),
                              stockBefore.at("lastinventorycount"), stockBefore.at("expirydate"),
                              item});
    }
    QMap<QString, Value> m_marks;
};

TEST_P(CountLikeWindow, RowsEqualAWindowCorrections) {
    // item is the product whose stock row is compared, code is what gets typed or read from the
    // file, so a barcode can stand for the product. The two expiry fields hold one date in two
    // forms: 12312027 for the window's masked box, 12/31/2027 for the file.
    struct Case {
        const char* what;
        QString item, code, count, windowExpiry, fileExpiry, justification;
    };
    const std::vector<Case> cases = {
        {"a counted product with a new expiry", "X1", "X1", "10", "12312027", "12/31/2027",
         "COUNTED TWICE"},
        {"by barcode, never counted, no expiry, counted 0", "000123", "4800000001236", "0", "", "",
         "  LEADING BLANKS KEPT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Read before the window changes the row, since undo() needs these values.
        const Row before = stockRow("01", c.item);
        mark();
        inWindow([&] {
            enterCorrection("MAIN PHARMACY", c.code, c.count, c.windowExpiry, c.justification);
            click("cmdOption_0");
        });
        const Snapshot window = added(c.item);
        // Stops here if the window saved nothing, because the next line reads the first history
        // row.
        ASSERT_EQ(window.history.size(), 1);
        // The window dates the count when it saves, which may be a second after the box showed.
        const platform::DateTime when = window.history[0].at("transdate").toDate();
        ASSERT_EQ(window.log.size(), 1);
        // Comes after the window's rows are captured in the snapshot and before the count is
        // checked, so the check sees the original stock.
        undo(c.item, before);

        stocktake::CountRun run;
        run.locationCode = "01";
        run.userID = "CLERK1";
        run.documentNumber = "ST-7";
        run.countDate = when;
        // The fields are joined without quoting, so a case's justification must not contain a
        // comma.
        std::vector<stocktake::CheckedLine> lines = stocktake::checkCounts(
            stocktake::parseCountText("code,count,expiry,justification\n" + c.code + "," + c.count +
                                          "," + c.fileExpiry + "," + c.justification,
                                      "t.csv"),
            run);
        ASSERT_EQ(lines[0].status, Status::Good) << lines[0].reason.toStdString();
        EXPECT_EQ(stocktake::postCounts(lines, run).posted, 1);
        const Snapshot counted = added(c.item);
        EXPECT_EQ(counted.history, window.history);
        EXPECT_EQ(counted.card, window.card);
        EXPECT_EQ(counted.log, window.log);
        EXPECT_EQ(counted.stock, window.stock);
        // The document number is not among the columns added() reads, so it is checked apart, on
        // the adjustment here and on the stock card below.
        EXPECT_EQ(rows("SELECT TransNum FROM {Inventory.tbInvAdjustment} WHERE AdjustmentID > ?",
                       {last("tbInvAdjustment")})[0]
                      .at("transnum"),
                  Value("ST-7"));
        EXPECT_EQ(rows("SELECT RefNum FROM {Inventory.tbInvStockCard} WHERE StockCardID > ?",
                       {last("tbInvStockCard")})[0]
                      .at("refnum"),
                  Value("ST-7"));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, CountLikeWindow, countwell::testing::allEngines(),
                         countwell::testing::engineName);

} // namespace
} // namespace countwell::test
