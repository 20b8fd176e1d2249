/*
 * Runs modMain's server date, user log, location, barcode and error helpers against a demo
 * database on each engine and checks what they return, store and tell the user. The helpers take
 * neither connection nor user as arguments: they read gConnection, gUserID and gAccessCode, which
 * SetUp fills and single tests overwrite. Setting gConnection to null is how the tests reach the
 * error paths. Two connections to one database are in use, the host object's for the helpers and
 * the fixture's own for preparing and reading back rows. Message boxes are answered by a responder
 * and recorded, so tests can count and read them.
 */
#include "apps/hostobject/HostConnectionObject.h"
#include "db/Kit.h"
#include "host/Context.h"
#include "platform/forms/DataCombo.h"
#include "platform/forms/MessageBox.h"
#include "platform/value/Conversions.h"
#include "platform/value/Error.h"
#include "services/modMain.h"
#include "tests/support/TestDatabases.h"

#include <gtest/gtest.h>

using namespace countwell;
namespace cwt = countwell::testing;
using platform::Value;
using platform::forms::MessageBox;
namespace demo = countwell::kit::demo;

namespace {

// The context a host leaves behind after setConnection, for one user.
class ServicesTest : public cwt::EngineTest {
protected:
    // The base class opens the database first, and the host then gets a further connection to it.
    // The recorded messages are cleared last, so each test counts only its own.
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped()) return;
        m_host =
            std::make_unique<HostConnectionObject>(database().openAnother(), QString(), QString());
        gConnection = m_host.get();
        actAs(demo::DefaultUser, QString());
        // Answers each box with OK at once, so no test waits for a user.
        MessageBox::setResponder([](const MessageBox::Shown&) { return MessageBox::Result::OK; });
        MessageBox::clearShown();
    }
    // gConnection only borrows the host object, so it is cleared before the host is destroyed. The
    // base class comes last, when the host's connection to the database is already gone.
    void TearDown() override {
        MessageBox::setResponder({});
        gConnection = nullptr;
        m_host.reset();
        EngineTest::TearDown();
    }
    // Only sets the two globals the helpers consult. No logon takes place, and the database
    // connection stays the same for all users.
    void actAs(const QString& user, const QString& accessCode) {
        gUserID = user;
        gAccessCode = accessCode;
    }
    // The connection the helpers use, needed to count their statements. The fixture's connection()
    // is a different one and would not show them.
    platform::db::Connection& hostConnection() { return m_host->connection(); }

    std::unique_ptr<HostConnectionObject> m_host;
};

TEST_P(ServicesTest, ServerDateComesFromTheServer) {
    // Cleared first, so a date left by an earlier test cannot pass for a fresh one.
    gServerDate.clear();
    modMain::GetServerDate();
    platform::DateTime read;
    ASSERT_TRUE(platform::parseDate(gServerDate, read)) << gServerDate.toStdString();
    // Dates count in days, so 2.0 / 86400 is two seconds and sixty times that is two minutes,
    // about 0.0014 days. That is the gap allowed between the server's clock and this machine's.
    EXPECT_NEAR(read.days(), platform::DateTime::now().days(), 2.0 / 86400 * 60);
}

// Without a connection the helper neither throws nor shows a message: it takes this machine's
// date, with no time of day.
TEST_P(ServicesTest, ServerDateFallsBackToTodayWithoutTime) {
    gConnection = nullptr;
    modMain::GetServerDate();
    EXPECT_EQ(gServerDate, Value(platform::DateTime::today()).toText());
    EXPECT_TRUE(MessageBox::shown().isEmpty());
}

// The row is looked up by the complete text, so a quote that was altered, a letter lost in
// conversion or a text cut short would leave nothing to find.
TEST_P(ServicesTest, UserLogKeepsTextsAsGiven) {
    for (const QString& user : {QString(), QStringLiteral("10023")}) {
        gUserID = user;
        // A quote, a percent sign and a letter outside ASCII, then padding to 218 characters.
        const QString activity = QStringLiteral("O'NEILL 100% ÜBER ") + QString(200, 'x');
        modMain::SaveUserLog(activity);
        auto rs = connection().query(
            QStringLiteral("SELECT UserID, AppName, Activity, LogDate FROM {Inventory.tbInvUserLog}"
                           " WHERE Activity = ? AND UserID = ?"),
            {activity, user});
        // Fatal, because the fields below can be read only when there is a row.
        ASSERT_TRUE(rs.hasAtLeast(1)) << user.toStdString();
        EXPECT_EQ(rs.field("AppName").toText(), "Inventory");
        EXPECT_FALSE(rs.field("LogDate").toDate().isZero());
    }
}

// SaveUserLog leaves errors to its caller. ValidateLocation and LoadLocation behave differently:
// they catch them and show a message.
TEST_P(ServicesTest, UserLogFailureReachesTheCaller) {
    gConnection = nullptr;
    EXPECT_THROW(modMain::SaveUserLog(QStringLiteral("x")), platform::Error);
}

struct LocationCase {
    const char* user;
    const char* accessCode;
    const char* name;
    bool passes;
    // The location code expected afterwards. A check that does not pass must leave it empty.
    const char* code;
    bool tellsUser; // the not-assigned message
};

// A check can end in three ways: the name passes and its code is returned, the name is unknown and
// the check fails silently, or the location exists but is not the user's, which fails with a
// message. User 10045 has no locations of its own, yet passes with access code A.
TEST_P(ServicesTest, LocationCheck) {
    const LocationCase cases[] = {
        {"DEMO", "", "MAIN PHARMACY", true, "01", false},
        {"DEMO", "", "NO SUCH PLACE", false, "", false},
        {"DEMO", "", "O'NEILL WARD", false, "", false},
        // Names compare as the sites' server compares them: case and trailing blanks aside.
        {"DEMO", "", "main pharmacy", true, "01", false},
        {"DEMO", "", "Main Pharmacy   ", true, "01", false},
        {"DEMO", "", " MAIN PHARMACY", false, "", false},
        {"DEMO", "", "MAIN  PHARMACY", false, "", false},
        {"10023", "", "OR PHARMACY", true, "02", false},
        {"10023", "", "MAIN PHARMACY", false, "", true},
        {"10045", "", "MAIN PHARMACY", false, "", true},
        {"10045", "A", "CENTRAL SUPPLY", true, "05", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " " + c.name);
        actAs(c.user, c.accessCode);
        MessageBox::clearShown();
        // A leftover value, so the cases that fail prove that the code is cleared and not merely
        // left untouched.
        QString code = QStringLiteral("stale");
        EXPECT_EQ(modMain::ValidateLocation(c.name, code, true), c.passes);
        EXPECT_EQ(code, c.code);
        // Fatal, since front() below needs an entry in the list.
        ASSERT_EQ(MessageBox::shown().size(), c.tellsUser ? 1 : 0);
        if (c.tellsUser) {
            EXPECT_TRUE(MessageBox::shown().front().prompt.contains(c.name));
            EXPECT_EQ(MessageBox::shown().front().title, MessageBox::applicationTitle());
        }
    }
}

// With the last argument false the assignments are not consulted: the same user and location are
// refused with a message in the table above.
TEST_P(ServicesTest, LocationCheckWithoutAccessRequest) {
    actAs("10045", "");
    QString code;
    EXPECT_TRUE(modMain::ValidateLocation(QStringLiteral("MAIN PHARMACY"), code, false));
    EXPECT_EQ(code, "01");
}

// An error is not the same as a refusal: the caller's code stays as it was here, while a name that
// is refused clears it.
TEST_P(ServicesTest, LocationCheckShowsErrorsAndKeepsTheCode) {
    gConnection = nullptr;
    QString code = QStringLiteral("kept");
    EXPECT_FALSE(modMain::ValidateLocation(QStringLiteral("MAIN PHARMACY"), code, true));
    EXPECT_EQ(code, "kept");
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_EQ(MessageBox::shown().front().prompt,
              platform::Error::standard(platform::Error::ObjectNotSet).description());
    EXPECT_EQ(MessageBox::shown().front().buttons, MessageBox::OK);
}

// Covers both ends: a user with two locations gets exactly those, listed by name, and a user with
// none leaves the previous entries in the combo. The caller therefore cannot take an unchanged
// list as a sign of success.
TEST_P(ServicesTest, LocationListIsTheUsersAssignments) {
    platform::forms::DataCombo combo;
    // A successful load must reset the tag, so it starts with something to lose.
    combo.setTag(QStringLiteral("stale"));
    actAs("10023", "");
    modMain::LoadLocation(combo);
    EXPECT_EQ(combo.Tag(), "");
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(0), "ER SUPPLY ROOM");
    EXPECT_EQ(combo.itemText(1), "OR PHARMACY");

    actAs("10045", ""); // no locations: the list stays, no message
    modMain::LoadLocation(combo);
    EXPECT_EQ(combo.count(), 2);
    EXPECT_TRUE(MessageBox::shown().isEmpty());
}

TEST_P(ServicesTest, LocationListReportsErrorsWithItsPrefix) {
    platform::forms::DataCombo combo;
    gConnection = nullptr;
    modMain::LoadLocation(combo);
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_TRUE(MessageBox::shown().front().prompt.startsWith("Called from: Sub LoadLocation -"));
}

// The lookup tries the text as a barcode and returns the item it belongs to. A text that matches
// no barcode comes back unchanged, so an item ID passes through, and so does an unknown code: the
// result alone does not tell the caller whether the item exists.
TEST_P(ServicesTest, BarcodeResolution) {
    const quint64 before = hostConnection().statementCount();
    EXPECT_EQ(modMain::GetItemIDByBarcode(QString()), QString());
    EXPECT_EQ(hostConnection().statementCount(), before) << "an empty code runs no query";

    EXPECT_EQ(modMain::GetItemIDByBarcode(demo::ItemBarcode), demo::ItemWithBarcode);
    EXPECT_EQ(modMain::GetItemIDByBarcode(demo::ItemWithBarcode), demo::ItemWithBarcode);
    EXPECT_EQ(modMain::GetItemIDByBarcode(QStringLiteral("O'BRIEN%")), "O'BRIEN%");
}

TEST_P(ServicesTest, SharedBarcodeTakesTheFirstRowAndANullCodeIsEmpty) {
    connection().execute(QStringLiteral("UPDATE {Inventory.tbInvMaster} SET Barcode = ? "
                                        "WHERE ItemID IN ('000002', '000003')"),
                         {QStringLiteral("SHARED-1")});
    const QString first = modMain::GetItemIDByBarcode(QStringLiteral("SHARED-1"));
    // Either item is accepted, because the test relies on no particular row order from the
    // engines.
    EXPECT_TRUE(first == "000002" || first == "000003") << first.toStdString();

    // A row that matches but has no ItemID gives an empty text, not the code that was typed. The
    // unchanged code is returned only when no row matches.
    connection().execute(QStringLiteral("INSERT INTO {Inventory.tbInvMaster} (ItemID, Barcode) "
                                        "VALUES (NULL, ?)"),
                         {QStringLiteral("ORPHAN-1")});
    EXPECT_EQ(modMain::GetItemIDByBarcode(QStringLiteral("ORPHAN-1")), QString());
}

// Stored with lower-case letters and trailing blanks, found as the window sends them.
TEST_P(ServicesTest, StoredNamesAndBarcodesAreFoundWithoutRegardToCase) {
    connection().execute(QStringLiteral("INSERT INTO {Inventory.tbInvLocation} (LocationID, "
                                        "Location) VALUES ('09', 'Pharmacy Annex  ')"));
    connection().execute(
        QStringLiteral("UPDATE {Inventory.tbInvMaster} SET Barcode = ? WHERE ItemID = '000002'"),
        {QStringLiteral("abc123 ")});
    // Access code A is needed because the new location has been assigned to nobody.
    actAs(demo::DefaultUser, QStringLiteral("A"));
    QString code;
    EXPECT_TRUE(modMain::ValidateLocation(QStringLiteral("PHARMACY ANNEX"), code, true));
    EXPECT_EQ(code, "09");
    // Case and trailing blanks are ignored on both sides: the stored value ends in one blank, the
    // typed ones in none or two.
    for (const char* typed : {"ABC123", "abc123", "Abc123  "})
        EXPECT_EQ(modMain::GetItemIDByBarcode(QString::fromLatin1(typed)), "000002") << typed;
    // The beginning of a barcode is not a match, so it comes back as typed.
    EXPECT_EQ(modMain::GetItemIDByBarcode(QStringLiteral("ABC12")), "ABC12");
    EXPECT_TRUE(MessageBox::shown().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, ServicesTest, cwt::allEngines(), cwt::engineName);

// Empty text, zero and a default Value all count as values and are kept. Only a real null gives
// way to the default.
TEST(NullToDefault, ReplacesOnlyNull) {
    EXPECT_EQ(modMain::NullToDefault(Value::null(), Value(0)), Value(0));
    EXPECT_EQ(modMain::NullToDefault(Value(QString()), Value("X")), Value(QString()));
    EXPECT_EQ(modMain::NullToDefault(Value(0.0), Value(5.0)), Value(0.0));
    EXPECT_EQ(modMain::NullToDefault(Value(), Value("X")), Value());
}

// The number passed in is added to the object error base 0x80040000: 9999 is 0x270F, which gives
// 0x8004270F, or -2147211505 as a signed 32-bit number.
TEST(ClassError, CarriesTheObjectNumberSourceAndText) {
    try {
        modMain::RaiseClassError(9999, QStringLiteral("clsItem:OnHand Property Let"));
        // Reached only when nothing was thrown. Without it the test would pass with no error
        // raised at all.
        FAIL() << "no error raised";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.number(), -2147211505);
        EXPECT_EQ(uint32_t(e.number()), 0x8004270Fu);
        EXPECT_EQ(e.source(), "clsItem:OnHand Property Let");
        EXPECT_EQ(e.description(), "An unknown error has occurred!");
    }
    // Number 1 gets the same general text as 9999 does above.
    EXPECT_EQ(modMain::GetErrorText(1), "An unknown error has occurred!");
}

} // namespace
