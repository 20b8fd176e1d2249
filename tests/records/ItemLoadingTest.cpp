// clsItem loading through sp_Inv_SearchItem_In_Invent on the host connection, and the
// item master it creates on first read.
#include "db/Kit.h"
#include "platform/value/Conversions.h"
#include "platform/value/Error.h"
#include "tests/records/Checks.h"
#include "tests/records/ItemMembers.h"
#include "tests/records/RecordsFixture.h"

#include <gtest/gtest.h>

namespace countwell::test {
namespace {

using platform::Currency;
using platform::DateTime;
using platform::Error;
using platform::Value;
namespace demo = kit::demo;

// Checks how clsItem fills itself from a stock row, once for each database engine. A test shapes
// rows with exec or addProduct, calls LoadItem with a code and a location, then reads the members
// back. Members written by hand before a load act as markers: a marker that survives was not
// touched by the load or the reset. Tests that count take statements() before and after a call,
// which tells a load that asked the database from one answered by the code already held. Tests
// that read ItemMaster set ActiveConnection first, while LoadItem itself runs without it.
const QString Paracetamol = QString::fromLatin1(demo::ItemWithBarcode);
const QString Main = QString::fromLatin1(demo::MainPharmacy);

// Fixture for the item tests. The known row is not made by the set-up: a test that needs it calls
// makeKnownRow before loading.
class ItemLoading : public RecordsTest {
protected:
    // Gives 000001 at the main pharmacy a distinct value in every column it reads, and
    // the latest delivery.
    void makeKnownRow() {
        // Different values let a column stored in the wrong member show up as a mismatch.
        // fromScaled counts ten-thousandths, so 32500 is 3.25. The times of day, such as 17:00 on
        // the inventory count, show that a date keeps its time part.
        exec("UPDATE {Inventory.tbInvent} SET Markup_In = 1.5, Markup_Out = 2.5, NetAmount = ?,"
             " OnHand = 4, OnOrder = 5, SellingPriceIn = ?, SellingPriceOut = ?, ItemStatus = 2,"
             " MinStockLevel = 8, MaxStocklevel = 9, AveConsumption = 10.5,"
             " LastInventoryCount = ?, ExpiryDate = ?, POMonthsToDeliver = 11,"
             " MinimumOrAverage = 1, StartDate = ?, EndDate = ?, IsFloor = 0, IsCeiling = 1,"
             " Floor = 12, Ceiling = 13, IsADSStock = 1, ADSStock = 14, TransCode = 'PU'"
             " WHERE ItemID = ? AND LocationID = ?",
             {Currency::fromScaled(32500), Currency::fromScaled(67500), Currency::fromScaled(77500),
              DateTime::fromParts(2025, 3, 31, 17, 0), DateTime::fromParts(2026, 1, 15),
              DateTime::fromParts(2024, 7, 1), DateTime::fromParts(2025, 6, 30, 12, 0), Paracetamol,
              Main});
        // The unit row supplies the text expected in UOMDescription; the master row below points
        // to it through 901.
        exec("INSERT INTO {Inventory.tbInvUnitOfMeasure} (UnitOfMeasureID, UnitOfMeasure)"
             " VALUES (901, 'BOX OF 24')");
        // These members come from the item's master row, which is keyed by the item alone and not
        // by location. clsItem takes GLCode from NewGLCode here, while clsItemMaster reads the
        // column named GLCode.
        exec("UPDATE {Inventory.tbInvMaster} SET AverageCost = ?, NewGLCode = 'GL-NEW',"
             " ListCost = 16.25, UnitOfMeasureID = 901, Packing = 24, WithVAT = 1"
             " WHERE ItemID = ?",
             {Currency::fromScaled(155000), Paracetamol});
        // A 'PU' stock card entry counts as a delivery. This one has to be the latest at the
        // location, because its date and its quantity of 17 are expected back as LastDeliveryDate
        // and LastDeliveryQty.
        exec("INSERT INTO {Inventory.tbInvStockCard} (LocationID, ItemID, TransDate, SummaryCode,"
             " Quantity) VALUES (?, ?, ?, 'PU', 17)",
             {Main, Paracetamol, DateTime::fromParts(2025, 7, 1, 8, 0)});
    }
};

// Loads the known row into a fresh record and compares member by member, so a failure names the
// member that went wrong.
TEST_P(ItemLoading, StoresEachColumnInItsMember) {
    makeKnownRow();
    clsItem item;
    ASSERT_TRUE(item.LoadItem(Paracetamol, Main));
    // Expected values are written in the member's own type: MinStockLevel was set to 8 but is
    // compared with 8.0, and Packing with int16_t(24), since an equal number of another type does
    // not match.
    expectAll({
        {"ItemID", item.ItemID(), Paracetamol},
        {"MarkupIn", item.MarkupIn(), 1.5},
        {"MarkupOut", item.MarkupOut(), 2.5},
        {"NetAmount", item.NetAmount(), Currency::fromScaled(32500)},
        {"OnHand", item.OnHand(), 4.0},
        {"OnOrder", item.OnOrder(), 5.0},
        {"SellingPriceIn", item.SellingPriceIn(), Currency::fromScaled(67500)},
        {"SellingPriceOut", item.SellingPriceOut(), Currency::fromScaled(77500)},
        {"ItemStatus", item.ItemStatus(), int16_t(2)},
        {"AverageCost", item.AverageCost(), Currency::fromScaled(155000)},
        {"MinimumStockLevel", item.MinimumStockLevel(), 8.0},
        {"MaximumStockLevel", item.MaximumStockLevel(), 9.0},
        {"AveConsumption", item.AveConsumption(), 10.5},
        {"LastInventoryCount", item.LastInventoryCount(), DateTime::fromParts(2025, 3, 31, 17, 0)},
        {"ExpiryDate", item.ExpiryDate(), DateTime::fromParts(2026, 1, 15)},
        {"GLCode", item.GLCode(), "GL-NEW"},
        {"POMonthsToDeliver", item.POMonthsToDeliver(), 11.0},
        {"MinimumOrAverageConsumption", item.MinimumOrAverageConsumption(), true},
        // Text members hold the date's ordinary text form.
        {"StartDate", item.StartDate(),
         platform::formatGeneralDate(DateTime::fromParts(2024, 7, 1))},
        {"EndDate", item.EndDate(),
         platform::formatGeneralDate(DateTime::fromParts(2025, 6, 30, 12, 0))},
        {"ListCost", item.ListCost(), 16.25},
        {"UOM", item.UOM(), int16_t(901)},
        {"UOMDescription", item.UOMDescription(), "BOX OF 24"},
        {"LastDeliveryDate", item.LastDeliveryDate(), DateTime::fromParts(2025, 7, 1, 8, 0)},
        {"LastDeliveryQty", item.LastDeliveryQty(), 17.0},
        {"Packing", item.Packing(), int16_t(24)},
        {"IsFloor", item.IsFloor(), false},
        {"IsCeiling", item.IsCeiling(), true},
        {"Floor", item.Floor(), 12.0},
        {"Ceiling", item.Ceiling(), 13.0},
        {"IsADSStock", item.IsADSStock(), true},
        {"ADSStock", item.ADSStock(), 14.0},
        {"TransCode", item.TransCode(), "PU"},
        {"WithVAT", item.WithVAT(), true},
    });
}

// Nulls in these columns must load as zero, empty text, false or the zero date instead of raising
// an error. Packing is left out because a null there does stop the load.
TEST_P(ItemLoading, NullColumnsLoadTheirDefaults) {
    // Columns not named here keep their values and are not compared below.
    exec("UPDATE {Inventory.tbInvent} SET Markup_In = NULL, Markup_Out = NULL, NetAmount = NULL,"
         " OnHand = NULL, OnOrder = NULL, SellingPriceIn = NULL, SellingPriceOut = NULL,"
         " ItemStatus = NULL, MinStockLevel = NULL, MaxStocklevel = NULL, AveConsumption = NULL,"
         " LastInventoryCount = NULL, ExpiryDate = NULL, POMonthsToDeliver = NULL,"
         " TransCode = NULL WHERE ItemID = ? AND LocationID = ?",
         {Paracetamol, Main});
    // An unknown unit of measure leaves its name null.
    exec("UPDATE {Inventory.tbInvMaster} SET AverageCost = NULL, NewGLCode = NULL, WithVAT = NULL,"
         " UnitOfMeasureID = 999 WHERE ItemID = ?",
         {Paracetamol});
    // The record is first filled with other values. A new record could already hold the defaults,
    // and the test would then pass even if the load stored nothing.
    clsItem item;
    for (const auto& m : itemMembers())
        m.write(item);
    ASSERT_TRUE(item.LoadItem(Paracetamol, Main));
    // Two zeros are needed because the type takes part in the comparison: a double for quantities
    // and markups, a Currency for amounts of money.
    const Value zero = 0.0;
    const Value noMoney = Currency();
    expectAll({
        {"MarkupIn", item.MarkupIn(), zero},
        {"MarkupOut", item.MarkupOut(), zero},
        {"NetAmount", item.NetAmount(), noMoney},
        {"OnHand", item.OnHand(), zero},
        {"OnOrder", item.OnOrder(), zero},
        {"SellingPriceIn", item.SellingPriceIn(), noMoney},
        {"SellingPriceOut", item.SellingPriceOut(), noMoney},
        {"ItemStatus", item.ItemStatus(), int16_t(0)},
        {"AverageCost", item.AverageCost(), noMoney},
        {"MinimumStockLevel", item.MinimumStockLevel(), zero},
        {"MaximumStockLevel", item.MaximumStockLevel(), zero},
        {"AveConsumption", item.AveConsumption(), zero},
        {"LastInventoryCount", item.LastInventoryCount(), DateTime()},
        {"ExpiryDate", item.ExpiryDate(), DateTime()},
        {"GLCode", item.GLCode(), QString()},
        {"POMonthsToDeliver", item.POMonthsToDeliver(), zero},
        {"UOMDescription", item.UOMDescription(), QString()},
        {"TransCode", item.TransCode(), QString()},
        {"WithVAT", item.WithVAT(), false},
    });
}

// A column whose null or size the record cannot take stops the load with the platform's
// error; what was stored before it stays, the rest keeps its old values.
struct BadColumn {
    const char* name;
    // Takes the item code as its one parameter.
    const char* update;
    // Number the thrown Error must carry.
    int32_t error;
};

// Loads a row that fails at Packing and checks both sides of that column: what was stored before
// it and what was left alone after it.
TEST_P(ItemLoading, BadPackingStopsTheLoadAfterTheColumnsBeforeIt) {
    // The largest 16-bit signed value is 32767, so 40000 fits the database column but not the
    // member. A null fails at the same column with a different error number.
    const BadColumn cases[] = {
        {"null Packing", "UPDATE {Inventory.tbInvMaster} SET Packing = NULL WHERE ItemID = ?",
         Error::InvalidUseOfNull},
        {"Packing beyond 16 bits",
         "UPDATE {Inventory.tbInvMaster} SET Packing = 40000 WHERE ItemID = ?", Error::Overflow},
    };
    // One call serves both cases, since each case changes nothing but Packing and overwrites what
    // the case before it left there.
    makeKnownRow();
    for (const BadColumn& c : cases) {
        SCOPED_TRACE(c.name);
        exec(c.update, {Paracetamol});
        clsItem item;
        // Gives each member a value that differs from the row, so that untouched members can be
        // recognised: Floor is written as 2.5 here while the row holds 12, and IsFloor as true
        // while the row holds 0.
        for (const auto& m : itemMembers())
            m.write(item);
        try {
            item.LoadItem(Paracetamol, Main);
            // Records the failure without leaving the loop, so the checks below and the next case
            // still run.
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), c.error);
        }
        // LastDeliveryQty, column 26, has the row's 17, while Packing, column 27, still has the 12
        // written by hand. The load therefore stores column by column and does not roll back.
        expectAll({
            {"ItemID (column 2)", item.ItemID(), Paracetamol},
            {"OnHand (column 6)", item.OnHand(), 4.0},
            {"LastDeliveryQty (column 26)", item.LastDeliveryQty(), 17.0},
            {"Packing (column 27)", item.Packing(), int16_t(12)},
            {"IsFloor (column 28)", item.IsFloor(), true},
            {"Floor (column 30)", item.Floor(), 2.5},
        });
        // The record already holds the row's code: the same code asks nothing again.
        const quint64 before = statements();
        EXPECT_TRUE(item.LoadItem(Paracetamol, Main));
        EXPECT_EQ(statements(), before);
    }
}

// A product never delivered at the location still loads: the procedure gives the zero
// date and 0 for its last delivery.
TEST_P(ItemLoading, NeverDeliveredStockRowLoads) {
    clsItem item;
    // A marker: the 0 expected below can then only come from the load.
    item.setLastDeliveryQty(99);
    EXPECT_TRUE(item.LoadItem(QString::fromLatin1(demo::UndeliveredItem),
                              QString::fromLatin1(demo::Ward3)));
    EXPECT_EQ(item.ItemID(), demo::UndeliveredItem);
    EXPECT_EQ(item.LastDeliveryQty(), 0.0);
    EXPECT_TRUE(item.LastDeliveryDate().isZero());
}

// The held code alone decides whether a load asks the database. Asking for the same code at
// another location returns true and leaves the record with the first location's figures.
TEST_P(ItemLoading, SameCodeCostsNoQueryWhateverTheLocation) {
    clsItem item;
    ASSERT_TRUE(item.LoadItem(Paracetamol, Main));
    const double onHand = item.OnHand();
    // A value no reload would produce. If the row were read again, -1 would be replaced by the
    // stored level.
    item.setMaximumStockLevel(-1);
    const quint64 before = statements();
    EXPECT_TRUE(item.LoadItem(Paracetamol, QString::fromLatin1(demo::OrPharmacy)));
    EXPECT_EQ(statements(), before);
    EXPECT_EQ(item.OnHand(), onHand);
    EXPECT_EQ(item.MaximumStockLevel(), -1.0);
}

// Codes are compared character by character: neither case nor a leading blank is ignored.
TEST_P(ItemLoading, CodesCompareExactlyAndLoadAsStored) {
    addProduct(QStringLiteral("MED-A"), Main, QStringLiteral("TEST PRODUCT A"));
    addProduct(QStringLiteral(" 000001"), Main, QStringLiteral("LEADING BLANK"));
    clsItem item;
    ASSERT_TRUE(item.LoadItem(QStringLiteral("MED-A"), Main));
    // Another case is another code: asked again, and the engines know no "med-a".
    const quint64 before = statements();
    EXPECT_FALSE(item.LoadItem(QStringLiteral("med-a"), Main));
    // Exactly one more statement shows that the lookup went to the database and was not answered
    // from the held "MED-A". Finding no row, it also empties ItemID.
    EXPECT_EQ(statements(), before + 1);
    EXPECT_EQ(item.ItemID(), QString());
    // The blank goes to the procedure as typed.
    ASSERT_TRUE(item.LoadItem(QStringLiteral(" 000001"), Main));
    EXPECT_EQ(item.ItemID(), " 000001");
    // The quantity comes from the row added for the code with the blank.
    EXPECT_EQ(item.OnHand(), 21.0);
}

// A code without a stock row at the location gives false and a reset that covers just part of the
// record.
TEST_P(ItemLoading, NoStockRowResetsAndReportsFalse) {
    clsItem item;
    // A different item is loaded first. Had the record held the code asked for below, that call
    // would return true without a query.
    ASSERT_TRUE(item.LoadItem(QString::fromLatin1(demo::UncountedItem),
                              QString::fromLatin1(demo::CentralSupply)));
    // Three markers show how far the reset reaches: OnHand goes back to 0, while MaximumStockLevel
    // and GLCode keep 55 and "KEPT".
    item.setMaximumStockLevel(55);
    item.setGLCode(QStringLiteral("KEPT"));
    item.setOnHand(3);
    // Central supply keeps no medicines.
    EXPECT_FALSE(item.LoadItem(Paracetamol, QString::fromLatin1(demo::CentralSupply)));
    EXPECT_EQ(item.ItemID(), QString());
    EXPECT_EQ(item.OnHand(), 0.0);
    EXPECT_EQ(item.MaximumStockLevel(), 55.0);
    EXPECT_EQ(item.GLCode(), "KEPT");
}

// A code of blanks alone is a request to clear the record: it returns true, unlike a code that is
// not found, and costs no statement.
TEST_P(ItemLoading, BlankCodeResetsWithoutQuery) {
    clsItem item;
    item.setActiveConnection(&hostConnection());
    ASSERT_TRUE(item.LoadItem(Paracetamol, Main));
    // Kept so that the master read after the reset can be compared with this one.
    const auto master = item.ItemMaster();
    const quint64 before = statements();
    EXPECT_TRUE(item.LoadItem(QStringLiteral("  "), Main));
    EXPECT_EQ(statements(), before);
    EXPECT_EQ(item.ItemID(), QString());
    EXPECT_EQ(item.OnHand(), 0.0);
    EXPECT_NE(item.ItemMaster(), master); // given up: a new one was made
}

TEST_P(ItemLoading, SeveralRowsLoadTheFirst) {
    // Two stock rows for one item and location, which only a damaged database holds.
    exec("DROP INDEX {Inventory.ixInvent_Location_Item}");
    // The copy differs by 1000 in OnHand, which makes it possible to tell which of the two rows
    // was loaded.
    exec("INSERT INTO {Inventory.tbInvent} (LocationID, ItemID, OnHand, MinimumOrAverage,"
         " StartDate, EndDate) SELECT LocationID, ItemID, OnHand + 1000, MinimumOrAverage,"
         " StartDate, EndDate FROM {Inventory.tbInvent} WHERE ItemID = ? AND LocationID = ?",
         {Paracetamol, Main});
    // The order of two equal keys is up to the engine, so the test asks the procedure directly and
    // takes its first row as the expected one instead of assuming it is the original.
    platform::db::RecordSet rows = connection().callProcedure(
        QStringLiteral("Inventory"), QStringLiteral("sp_Inv_SearchItem_In_Invent"),
        {Paracetamol, Main});
    // Confirms the duplicate is really returned; with a single row the comparison below would
    // prove nothing.
    ASSERT_EQ(rows.recordCount(), 2);
    rows.moveFirst();
    const double first = rows.field("OnHand").toDouble();

    clsItem item;
    ASSERT_TRUE(item.LoadItem(Paracetamol, Main));
    EXPECT_EQ(item.OnHand(), first);
}

// Follows one master through its life: made at the first read, kept while the code is merely
// written or loaded again, replaced once another code is loaded.
TEST_P(ItemLoading, ItemMasterIsLoadedOnceWithTheCodeOfTheFirstRead) {
    clsItem item;
    item.setActiveConnection(&hostConnection());
    item.setItemID(QStringLiteral("000002")); // written, not loaded
    // The first read costs one statement, which loads the master for "000002". The later reads
    // must leave the count at before + 1.
    const quint64 before = statements();
    const auto master = item.ItemMaster();
    EXPECT_EQ(statements(), before + 1);
    EXPECT_EQ(master->ItemID(), "000002");
    // Writing a new code does not renew the master, so from here the item says 000001 and its
    // master still says 000002.
    item.setItemID(Paracetamol);
    EXPECT_EQ(item.ItemMaster(), master);
    EXPECT_EQ(statements(), before + 1);

    // The code the record holds keeps it; another code gives it up, and whoever took
    // it may go on using it.
    ASSERT_TRUE(item.LoadItem(Paracetamol, Main));
    EXPECT_EQ(item.ItemMaster(), master);
    ASSERT_TRUE(item.LoadItem(QString::fromLatin1(demo::UncountedItem),
                              QString::fromLatin1(demo::CentralSupply)));
    // The new master is loaded with the code now held, as its name shows, while the old one still
    // answers with 000002.
    const auto next = item.ItemMaster();
    EXPECT_NE(next, master);
    EXPECT_EQ(next->ItemName(), "GAUZE PAD 4X4 STERILE");
    EXPECT_EQ(master->ItemID(), "000002");
    EXPECT_TRUE(Box::shown().isEmpty());
}

TEST_P(ItemLoading, LoadRunsOnTheHostConnectionNotTheRecordsOwn) {
    clsItem item;
    QObject notAConnection;
    // The setter refuses an object that is not a connection by throwing. The load after it
    // succeeds all the same, since it does not use this property.
    EXPECT_THROW(item.setActiveConnection(&notAConnection), Error);
    ASSERT_TRUE(item.LoadItem(Paracetamol, Main));
    // Taking away the host connection makes the next load fail with ObjectNotSet, which shows
    // where LoadItem gets its connection.
    gConnection = nullptr;
    try {
        // The code must differ from the held one, otherwise the call would return true before it
        // needed a connection.
        item.LoadItem(QStringLiteral("000002"), Main);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), Error::ObjectNotSet);
    }
}

// Runs each test above once per engine and puts the engine's name into the test's name.
INSTANTIATE_TEST_SUITE_P(Engines, ItemLoading, countwell::testing::allEngines(),
                         countwell::testing::engineName);

} // namespace
} // namespace countwell::test
