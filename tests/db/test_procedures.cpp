/*
 * Calls the stored procedures of the Inventory schema by name and checks the rows they give back:
 * column names and order, types, nulls and the effect of odd input. The fixture's helpers wrap the
 * procedure calls and write extra rows straight into the tables, so a test sets up its case, calls
 * and then reads the answer from a record set. Tests on the fixture run once for each engine in
 * allEngines(). The product check at the end stands outside the fixture, because it needs a SQLite
 * and a PostgreSQL database side by side to compare their answers.
 */
#include "db/Kit.h"
#include "platform/value/Error.h"
#include "tests/support/TestDatabases.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <functional>

namespace {

namespace demo = countwell::kit::demo;
using platform::DateTime;
using platform::Value;
using platform::db::Parameters;
using platform::db::RecordSet;

// Fixture run per engine. Reads and log writes go through callProcedure with the procedure's name,
// so what is tested is the kit's own procedure, while insert() and lastLogLine() go round the
// procedures to prepare and verify.
class Procedures : public countwell::testing::EngineTest {
protected:
    RecordSet searchItem(const QString& item, const QString& location) {
        return connection().callProcedure("Inventory", "sp_Inv_SearchItem_In_Invent",
                                          {item, location});
    }
    RecordSet userLocations(const QString& user) {
        return connection().callProcedure("Inventory", "sp_Inv_UserLocation", {user});
    }
    void saveUserLog(const QString& user, const QString& app, const QString& activity) {
        connection().callProcedure("Inventory", "sp_Inv_SaveUserLog", {user, app, activity});
    }
    // The newest line is the one with the highest LogID. Ordering by LogDate would not do, since
    // two lines written in quick succession may carry the same time. The answer is only the line
    // just saved if nothing else has written to the log in between.
    RecordSet lastLogLine() {
        return connection().query(QStringLiteral(
            "SELECT UserID, AppName, Activity, LogDate FROM {Inventory.tbInvUserLog} "
            "ORDER BY LogID DESC LIMIT 1"));
    }
    // Builds one question mark per value, so three values give "VALUES (?,?,?)", and the number of
    // names in columns must match. The values are bound, but table and columns are pasted into the
    // statement as they are, so pass only fixed names here.
    void insert(const QString& table, const QString& columns, const Parameters& values) {
        QStringList marks;
        for (int i = 0; i < values.size(); ++i)
            marks << QStringLiteral("?");
        connection().execute(QStringLiteral("INSERT INTO {Inventory.%1} (%2) VALUES (%3)")
                                 .arg(table, columns, marks.join(u',')),
                             values);
    }
};

// The stock record's column mapping: name, how it is converted, whether a null fails.
enum class As { Text, Double, Money, Int16, Bool, Date, ComputedDate };
// One expected column. With nullFails false a null is accepted and the conversion is skipped; with
// true a null is itself a failure.
struct Column {
    const char* name;
    As as;
    bool nullFails;
};
// Compared as a whole list with the record set's field names, so order, case and blanks count:
// "MaxStocklevel" and "Last DDate" are meant exactly as spelled. A column added to the procedure
// needs its entry at the same position.
const Column Columns[] = {
    {"LocationID", As::Text, false},
    {"ItemID", As::Text, true},
    {"Markup_In", As::Double, false},
    {"Markup_Out", As::Double, false},
    {"NetAmount", As::Money, false},
    {"OnHand", As::Double, false},
    {"OnOrder", As::Double, false},
    {"SellingPriceIn", As::Money, false},
    {"SellingPriceOut", As::Money, false},
    {"ItemStatus", As::Int16, false},
    {"AverageCost", As::Money, false},
    {"MinStockLevel", As::Double, false},
    {"MaxStocklevel", As::Double, false},
    {"AveConsumption", As::Double, false},
    {"LastInventoryCount", As::Date, false},
    {"ExpiryDate", As::Date, false},
    {"NewGLCode", As::Text, false},
    {"POMonthsToDeliver", As::Double, false},
    {"MinimumOrAverage", As::Bool, true},
    {"StartDate", As::Text, true},
    {"EndDate", As::Text, true},
    {"ListCost", As::Double, true},
    {"UnitOfMeasureID", As::Int16, true},
    {"UnitOfMeasure", As::Text, false},
    {"Last DDate", As::ComputedDate, true},
    {"Last Qty", As::Double, true},
    {"Packing", As::Int16, true},
    {"IsFloor", As::Bool, true},
    {"IsCeiling", As::Bool, true},
    {"Floor", As::Double, true},
    {"Ceiling", As::Double, true},
    {"IsADSStock", As::Bool, true},
    {"ADSStock", As::Double, true},
    {"TransCode", As::Text, false},
    {"WithVAT", As::Bool, false},
};

// The converted value is thrown away: what matters is whether the conversion throws, which the
// caller watches for. Money and Date also check the type the value arrived with, so a number or
// text that merely converts is not enough. ComputedDate leaves the type open and asks for a date
// other than zero instead, so it fits only a row that has had a delivery.
void convert(const Value& v, As as) {
    switch (as) {
    case As::Text:
        v.toText();
        break;
    case As::Double:
        v.toDouble();
        break;
    case As::Money:
        EXPECT_EQ(v.type(), Value::Type::Currency);
        v.toCurrency();
        break;
    case As::Int16:
        v.toInt16();
        break;
    case As::Bool:
        v.toBool();
        break;
    case As::Date:
        EXPECT_EQ(v.type(), Value::Type::Date);
        v.toDate();
        break;
    case As::ComputedDate: // an expression: SQLite hands it over as the canonical text
        EXPECT_FALSE(v.toDate().isZero());
        break;
    }
}

TEST_P(Procedures, SearchItemGivesTheStockRecordsColumns) {
    RecordSet rs = searchItem(demo::ItemWithBarcode, demo::MainPharmacy);
    ASSERT_EQ(rs.recordCount(), 1);
    QStringList expected;
    for (const Column& c : Columns)
        expected << QString::fromLatin1(c.name);
    EXPECT_EQ(rs.fieldNames(), expected); // exact names, order, blanks and case

    // A delivered, counted row: every column converts, and none that may not be null is.
    for (const Column& c : Columns) {
        // Names the column in a failure message, since the same few checks run for each entry of
        // the table.
        SCOPED_TRACE(c.name);
        const Value v = rs.field(QString::fromLatin1(c.name));
        if (c.nullFails) {
            EXPECT_FALSE(v.isNull());
        }
        // Nulls are left out here, as the columns with nullFails set have already been checked
        // just above and the others may be empty.
        if (!v.isNull()) {
            EXPECT_NO_THROW(convert(v, c.as));
        }
    }
    EXPECT_EQ(rs.field("ItemID").toText(), QString::fromLatin1(demo::ItemWithBarcode));
    EXPECT_EQ(rs.field("LastInventoryCount").toDate().date(), QDate(2025, 3, 31));
    EXPECT_EQ(rs.field("UnitOfMeasure").toText(), QStringLiteral("TABLET"));
    EXPECT_EQ(rs.field("Packing").toInt16(), 100);
}

// The counterpart of the nullFails flags: without any delivery "Last DDate" is the zero date and
// "Last Qty" is 0, not null, because their readers cannot take a null. The count and expiry dates
// do stay null.
TEST_P(Procedures, NeverDeliveredRowHasTheZeroLastDelivery) {
    RecordSet rs = searchItem(demo::UndeliveredItem, demo::Ward3);
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_TRUE(rs.field("Last DDate").toDate().isZero());
    EXPECT_EQ(rs.field("Last Qty").toDouble(), 0.0);
    EXPECT_TRUE(rs.field("LastInventoryCount").isNull());
    EXPECT_TRUE(rs.field("ExpiryDate").isNull());
    EXPECT_EQ(rs.field("OnHand").toDouble(), 0.0);
}

// No match is an ordinary answer and not an error: the record set is open, has no rows, and stands
// at both its beginning and its end.
TEST_P(Procedures, GivesNoRowWithoutAStockRowAtTheLocation) {
    const struct {
        const char* item;
        const char* location;
    } cases[] = {
        {demo::ItemWithBarcode, demo::CentralSupply}, // the item, not kept there
        {"000001 ", demo::MainPharmacy},              // codes match exactly
        {" 000001", demo::MainPharmacy},
        {"999999", demo::MainPharmacy},
        {demo::ItemWithBarcode, "99"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " at " + c.location);
        RecordSet rs = searchItem(c.item, c.location);
        EXPECT_TRUE(rs.isOpen());
        EXPECT_TRUE(rs.eof() && rs.bof());
        EXPECT_EQ(rs.recordCount(), 0);
    }
}

// The last delivery is the latest PU at that location: not a later movement of
// another kind, not a delivery elsewhere, not the biggest.
TEST_P(Procedures, LastDeliveryIsTheLatestPurchaseAtTheLocation) {
    insert("tbInvMaster", "ItemID, ItemName, UnitOfMeasureID", {"900001", "TEST ITEM", int32_t(1)});
    insert("tbInvent", "LocationID, ItemID, OnHand", {"01", "900001", 25.0});
    insert("tbInvent", "LocationID, ItemID, OnHand", {"02", "900001", 99.0});
    // Writes one stock card line. Day and time are the same for each, so only the month decides
    // which is later, and the quantity tells the lines apart in the answer.
    const auto card = [&](const char* location, int month, const char* code, double qty) {
        insert(
            "tbInvStockCard", "LocationID, ItemID, TransDate, SummaryCode, Quantity, Balance",
            {location, "900001", DateTime::fromParts(2025, month, 10, 9, 30, 15), code, qty, qty});
    };
    // Each of the other lines would win under a wrong rule: January's 40 if the biggest purchase
    // counted, March's 35 if the code were ignored, April's 99 if the location were. What is left
    // is February's 20.
    card("01", 1, "PU", 40);
    card("01", 2, "PU", 20);
    card("01", 3, "WD", 35);
    card("02", 4, "PU", 99);

    RecordSet rs = searchItem("900001", "01");
    ASSERT_EQ(rs.recordCount(), 1);
    // The time of day is compared too, so an answer cut down to the date would fail.
    EXPECT_EQ(rs.field("Last DDate").toDate(), DateTime::fromParts(2025, 2, 10, 9, 30, 15));
    EXPECT_EQ(rs.field("Last Qty").toDouble(), 20.0);
    EXPECT_EQ(rs.field("UnitOfMeasure").toText(), QStringLiteral("TABLET"));
}

// The codes come in the order of the location names, which is why 05 stands first and 04 last.
// Joining them into one text checks order and content together; a user without locations gives the
// empty text.
TEST_P(Procedures, UserLocationListsTheUsersLocationsByName) {
    const QString all = QStringLiteral("05 08 03 06 01 02 07 04"); // CENTRAL SUPPLY .. WARD 3
    const struct {
        const char* user;
        QString codes;
    } cases[] = {
        {"DEMO", all},      {"ADMIN", all}, // access code A: every location
        {"10023", "03 02"}, {"10078", "01 07"}, {"10045", ""}, {"NOBODY", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        QStringList codes;
        for (RecordSet rs = userLocations(c.user); !rs.eof(); rs.moveNext()) {
            codes << rs.field("LocationID").toText();
            EXPECT_FALSE(rs.field("Location").toText().isEmpty());
        }
        EXPECT_EQ(codes.join(u' '), c.codes);
    }
}

TEST_P(Procedures, SaveUserLogWritesOneLineDatedByTheServer) {
    // Counted before and after, so lines already in the log do not matter.
    const int before =
        connection().query(QStringLiteral("SELECT * FROM {Inventory.tbInvUserLog}")).recordCount();
    saveUserLog("10023", "Inventory", "Open Adjust Physical Count");
    EXPECT_EQ(
        connection().query(QStringLiteral("SELECT * FROM {Inventory.tbInvUserLog}")).recordCount(),
        before + 1);
    RecordSet line = lastLogLine();
    EXPECT_EQ(line.field("UserID").toText(), QStringLiteral("10023"));
    EXPECT_EQ(line.field("AppName").toText(), QStringLiteral("Inventory"));
    EXPECT_EQ(line.field("Activity").toText(), QStringLiteral("Open Adjust Physical Count"));
    ASSERT_EQ(line.field("LogDate").type(), Value::Type::Date);
    // The server's clock is the measure, not that of the machine running the test, which may
    // differ.
    const DateTime server =
        connection().query(connection().dialect().serverDateStatement()).field("CurDate").toDate();
    // Both sides are in days, so 120.0 / 86400 allows two minutes between saving the line and
    // asking for the time.
    EXPECT_NEAR(line.field("LogDate").toDate().days(), server.days(), 120.0 / 86400);
}

// Sends each text through the procedures as user, activity, item code and location, and expects it
// back unchanged, with quotes, wildcards, blanks at the ends and letters outside ASCII intact.
TEST_P(Procedures, HostileTextsRoundTripThroughEveryProcedure) {
    const QString texts[] = {
        QStringLiteral("O'BRIEN'S COUNT; DROP TABLE tbInvent; --"),
        QStringLiteral("100% _SURE_ [A-Z]*"),
        QStringLiteral("ÑANDÚ – 薬局 ✓ \"QUOTED\" \\ BACKSLASH"),
        QString(255, u'X'),
        QStringLiteral("  LEADING AND TRAILING  "),
        QString(),
    };
    int n = 0;
    for (const QString& t : texts) {
        SCOPED_TRACE(t.left(40).toStdString());
        saveUserLog(t, "Inventory", t);
        RecordSet line = lastLogLine();
        EXPECT_EQ(line.field("UserID").toText(), t);
        EXPECT_EQ(line.field("Activity").toText(), t);

        EXPECT_EQ(searchItem(t, t).recordCount(), 0);

        // A new code per text, H1 to H6, keeps the locations apart. As the texts differ as well,
        // each serves as a user with exactly one location.
        const QString code = QStringLiteral("H%1").arg(++n);
        insert("tbInvLocation", "LocationID, Location", {code, t});
        insert("tbInvUserLocation", "UserID, LocationID", {t, code});
        RecordSet rs = userLocations(t);
        ASSERT_EQ(rs.recordCount(), 1);
        EXPECT_EQ(rs.field("Location").toText(), t);
        EXPECT_EQ(rs.field("LocationID").toText(), code);
    }
    // The stock table must still be there with its rows after the text that contains DROP TABLE.
    EXPECT_GT(
        connection().query(QStringLiteral("SELECT * FROM {Inventory.tbInvent}")).recordCount(), 0);
}

// The product check is a procedure of each kit, in each engine's own words: for every kind of
// code it answers the same on both, to the last field. A workstation's login may call it.
TEST(CheckProductOnPostgreSQL, AnswersAsOnSQLite) {
    using countwell::testing::Content;
    using countwell::testing::TestDatabase;
    if (!TestDatabase::available(platform::db::Engine::PostgreSQL))
        GTEST_SKIP() << "no PostgreSQL server";
    const auto sqlite = TestDatabase::create(platform::db::Engine::SQLite, Content::Demo);
    const auto server = TestDatabase::create(platform::db::Engine::PostgreSQL, Content::Demo);
    // Both databases get the same extra item, so any difference in the answers comes from the
    // procedures.
    for (TestDatabase* db : {sqlite.get(), server.get()}) {
        // A barcode kept in lower case with a trailing blank, found as typed in upper case.
        db->connection().execute("INSERT INTO {Inventory.tbInvMaster} (ItemID, ItemName, "
                                 "ItemDesc, Barcode, UnitOfMeasureID) VALUES (?, ?, ?, ?, 1)",
                                 {"900001", "TEST ITEM", Value::null(), "ab-12 "});
        db->connection().execute("INSERT INTO {Inventory.tbInvent} (LocationID, ItemID, OnHand, "
                                 "ItemStatus) VALUES ('01', '900001', 2.5, 0)");
    }
    // Flattens an answer into one text: the record count, then eight fields, parted by bars. A
    // null is written as <null> to keep it distinct from an empty text, and dates pass through
    // toDate() first, so both engines' dates are written in the same form.
    const auto answer = [](platform::db::Connection& c, const QString& code,
                           const QString& location) {
        RecordSet rs = c.callProcedure("Inventory", "sp_Inv_CheckProduct", {code, location});
        QStringList fields{QString::number(rs.recordCount())};
        for (const char* name : {"Code", "ItemID", "ItemName", "ItemDesc", "OnHand",
                                 "LastInventoryCount", "ExpiryDate", "Matches"}) {
            const Value v = rs.field(name);
            const bool date =
                qstrcmp(name, "LastInventoryCount") == 0 || qstrcmp(name, "ExpiryDate") == 0;
            fields << (v.isNull() ? QStringLiteral("<null>")
                       : date     ? Value(v.toDate()).toText()
                                  : v.toText());
        }
        return fields.join(u'|').toStdString();
    };
    const auto sqliteSide = sqlite->openAnother();
    const auto serverSide = server->openAnother();
    // Ten codes at two locations make twenty comparisons, among them unknown and empty codes, a
    // name in place of a code, and a location that does not keep the item.
    for (const char* code : {"000001", "4809930486801", "000061", "000197", "999999", "", "AB-12",
                             "ab-12", "AMOXICILLIN", "000001 "})
        for (const char* location : {"01", "99"}) {
            SCOPED_TRACE(std::string(code) + " at " + location);
            const std::string expected = answer(*sqliteSide, code, location);
            EXPECT_EQ(answer(*serverSide, code, location), expected);
            // Equal answers alone could both be wrong. The bar is part of the check, so a count of
            // 10 or more would not pass as 1.
            EXPECT_EQ(expected.substr(0, 2), "1|") << "one row";
        }
}

// Runs each TEST_P above once per engine, with engineName supplying the engine part of the test's
// name.
INSTANTIATE_TEST_SUITE_P(Engines, Procedures, countwell::testing::allEngines(),
                         countwell::testing::engineName);

} // namespace
