/*
 * Builds the schema in an empty database, on each engine, and checks what the rest of the system
 * expects of it: tables, columns, types, uniqueness and indexes. Each test calls createSchema()
 * before it uses a table, and a second call throws unless dropSchema() came in between. The
 * statements put table names in braces and names to compare in {name(...)}, and the connection
 * turns both into the engine's own form, so the same SQL serves both engines.
 */
#include "db/Kit.h"
#include "platform/value/Error.h"
#include "tests/support/TestDatabases.h"

#include <gtest/gtest.h>

namespace {

using countwell::testing::Content;
using platform::Currency;
using platform::DateTime;
using platform::Value;

class Schema : public countwell::testing::EngineTest {
protected:
    // createSchema() throws when a schema is already there, so the tests cannot start from the
    // demo data.
    Content content() const override { return Content::Empty; }
};

// What the system's statements read and write, spelled as they spell it.
struct TableColumns {
    const char* table;
    // Pasted into a SELECT as it stands, and its commas are counted for the expected number of
    // fields.
    const char* columns;
};
// Some tables appear twice in different case, such as tbInvSupplier and tbinvSupplier. Both
// spellings have to find the same table, so the entries are not duplicates to be merged.
const TableColumns Used[] = {
    {"tbInvLocation", "Location, LocationID"},
    {"tbInvMaster",
     "ItemID, ItemName, ItemDesc, MarkupIn, MarkupOut, DownTime, ListCost, Freight, SalesTax, "
     "ItemStatus, Packing, VAT, barcode, OralInject, AverageCost, IsSeniorDiscounted, "
     "WithLotNumber, "
     "MedicareType, MedicareCategory, GLCode, ItemCategory, BrandName, SupplierID, "
     "ItemClassificationID"},
    {"tbInvent",
     "LocationID, ItemID, Onhand, ManualCount, LastInventoryCount, ExpiryDate, ItemStatus"},
    {"tbInvAdjustment",
     "LocationID, ItemID, TransNum, TransDate, OldBalance, NewBalance, AverageCost, "
     "CorrectionDate, UserID, ExpiryDate, Purpose"},
    {"tbInvStockCard",
     "LocationID, ItemID, TransDate, RefNum, SummaryCode, ItemType, Quantity, Balance, "
     "UserID, Consumption_Date"},
    {"tbInvSupplier", "SupplierID, SupplierName, Status"},
    {"tbinvSupplier", "SupplierName, SupplierID, Status"},
    {"tbinvTerms", "Terms, TermsID, Status"},
    {"tbinvUnitOfMeasure", "UnitOfMeasure, UnitOfMeasureID, Status"},
    {"tbinvGroupType", "GroupDescription, GroupCode, Status"},
    {"tbPharmaCardType", "CardTypeName, CardTypeID, Status"},
    {"tbInvRivHeader", "Purpose"},
    {"tbinvrrdetails", "ItemId, Lotnumber"},
    {"tbinvmaster", "itemname, ItemID"},
    {"tbForGeneric", "GenericName, GenericID, Status"},
    {"tbInvClassification", "ItemClassificationID, ItemClassificationName"},
    {"tbInvUser", "UserID, UserName, AccessCode"},
    {"tbInvUserLocation", "UserID, LocationID"},
    {"tbInvUserLog", "UserID, AppName, Activity, LogDate"},
};

TEST_P(Schema, HoldsEveryTableAndColumnTheSystemUses) {
    EXPECT_FALSE(countwell::kit::schemaExists(connection()));
    countwell::kit::createSchema(connection());
    EXPECT_TRUE(countwell::kit::schemaExists(connection()));
    for (const TableColumns& t : Used) {
        SCOPED_TRACE(t.table);
        // The condition is never true, so no row comes back, yet the engine still has to resolve
        // the table and every column named.
        const QString sql = QStringLiteral("SELECT %1 FROM {Inventory.%2} WHERE 1 = 0")
                                .arg(QLatin1String(t.columns), QLatin1String(t.table));
        // The error is caught inside the loop so that one missing column is reported and the
        // remaining tables are still checked.
        try {
            auto rs = connection().query(sql);
            EXPECT_TRUE(rs.eof() && rs.bof());
            // One more column than there are commas: "Location, LocationID" has one comma and
            // gives 2.
            EXPECT_EQ(rs.fieldCount(), QString::fromLatin1(t.columns).count(u',') + 1);
        } catch (const platform::Error& e) {
            ADD_FAILURE() << e.description().toStdString();
        }
    }
}

// Money keeps four decimals and dates their seconds, on the way in and out.
TEST_P(Schema, MoneyAndDatesComeBackTyped) {
    countwell::kit::createSchema(connection());
    const DateTime counted = DateTime::fromParts(2025, 3, 31, 17, 5, 9);
    // The scaled number counts ten-thousandths, so 123456 is 12.3456 and uses all four decimals.
    // IsFloor is left out on purpose of its default, which is read back below.
    connection().execute(
        QStringLiteral("INSERT INTO {Inventory.tbInvent} (LocationID, ItemID, OnHand, NetAmount, "
                       "LastInventoryCount, ExpiryDate) VALUES (?, ?, ?, ?, ?, ?)"),
        {"01", "000123", 12.5, Currency::fromScaled(123456), counted, Value::null()});
    auto rs = connection().query(QStringLiteral("SELECT OnHand, NetAmount, LastInventoryCount, "
                                                "ExpiryDate, IsFloor FROM {Inventory.tbInvent}"));
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.field("OnHand").toDouble(), 12.5);
    // Compared as values, without converting what came back first.
    EXPECT_EQ(rs.field("NetAmount"), Value(Currency::fromScaled(123456)));
    EXPECT_EQ(rs.field("LastInventoryCount"), Value(counted));
    EXPECT_TRUE(rs.field("ExpiryDate").isNull());
    EXPECT_EQ(rs.field("IsFloor").toInt16(), 0); // flags default to 0, not null
}

TEST_P(Schema, KeepsOneStockRowPerItemAndLocation) {
    countwell::kit::createSchema(connection());
    const QString insert =
        QStringLiteral("INSERT INTO {Inventory.tbInvent} (LocationID, ItemID) VALUES (?, ?)");
    connection().execute(insert, {"01", "000123"});
    // The same item in another location is allowed, so neither column is unique by itself. Only
    // the repeated pair below is refused.
    connection().execute(insert, {"02", "000123"});
    EXPECT_THROW(connection().execute(insert, {"01", "000123"}), platform::Error);
}

TEST_P(Schema, DropsAndCreatesAgain) {
    countwell::kit::createSchema(connection());
    // Creating over an existing schema is an error, so the caller has to drop it first or learn
    // that it is there.
    EXPECT_THROW(countwell::kit::createSchema(connection()), platform::Error);
    countwell::kit::dropSchema(connection());
    EXPECT_FALSE(countwell::kit::schemaExists(connection()));
    countwell::kit::createSchema(connection());
    // The call shows that the procedures came back with the tables. It finds no rows, since a new
    // schema has no users or locations.
    EXPECT_TRUE(connection().callProcedure("Inventory", "sp_Inv_UserLocation", {"DEMO"}).eof());
}

// Names and barcodes are compared in the dialect's form; the kit must index that form,
// or every barcode scan reads the whole item master.
TEST_P(Schema, NameComparisonsUseTheKitsIndexes) {
    countwell::kit::createSchema(connection());
    const bool sqlite = engine() == platform::db::Engine::SQLite;
    // A table this small would be read whole; the question is whether the index serves.
    if (!sqlite) connection().execute(QStringLiteral("SET enable_seqscan = off"));
    // The index names are in lower case because the plan text is lowered before the search,
    // whatever case an engine prints them in.
    const struct {
        const char* statement;
        const char* index;
    } cases[] = {
        {"SELECT ItemID FROM {Inventory.tbInvMaster} WHERE {name(Barcode)} = {name(?)}",
         "ixinvmaster_barcode"},
        {"SELECT * FROM {Inventory.tbInvLocation} WHERE {name(Location)} = {name(?)}",
         "ixinvlocation_location"},
    };
    for (const auto& c : cases) {
        // Both forms describe the plan instead of giving the rows of the query, so empty tables
        // are enough. The mark in the statement still needs a value, hence the barcode-like text.
        const QString explain =
            sqlite ? QStringLiteral("EXPLAIN QUERY PLAN ") : QStringLiteral("EXPLAIN ");
        platform::db::RecordSet plan =
            connection().query(explain + QString::fromLatin1(c.statement), {"ABC123"});
        QString text;
        // A plan may take several rows, and the index can be named in any of them, so all are
        // joined before the search. The engines also differ in what they call the column.
        for (; !plan.eof(); plan.moveNext())
            text += plan.field(sqlite ? "detail" : "QUERY PLAN").toText() + u'\n';
        EXPECT_TRUE(text.toLower().contains(QLatin1String(c.index))) << text.toStdString();
    }
}

// A new engine in allEngines() gets these tests too, but the index test treats whatever is not
// SQLite as PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Engines, Schema, countwell::testing::allEngines(),
                         countwell::testing::engineName);

} // namespace
