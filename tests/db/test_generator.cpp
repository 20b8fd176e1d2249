/*
 * Generates data of a chosen size into an empty database and then counts what arrived, on each
 * engine. The fixture asks for empty content because generate() makes the schema itself. One test
 * follows a valid request from its options through the reported steps to the stored rows and the
 * procedures. The other shows that an impossible request throws before any schema exists.
 */
#include "db/Kit.h"
#include "platform/value/Error.h"
#include "tests/support/TestDatabases.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

using countwell::testing::Content;
using platform::db::RecordSet;

class Generator : public countwell::testing::EngineTest {
protected:
    Content content() const override { return Content::Empty; }
    int count(const QString& sql) { return connection().query(sql).field(0).toInt32(); }
};

TEST_P(Generator, MakesTheSizesAskedForWithADeliveryPerStockRow) {
    // 600 items in 2 locations each make 1200 stock rows. Each of these needs a delivery, so 1200
    // of the 3000 stock card rows are spoken for and 1800 remain for other movements.
    countwell::kit::GeneratorOptions o;
    o.items = 600;
    o.locations = 4;
    o.locationsPerItem = 2;
    o.stockCardRows = 3000;
    QStringList steps;
    countwell::kit::generate(connection(), o, [&](const QString& s) { steps << s; });

    EXPECT_EQ(count("SELECT count(*) FROM {Inventory.tbInvMaster}"), 600);
    // A distinct count passes over nulls, so 600 means that every item has a barcode and no two
    // share one.
    EXPECT_EQ(count("SELECT count(DISTINCT Barcode) FROM {Inventory.tbInvMaster}"), 600);
    EXPECT_EQ(count("SELECT count(*) FROM {Inventory.tbInvLocation}"), 4);
    EXPECT_EQ(count("SELECT count(*) FROM {Inventory.tbInvent}"), 1200);
    EXPECT_EQ(count("SELECT count(*) FROM {Inventory.tbInvStockCard}"), 3000);
    EXPECT_EQ(count("SELECT count(*) FROM {Inventory.tbInvent} A WHERE NOT EXISTS (SELECT 1 FROM "
                    "{Inventory.tbInvStockCard} S WHERE S.LocationID = A.LocationID AND "
                    "S.ItemID = A.ItemID AND S.SummaryCode = 'PU')"),
              0);
    EXPECT_EQ(count("SELECT count(*) FROM {Inventory.tbInvUserLocation} WHERE UserID = 'DEMO'"), 4);
    EXPECT_TRUE(steps.contains(QStringLiteral("Stock card rows: 3000 of 3000")));

    // The procedures and indexes are there: the record loads as in the demo.
    RecordSet row = connection().query("SELECT ItemID, LocationID FROM {Inventory.tbInvent} "
                                       "ORDER BY ItemID DESC, LocationID LIMIT 1");
    // The row asked for is that of the last item. The codes are padded with zeros to seven digits,
    // so their order as text is also their order as numbers, and item 600 comes first when
    // descending.
    RecordSet rs = connection().callProcedure(
        "Inventory", "sp_Inv_SearchItem_In_Invent",
        {row.field("ItemID").toText(), row.field("LocationID").toText()});
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.field("ItemID").toText(), QStringLiteral("0000600"));
    EXPECT_FALSE(rs.field("Last DDate").isNull());
    EXPECT_FALSE(rs.field("StartDate").isNull());
    EXPECT_EQ(
        connection().callProcedure("Inventory", "sp_Inv_UserLocation", {"DEMO"}).recordCount(), 4);
}

TEST_P(Generator, RefusesImpossibleSizesBeforeWritingAnything) {
    countwell::kit::GeneratorOptions o;
    o.items = 10;
    o.locations = 2;
    o.locationsPerItem = 3;
    // Three different locations per item cannot be found among two.
    EXPECT_THROW(countwell::kit::generate(connection(), o), platform::Error);
    EXPECT_FALSE(countwell::kit::schemaExists(connection()));
}

INSTANTIATE_TEST_SUITE_P(Engines, Generator, countwell::testing::allEngines(),
                         countwell::testing::engineName);

} // namespace
