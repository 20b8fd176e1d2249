// clsItemMaster loading from tbInvMaster through its own ActiveConnection.
#include "db/Kit.h"
#include "platform/value/Error.h"
#include "tests/records/Checks.h"
#include "tests/records/ItemMembers.h"
#include "tests/records/RecordsFixture.h"

#include <gtest/gtest.h>

namespace countwell::test {
namespace {

using platform::Currency;
using platform::Error;
using platform::Value;

// Checks how clsItemMaster fills itself from its table, once for each database engine. The fixture
// gives the record a connection, then a test shapes the row, calls LoadItem with a code and reads
// the members back. Unlike clsItem, which lets an error reach its caller, this record shows a
// message and returns false, so the tests look at Box::shown() as well as at the result. As with
// clsItem, asking for the code in ItemID returns true without a statement, which is why many tests
// load a second code to force a query.
const QString Paracetamol = QString::fromLatin1(kit::demo::ItemWithBarcode);

// Fixture that holds the record under test, already connected when a test body starts.
class ItemMasterLoading : public RecordsTest {
protected:
    // The base set-up has to come first, because it prepares the database that hostConnection()
    // belongs to.
    void SetUp() override {
        RecordsTest::SetUp();
        // A skip or fatal failure in the base set-up returns from that function only, so it must
        // be checked here before the connection is used.
        if (IsSkipped() || HasFatalFailure()) return;
        master.setActiveConnection(&hostConnection());
    }
    // A new one for each test, since the framework builds a new fixture object every time.
    clsItemMaster master;
};

// Markups are rounded to five decimals on loading: 1.2345678 becomes 1.23457 and 2.3456789 becomes
// 2.34568. DownTime gets the same 1.2345678 and must keep all its digits.
TEST_P(ItemMasterLoading, StoresEachColumnRoundingMarkupsAndListCost) {
    // Some members are named differently from their columns: OralInject is read into
    // EndorseMedicine, IsSeniorDiscounted into SeniorCitizenDiscount and ItemCategory into
    // Category.
    exec("UPDATE {Inventory.tbInvMaster} SET ItemName = 'NAME', ItemDesc = 'DESC',"
         " MarkupIn = 1.2345678, MarkupOut = 2.3456789, DownTime = 1.2345678, ListCost = 3.25,"
         " Freight = 4.5, SalesTax = 5.5, ItemStatus = 1, Packing = 24, VAT = 12,"
         " Barcode = '4800000000017', OralInject = 'ORAL', AverageCost = 6.75,"
         " IsSeniorDiscounted = 1, WithLotNumber = 1, MedicareType = 'MT',"
         " MedicareCategory = 'MC', GLCode = 'GL', ItemCategory = 'CAT', BrandName = 'BRAND'"
         " WHERE ItemID = ?",
         {Paracetamol});
    ASSERT_TRUE(master.LoadItem(Paracetamol));
    expectAll({
        {"ItemID", master.ItemID(), Paracetamol},
        {"ItemName", master.ItemName(), "NAME"},
        {"ItemDesc", master.ItemDesc(), "DESC"},
        {"MarkupIn", master.MarkupIn(), 1.23457},
        {"MarkupOut", master.MarkupOut(), 2.34568},
        {"DownTime", master.DownTime(), 1.2345678},
        {"ListCost", master.ListCost(), 3.25},
        {"Freight", master.Freight(), 4.5},
        {"SalesTax", master.SalesTax(), 5.5},
        {"ItemStatus", master.ItemStatus(), int16_t(1)},
        {"Packing", master.Packing(), int16_t(24)},
        {"VAT", master.VAT(), int16_t(12)},
        {"barcode", master.barcode(), "4800000000017"},
        {"EndorseMedicine", master.EndorseMedicine(), "ORAL"},
        {"AverageCost", master.AverageCost(), Currency::fromScaled(67500)},
        {"SeniorCitizenDiscount", master.SeniorCitizenDiscount(), true},
        {"WithLotNumber", master.WithLotNumber(), true},
        {"MedicareType", master.MedicareType(), "MT"},
        {"MedicareCategory", master.MedicareCategory(), "MC"},
        {"GLCode", master.GLCode(), "GL"},
        {"Category", master.Category(), "CAT"},
        {"BrandName", master.BrandName(), "BRAND"},
    });
    EXPECT_TRUE(Box::shown().isEmpty());
}

// Nulls load as zero, false or empty text, with two exceptions: barcode becomes "0" and
// EndorseMedicine becomes "X". A null Packing is accepted here, although it stops a clsItem load.
TEST_P(ItemMasterLoading, NullColumnsLoadTheirDefaults) {
    exec("UPDATE {Inventory.tbInvMaster} SET ItemName = NULL, ItemDesc = NULL, MarkupIn = NULL,"
         " MarkupOut = NULL, DownTime = NULL, ListCost = NULL, Freight = NULL, SalesTax = NULL,"
         " ItemStatus = NULL, Packing = NULL, VAT = NULL, Barcode = NULL, OralInject = NULL,"
         " AverageCost = NULL, IsSeniorDiscounted = NULL, WithLotNumber = NULL,"
         " MedicareType = NULL, MedicareCategory = NULL, GLCode = NULL, ItemCategory = NULL,"
         " BrandName = NULL WHERE ItemID = ?",
         {Paracetamol});
    // Filling the members first makes sure the defaults come from the load. It also sets VIP and
    // SubClass, which must still hold these values afterwards.
    for (const auto& m : itemMasterMembers())
        m.write(master);
    ASSERT_TRUE(master.LoadItem(Paracetamol));
    const Value zero = 0.0;
    const Value noText = QString();
    expectAll({
        {"ItemName", master.ItemName(), noText},
        {"ItemDesc", master.ItemDesc(), noText},
        {"MarkupIn", master.MarkupIn(), zero},
        {"MarkupOut", master.MarkupOut(), zero},
        {"DownTime", master.DownTime(), zero},
        {"ListCost", master.ListCost(), zero},
        {"Freight", master.Freight(), zero},
        {"SalesTax", master.SalesTax(), zero},
        {"ItemStatus", master.ItemStatus(), int16_t(0)},
        {"Packing", master.Packing(), int16_t(0)},
        {"VAT", master.VAT(), int16_t(0)},
        {"barcode", master.barcode(), "0"},
        {"EndorseMedicine", master.EndorseMedicine(), "X"},
        {"AverageCost", master.AverageCost(), Currency()},
        {"SeniorCitizenDiscount", master.SeniorCitizenDiscount(), false},
        {"WithLotNumber", master.WithLotNumber(), false},
        {"MedicareType", master.MedicareType(), noText},
        {"MedicareCategory", master.MedicareCategory(), noText},
        {"GLCode", master.GLCode(), noText},
        {"Category", master.Category(), noText},
        {"BrandName", master.BrandName(), noText},
        // Outside the loaded columns: no reset before a load.
        {"VIP", master.VIP(), true},
        {"SubClass", master.SubClass(), "written"},
    });
}

// The code asked for is compared with ItemID, case included, and a match leaves the record as it
// is.
TEST_P(ItemMasterLoading, HeldCodeCostsNoQueryAndCaseCounts) {
    ASSERT_TRUE(master.LoadItem(Paracetamol));
    // A marker: a second read of the row would put the stored name back.
    master.setItemName(QStringLiteral("CHANGED BY HAND"));
    quint64 before = statements();
    EXPECT_TRUE(master.LoadItem(Paracetamol));
    EXPECT_EQ(statements(), before);
    EXPECT_EQ(master.ItemName(), "CHANGED BY HAND");

    addProduct(QStringLiteral("MED-A"), QString::fromLatin1(kit::demo::MainPharmacy),
               QStringLiteral("TEST PRODUCT A"));
    // Writing ItemID changes the held code without loading. "med-a" and "MED-A" differ in case
    // alone, so the query that follows shows that case counts.
    master.setItemID(QStringLiteral("med-a"));
    before = statements();
    EXPECT_TRUE(master.LoadItem(QStringLiteral("MED-A")));
    EXPECT_EQ(statements(), before + 1);
    EXPECT_EQ(master.ItemName(), "TEST PRODUCT A");
}

// Changes the table between two loads of the same record, so column positions remembered from the
// first would be wrong for the second.
TEST_P(ItemMasterLoading, ColumnsThatMoveAreStillReadByTheirNames) {
    // A server keeps the shape it planned the statement for; the file engine plans again.
    if (engine() != platform::db::Engine::SQLite) GTEST_SKIP() << "SQLite re-plans only";
    addProduct(QStringLiteral("MED-A"), QString::fromLatin1(kit::demo::MainPharmacy),
               QStringLiteral("TEST PRODUCT A"));
    // Gives the second product values of its own, which a read from a neighbouring column would
    // not return.
    exec("UPDATE {Inventory.tbInvMaster} SET BrandName = 'BRAND A', MarkupIn = 1.5"
         " WHERE ItemID = 'MED-A'");
    // Runs the statement once with the old column order, before the table changes.
    ASSERT_TRUE(master.LoadItem(Paracetamol));
    // Every column after ItemDesc moves one place to the left.
    exec("ALTER TABLE {Inventory.tbInvMaster} DROP COLUMN GenericID");
    // Another code is needed here, since the held one would be answered without reading the
    // changed table.
    ASSERT_TRUE(master.LoadItem(QStringLiteral("MED-A")));
    EXPECT_EQ(master.ItemName(), "TEST PRODUCT A");
    EXPECT_EQ(master.BrandName(), "BRAND A");
    EXPECT_EQ(master.MarkupIn(), 1.5);
    EXPECT_TRUE(Box::shown().isEmpty());
}

// A code that is not found gives false and resets the record, but shows no message: a missing item
// is not treated as a failure.
TEST_P(ItemMasterLoading, UnknownCodeResetsAndAsksAgainNextTime) {
    ASSERT_TRUE(master.LoadItem(Paracetamol));
    // The reset puts "X" back here, whereas GLCode keeps the value from the earlier load.
    master.setEndorseMedicine(QStringLiteral("ORAL"));
    const QString glCode = master.GLCode();
    EXPECT_FALSE(master.LoadItem(QStringLiteral("NO-SUCH-ITEM")));
    EXPECT_EQ(master.ItemID(), QString());
    EXPECT_EQ(master.EndorseMedicine(), "X");
    EXPECT_EQ(master.GLCode(), glCode);
    const quint64 before = statements();
    // The reset emptied ItemID, so the missing code is not held and the same question costs
    // another statement.
    EXPECT_FALSE(master.LoadItem(QStringLiteral("NO-SUCH-ITEM")));
    EXPECT_EQ(statements(), before + 1);
    EXPECT_TRUE(Box::shown().isEmpty());
}

// Blanks alone clear the record without a query and return true, so the result does not tell a
// cleared record from a loaded one.
TEST_P(ItemMasterLoading, BlankCodeResetsLoadedRecord) {
    ASSERT_TRUE(master.LoadItem(Paracetamol));
    const quint64 before = statements();
    EXPECT_TRUE(master.LoadItem(QStringLiteral("   ")));
    EXPECT_EQ(statements(), before);
    EXPECT_EQ(master.ItemID(), QString());
    EXPECT_EQ(master.ItemName(), QString());
    EXPECT_EQ(master.EndorseMedicine(), "X");
}

// The trap shows the failure and reports false; the columns before it keep their values.
TEST_P(ItemMasterLoading, FailingColumnIsShownAndTheCodeIsHeld) {
    // 40000 is above 32767, the most a 16-bit member can take, so the load fails in the middle of
    // the row.
    exec("UPDATE {Inventory.tbInvMaster} SET Packing = 40000 WHERE ItemID = ?", {Paracetamol});
    // A marker for a column read after Packing.
    master.setVAT(7);
    EXPECT_FALSE(master.LoadItem(Paracetamol));
    // An assertion that ends the test, because front() below needs an entry to read.
    ASSERT_EQ(Box::shown().size(), 1);
    EXPECT_EQ(Box::shown().front().prompt, Error::standard(Error::Overflow).description());
    EXPECT_EQ(Box::shown().front().icon, Box::NoIcon);
    // ItemID was stored before the failure and is not taken back. The next call with this code
    // therefore returns true without a statement, and VAT stays at 7.
    EXPECT_EQ(master.ItemID(), Paracetamol);
    EXPECT_EQ(master.ItemName(), "PARACETAMOL 500MG TABLET");
    EXPECT_EQ(master.VAT(), 7); // after Packing: not reached
    const quint64 before = statements();
    EXPECT_TRUE(master.LoadItem(Paracetamol));
    EXPECT_EQ(statements(), before);
}

// A refused object leaves the earlier connection in use, while a null pointer is accepted and
// removes it.
TEST_P(ItemMasterLoading, RefusedConnectionKeepsTheOneBefore) {
    QObject notAConnection;
    EXPECT_THROW(master.setActiveConnection(&notAConnection), Error);
    EXPECT_TRUE(master.LoadItem(Paracetamol));
    EXPECT_EQ(master.ItemName(), "PARACETAMOL 500MG TABLET");
    // No object clears it.
    master.setActiveConnection(nullptr);
    // Uses a code that is not held, as the held one would succeed even without a connection. The
    // failure is shown in one box and reported as false, not thrown.
    EXPECT_FALSE(master.LoadItem(QStringLiteral("000002")));
    EXPECT_EQ(Box::shown().size(), 1);
}

// The demo data also has 000001, so a load that trimmed the code would find that item instead; the
// name tells the two apart.
TEST_P(ItemMasterLoading, LeadingBlankIsPartOfTheCode) {
    addProduct(QStringLiteral(" 000001"), QString::fromLatin1(kit::demo::MainPharmacy),
               QStringLiteral("LEADING BLANK"));
    ASSERT_TRUE(master.LoadItem(QStringLiteral(" 000001")));
    EXPECT_EQ(master.ItemID(), " 000001");
    EXPECT_EQ(master.ItemName(), "LEADING BLANK");
}

// Without this the parameterised tests above would not run; each is repeated for every engine in
// the list.
INSTANTIATE_TEST_SUITE_P(Engines, ItemMasterLoading, countwell::testing::allEngines(),
                         countwell::testing::engineName);

} // namespace
} // namespace countwell::test
