/*
 * Checks how RecordSetModel puts a RecordSet into a Qt table model, on an SQLite table of 1000
 * rows made afresh for each test. setRecordSet shows a first page, and canFetchMore and fetchMore
 * then add rows a page at a time, as a Qt view asks for them while scrolling. The tests watch both
 * the model's row count and the record set's own count of fetched rows, since the two can differ.
 */
#include "TestDatabase.h"

#include "platform/db/RecordSetModel.h"

#include <QSignalSpy>

namespace platform::db::test {
namespace {

class RecordSetModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_db = TestDatabase::create(Engine::SQLite);
        Connection& c = m_db->connection();
        c.execute("CREATE TABLE tbItem (ItemID INTEGER PRIMARY KEY, ItemName TEXT, Price MONEY)");
        Transaction t(c);
        // Row 2 gets a null name for the empty cell check. Prices are scaled by 10000: 12500 is
        // 1.25 in row 1 and 25000 is 2.5 in row 2.
        for (int i = 1; i <= 1000; ++i)
            c.execute("INSERT INTO tbItem VALUES (?, ?, ?)",
                      {i, i == 2 ? Value::null() : Value(QStringLiteral("Item %1").arg(i)),
                       Currency::fromScaled(i * 12500)});
        t.commit();
    }
    Connection& conn() { return m_db->connection(); }

    std::unique_ptr<TestDatabase> m_db;
};

TEST_F(RecordSetModelTest, FetchesPageByPage) {
    RecordSet rs =
        conn().query("SELECT ItemID, ItemName AS \"Item Name\", Price FROM tbItem ORDER BY ItemID");
    RecordSetModel model;
    model.setRecordSet(rs);

    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Item Name");
    EXPECT_GT(model.rowCount(), 0);
    EXPECT_LE(model.rowCount(), 256);
    EXPECT_LE(rs.fetchedRowCount(), 256); // nothing read ahead of the page
    EXPECT_TRUE(model.canFetchMore({}));

    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    const int before = model.rowCount();
    model.fetchMore({});
    // A page must be announced as one insertion, not row by row.
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_GT(model.rowCount(), before);
    EXPECT_LE(model.rowCount(), before + 256);
    // Still short of 1000: fetching one more page must not read the rest of the result.
    EXPECT_LT(rs.fetchedRowCount(), 1000);

    while (model.canFetchMore({}))
        model.fetchMore({});
    EXPECT_EQ(model.rowCount(), 1000);
    EXPECT_EQ(model.data(model.index(999, 0)).toString(), "1000");

    // Rows already read elsewhere are still shown a page at a time.
    RecordSetModel again;
    again.setRecordSet(rs);
    EXPECT_EQ(again.rowCount(), 256);
    EXPECT_TRUE(again.canFetchMore({}));
}

TEST_F(RecordSetModelTest, CellsShowTheValuesTextAndNullAsEmpty) {
    RecordSetModel model;
    model.setRecordSet(conn().query(
        "SELECT ItemID, ItemName, Price FROM tbItem WHERE ItemID <= 2 ORDER BY ItemID"));
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), "Item 1");
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), "1.25");
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), "");
    EXPECT_EQ(model.text(1, 2), "2.5");
    EXPECT_EQ(model.data(model.index(0, 2), Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignRight | Qt::AlignVCenter));
    // Two rows fit in the first page, so nothing is left to fetch.
    EXPECT_FALSE(model.canFetchMore({}));

    // A closed record set empties the grid.
    model.setRecordSet(RecordSet());
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
}

} // namespace
} // namespace platform::db::test
