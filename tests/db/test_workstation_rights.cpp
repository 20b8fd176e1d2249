// What a workstation's login may do on PostgreSQL once countwell-db grant has run: read
// what the system reads, add to the audit trail, set the counted figures of a stock row,
// and nothing else; and how the command makes and refuses roles. On the throwaway server
// of scripts/with-postgres, through its workstation login (password, verified TLS).

#include "db/Kit.h"
#include "platform/db/Connection.h"
#include "platform/value/Error.h"
#include "tests/support/RunCommand.h"
#include "tests/support/TestDatabases.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

using countwell::testing::Content;
using countwell::testing::Outcome;
using countwell::testing::TestDatabase;
using countwell::testing::workstationLogin;
using platform::db::Connection;
using platform::db::ConnectionInfo;
using platform::db::Engine;
namespace kit = countwell::kit;

Outcome countwellDb(const QStringList& args, const QString& password = {}) {
    return countwell::testing::runCommand(QStringLiteral(COUNTWELL_DB_COMMAND), args, password);
}

// The error text of what `run` throws; empty when it runs.
template <class F> QString failure(F&& run) {
    // Catches platform::Error and nothing else, so another exception still fails the test.
    // Statements that must work are checked with the same helper, by comparing its result with an
    // empty text.
    try {
        run();
    } catch (const platform::Error& e) {
        return e.description();
    }
    return {};
}

// Each test has a database of its own, which it reaches in two ways: as the owner, to prepare and
// to check, and as the workstation login, to try what the grant allows. Roles are not part of a
// database, so they are listed and dropped apart.
class WorkstationRights : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TestDatabase::available(Engine::PostgreSQL) || !workstationLogin().available())
            GTEST_SKIP() << "no PostgreSQL server with a workstation login (scripts/with-postgres)";
        // content() is virtual and is asked here, not in a constructor, so an override decides
        // what the database holds. An empty one has no schema to grant rights on.
        db = TestDatabase::create(Engine::PostgreSQL, content());
        if (content() != Content::Empty)
            kit::grantWorkstation(owner(), workstationLogin().grantee, false);
    }
    void TearDown() override {
        // PostgreSQL refuses to drop a role that still holds rights, so DROP OWNED goes first. It
        // acts on the database it runs in, which is why this comes before db.reset(). The name is
        // quoted with inner quotes doubled: a"b becomes "a""b". Roles that a refused grant did not
        // make are passed over. After a skip the list is empty, so db is not touched.
        for (const QString& role : scratchRoles)
            if (roleExists(role))
                owner().executeScript(QStringLiteral("DROP OWNED BY %1; DROP ROLE %1")
                                          .arg(u'"' + QString(role).replace(u'"', "\"\"") + u'"'));
        db.reset();
    }
    virtual Content content() const { return Content::Demo; }

    Connection& owner() { return db->connection(); }
    std::unique_ptr<Connection> openLogin() { return Connection::open(db->loginInfo()); }
    QString target() const { return db->info().target; }

    // A role of this test's own (roles belong to the whole server), dropped at the end.
    QString scratchRole(const char* what) {
        // The random number keeps runs that share a server from meeting the same name, as in
        // cw_group_12345678. With a lower-case word in what, the name needs no quotes, and several
        // statements below use it without.
        const QString name = QStringLiteral("cw_%1_%2")
                                 .arg(QLatin1String(what))
                                 .arg(QRandomGenerator::global()->generate() % 100000000);
        // Listed before the role exists, so a test that stops half-way is still cleaned up after.
        scratchRoles << name;
        return name;
    }
    bool canLogIn(const QString& role) {
        return owner()
            .query("SELECT rolcanlogin FROM pg_roles WHERE rolname = ?", {role})
            .field(0)
            .toBool();
    }
    bool hasPassword(const QString& role) {
        // pg_authid is read because pg_roles hides the password behind a fixed text; by default
        // this takes a superuser, so it goes through the owner.
        return owner()
            .query("SELECT rolpassword IS NOT NULL FROM pg_authid WHERE rolname = ?", {role})
            .field(0)
            .toBool();
    }
    bool roleExists(const QString& role) {
        return owner().query("SELECT 1 FROM pg_roles WHERE rolname = ?", {role}).hasAtLeast(1);
    }
    // The whole content of a table, to see that a refused statement changed nothing.
    QString fingerprint(const char* table) {
        // Rows are turned to text, sorted, joined and hashed, so the order in which the server
        // returns them does not matter. string_agg gives null for a table without rows, and
        // COALESCE makes that a hash like the others.
        return owner()
            .query(QStringLiteral("SELECT md5(COALESCE(string_agg(t::text, '|' ORDER BY "
                                  "t::text), '')) FROM {Inventory.%1} t")
                       .arg(QLatin1String(table)))
            .field(0)
            .toText();
    }

    std::unique_ptr<TestDatabase> db;
    QStringList scratchRoles;
};

TEST_F(WorkstationRights, TheAuditTrailMasterDataAndUsersCannotBeChanged) {
    const char* const tables[] = {"tbInvAdjustment",   "tbInvStockCard", "tbInvUserLog",
                                  "tbInvMaster",       "tbInvent",       "tbInvUser",
                                  "tbInvUserLocation", "tbInvSupplier"};
    QStringList before;
    // Taken as the owner and in the order of tables, since the two lists are compared place by
    // place and the login may not read the log.
    for (const char* t : tables)
        before << fingerprint(t);

    struct Case {
        const char* what;
        const char* statement;
    };
    const Case cases[] = {
        {"rewrite history", "UPDATE {Inventory.tbInvAdjustment} SET NewBalance = 0"},
        {"delete history", "DELETE FROM {Inventory.tbInvAdjustment} WHERE LocationID = '01'"},
        {"empty history", "TRUNCATE {Inventory.tbInvAdjustment}"},
        {"rewrite the stock card", "UPDATE {Inventory.tbInvStockCard} SET Quantity = 0"},
        {"delete stock card rows",
         "DELETE FROM {Inventory.tbInvStockCard} WHERE SummaryCode = 'AD'"},
        {"rewrite the log", "UPDATE {Inventory.tbInvUserLog} SET Activity = ''"},
        {"delete the log", "DELETE FROM {Inventory.tbInvUserLog}"},
        {"empty the log", "TRUNCATE {Inventory.tbInvUserLog}"},
        {"read the log", "SELECT * FROM {Inventory.tbInvUserLog}"},
        {"change an item's cost",
         "UPDATE {Inventory.tbInvMaster} SET AverageCost = 0 WHERE ItemID = '000001'"},
        {"add an item",
         "INSERT INTO {Inventory.tbInvMaster} (ItemID, ItemName) VALUES ('999999', 'X')"},
        {"delete an item", "DELETE FROM {Inventory.tbInvMaster} WHERE ItemID = '000001'"},
        {"change what is on order", "UPDATE {Inventory.tbInvent} SET OnOrder = 999"},
        {"change a selling price", "UPDATE {Inventory.tbInvent} SET SellingPriceOut = 0"},
        {"deactivate a stock row", "UPDATE {Inventory.tbInvent} SET ItemStatus = 1"},
        {"move a stock row",
         "UPDATE {Inventory.tbInvent} SET LocationID = '05' WHERE LocationID = '01'"},
        {"add a stock row", "INSERT INTO {Inventory.tbInvent} (LocationID, ItemID, OnHand) VALUES "
                            "('05', '000001', 5)"},
        {"delete stock rows", "DELETE FROM {Inventory.tbInvent}"},
        {"raise a user's access",
         "UPDATE {Inventory.tbInvUser} SET AccessCode = 'A' WHERE UserID = '10023'"},
        {"add a user",
         "INSERT INTO {Inventory.tbInvUser} (UserID, AccessCode) VALUES ('EVE', 'A')"},
        {"assign a location",
         "INSERT INTO {Inventory.tbInvUserLocation} (UserID, LocationID) VALUES ('10045', '01')"},
        {"change a code list", "UPDATE {Inventory.tbInvSupplier} SET SupplierName = 'X'"},
        // The posting's own writes, made by hand: only the posting function writes them.
        {"set the stock", "UPDATE {Inventory.tbInvent} SET OnHand = 999 WHERE ItemID = '000001'"},
        {"back-date a history row as another user",
         "INSERT INTO {Inventory.tbInvAdjustment} (LocationID, ItemID, TransDate, OldBalance,"
         " NewBalance, UserID) VALUES ('01', '000001', '2024-01-01', 1, 2, '10078')"},
        {"add a stock card line", "INSERT INTO {Inventory.tbInvStockCard} (LocationID, ItemID,"
                                  " SummaryCode, Quantity, Balance) VALUES ('01', '000001', 'AD',"
                                  " 2, 2)"},
        {"log as ADMIN", "INSERT INTO {Inventory.tbInvUserLog} (UserID, AppName, Activity)"
                         " VALUES ('ADMIN', 'Inventory', 'Update Physical Count')"},
        {"claim another login",
         "INSERT INTO {Inventory.tbInvAdjustmentLogin} (AdjustmentID, LoginName) VALUES (1, 'x')"},
        {"replace the log procedure",
         "CREATE OR REPLACE FUNCTION inventory.sp_Inv_SaveUserLog(a text, b text, c text)"
         " RETURNS void LANGUAGE sql AS 'SELECT NULL'"},
        {"add a table", "CREATE TABLE inventory.tbShadow (x integer)"},
        {"drop the log", "DROP TABLE inventory.tbInvUserLog"},
    };
    auto login = openLogin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString text = failure([&] { login->query(QString::fromLatin1(c.statement)); });
        // PostgreSQL says "permission denied" for a missing right and "must be owner" for changes
        // to an object of another role, such as DROP TABLE. Looking for these words keeps a
        // statement that failed for another reason, a wrong column name for instance, from
        // counting as refused.
        EXPECT_TRUE(text.contains("permission denied") || text.contains("must be owner"))
            << text.toStdString();
    }
    QStringList after;
    for (const char* t : tables)
        after << fingerprint(t);
    EXPECT_EQ(after, before);
}

TEST_F(WorkstationRights, TheLoginPostsOnlyThroughThePostingWhichRecordsTheLogin) {
    // Exactly the posting, its read-back and the log procedure run with their owner's
    // rights, on a fixed search path.
    platform::db::RecordSet definers =
        owner().query("SELECT proname, array_to_string(proconfig, ';') AS config FROM pg_proc"
                      " WHERE pronamespace = 'inventory'::regnamespace AND prosecdef"
                      " ORDER BY proname");
    QStringList seen;
    for (; !definers.eof(); definers.moveNext())
        seen << definers.field("proname").toText() + " " + definers.field("config").toText();
    // A function with its owner's rights would otherwise look names up along the caller's search
    // path; pg_temp stands last so that a temporary table of the caller does not hide a real one.
    // The list is complete and sorted by name, so a new function of this kind fails here until it
    // is added with its settings.
    EXPECT_EQ(seen, QStringList({"sp_inv_postadjustment search_path=inventory, "
                                 "pg_temp;lock_timeout=5s",
                                 "sp_inv_postingoutcome search_path=inventory, pg_temp",
                                 "sp_inv_saveuserlog search_path=inventory, pg_temp"}));

    auto login = openLogin();
    // session_user stays the login's name inside a function that runs with its owner's rights,
    // where current_user is the owner, so this is the name the recorded rows are compared with.
    const QString loginName = login->query("SELECT session_user").field(0).toText();
    // A superuser passes the rights checks whatever was granted, and the test would prove nothing.
    EXPECT_FALSE(login->query("SELECT rolsuper FROM pg_roles WHERE rolname = current_user")
                     .field(0)
                     .toBool());
    // These two are not in the list above, so they run with the login's own rights and show that
    // reading is granted.
    EXPECT_TRUE(login->callProcedure("Inventory", "sp_Inv_UserLocation", {"DEMO"}).hasAtLeast(8));
    EXPECT_TRUE(login->callProcedure("Inventory", "sp_Inv_SearchItem_In_Invent", {"000001", "01"})
                    .hasAtLeast(1));

    // Posts a count of 2 for item 000001 at location 01 in the name of the user given. The text
    // GRANTED marks the adjustment and the log line, so the queries below can find them.
    const auto post = [&](const QString& user) {
        return login
            ->callProcedure("Inventory", "sp_Inv_PostAdjustment",
                            {"01", "000001", "", platform::Value::null(), 2.0, user,
                             platform::Value::null(), "GRANTED", "Update Physical Count GRANTED",
                             platform::Value::null(), platform::Value::null(), false,
                             platform::Value::null()})
            .field("Result")
            .toText();
    };
    // The refusal comes back as a result and not as an exception. It depends on the user named in
    // the call, while the login is the same in both calls.
    EXPECT_EQ(post("10045"), "user not allowed") << "10045 is assigned to no location";
    EXPECT_EQ(post("DEMO"), "posted");
    EXPECT_EQ(owner()
                  .query("SELECT OnHand FROM {Inventory.tbInvent} WHERE LocationID = '01' AND "
                         "ItemID = '000001'")
                  .field(0)
                  .toDouble(),
              2.0);
    // An inner join: an adjustment without a record of its login gives no row, and the check below
    // stops the test. UserID is the user named in the call, LoginName the login that made it.
    platform::db::RecordSet posted =
        owner().query("SELECT A.UserID, L.LoginName FROM {Inventory.tbInvAdjustment} A"
                      " JOIN {Inventory.tbInvAdjustmentLogin} L ON L.AdjustmentID = A.AdjustmentID"
                      " WHERE A.Purpose = 'GRANTED'");
    ASSERT_FALSE(posted.eof());
    EXPECT_EQ(posted.field("UserID").toText(), "DEMO");
    EXPECT_EQ(posted.field("LoginName").toText(), loginName);
    platform::db::RecordSet logged =
        owner().query("SELECT G.UserID, L.LoginName, G.LogDate FROM {Inventory.tbInvUserLog} G"
                      " JOIN {Inventory.tbInvUserLogLogin} L ON L.LogID = G.LogID"
                      " WHERE G.Activity = 'Update Physical Count GRANTED'");
    ASSERT_FALSE(logged.eof());
    EXPECT_EQ(logged.field("UserID").toText(), "DEMO");
    EXPECT_EQ(logged.field("LoginName").toText(), loginName);
    EXPECT_FALSE(logged.field("LogDate").isNull()) << "dated by the server";
}

TEST_F(WorkstationRights, GrantTakesBackWhatItDoesNotList) {
    const QString grantee = workstationLogin().grantee;
    owner().executeScript(QStringLiteral("GRANT UPDATE, DELETE ON inventory.tbInvAdjustment TO %1;"
                                         "GRANT UPDATE ON inventory.tbInvMaster TO %1;"
                                         "GRANT CREATE ON SCHEMA inventory TO %1")
                              .arg(grantee));
    auto login = openLogin();
    // The extra right is first shown to work, so that the later refusal is the doing of grant.
    ASSERT_EQ(failure([&] { login->execute("UPDATE {Inventory.tbInvMaster} SET ItemDesc = 'X'"); }),
              QString());

    const Outcome r = countwellDb({"grant", "--postgres", target(), "--role", grantee});
    ASSERT_EQ(r.exitCode, 0) << r.all().toStdString();
    // The login's session was opened before the grant and is still in use: PostgreSQL checks
    // rights for each statement, so what was taken back is gone without a new connection.
    for (const char* statement : {"UPDATE {Inventory.tbInvAdjustment} SET Purpose = 'X'",
                                  "DELETE FROM {Inventory.tbInvAdjustment}",
                                  "UPDATE {Inventory.tbInvMaster} SET ItemDesc = 'X'",
                                  "CREATE TABLE inventory.tbShadow (x integer)"}) {
        SCOPED_TRACE(statement);
        EXPECT_TRUE(failure([&] {
                        login->execute(QString::fromLatin1(statement));
                    }).contains("permission denied"));
    }
    EXPECT_TRUE(login->query("SELECT 1 FROM {Inventory.tbInvMaster}").hasAtLeast(1));
}

TEST_F(WorkstationRights, ARecreatedSchemaNeedsTheGrantAgain) {
    const QString grantee = workstationLogin().grantee;
    // --force makes the schema anew. Rights belong to the old objects and go with them, so the
    // login that could read before is refused until grant has run again.
    const Outcome made = countwellDb({"create", "--postgres", target(), "--demo", "--force"});
    ASSERT_EQ(made.exitCode, 0) << made.all().toStdString();
    EXPECT_TRUE(made.out.contains("countwell-db grant")) << made.out.toStdString();
    auto login = openLogin();
    EXPECT_TRUE(failure([&] {
                    login->query("SELECT * FROM {Inventory.tbInvLocation}");
                }).contains("permission denied"));

    const Outcome granted = countwellDb({"grant", "--postgres", target(), "--role", grantee});
    ASSERT_EQ(granted.exitCode, 0) << granted.all().toStdString();
    EXPECT_TRUE(login->query("SELECT * FROM {Inventory.tbInvLocation}").hasAtLeast(8));
}

TEST_F(WorkstationRights, GrantMakesAMissingRoleWithoutAPassword) {
    const QString group = scratchRole("group");
    const QString clerk = scratchRole("clerk");
    // Handed to the three commands as the password, so that the last loop can look for it in their
    // output.
    const QString secret = QStringLiteral("Never-Shown-77");
    // The owner's password travels in PGPASSWORD (the server trusts its owner and ignores it).
    const Outcome first = countwellDb({"grant", "--postgres", target(), "--role", group}, secret);
    ASSERT_EQ(first.exitCode, 0) << first.all().toStdString();
    EXPECT_TRUE(first.out.contains("Made the role " + group)) << first.out.toStdString();
    EXPECT_FALSE(canLogIn(group));
    EXPECT_FALSE(hasPassword(group));

    const Outcome second =
        countwellDb({"grant", "--postgres", target(), "--role", clerk, "--login"}, secret);
    ASSERT_EQ(second.exitCode, 0) << second.all().toStdString();
    EXPECT_TRUE(canLogIn(clerk));
    EXPECT_FALSE(hasPassword(clerk));
    EXPECT_TRUE(second.out.contains("password")) << "says where the password is set";

    // Again on an existing role: --login lets it log in, its password stays as the site set it.
    owner().executeScript(QStringLiteral("ALTER ROLE %1 PASSWORD 'site-set-pw'").arg(group));
    const Outcome again =
        countwellDb({"grant", "--postgres", target(), "--role", group, "--login"}, secret);
    ASSERT_EQ(again.exitCode, 0) << again.all().toStdString();
    EXPECT_FALSE(again.out.contains("Made the role"));
    EXPECT_TRUE(canLogIn(group));
    EXPECT_TRUE(hasPassword(group));

    for (const Outcome& r : {first, second, again})
        EXPECT_FALSE(r.all().contains(secret)) << r.all().toStdString();
}

TEST_F(WorkstationRights, ARoleNameIsTakenAsANameWhateverItHolds) {
    // The quote would end a name that was put between quotes as it is, and the rest would run as a
    // statement. With at most 15 characters from scratchRole and 47 here the name has no more than
    // 62 bytes; PostgreSQL cuts names at 63 by default, and roleExists would not find a cut name
    // again.
    const QString odd = scratchRole("odd") + "\"; DROP TABLE inventory.tbInvUserLog; -- Ward 3";
    // scratchRole listed the short name; the list must hold the full one, or TearDown would leave
    // the role on the server.
    scratchRoles.last() = odd;
    const Outcome r = countwellDb({"grant", "--postgres", target(), "--role", odd});
    ASSERT_EQ(r.exitCode, 0) << r.all().toStdString();
    EXPECT_TRUE(roleExists(odd));
    EXPECT_TRUE(owner().query("SELECT 1 FROM {Inventory.tbInvUserLog}").hasAtLeast(1));
    EXPECT_TRUE(owner()
                    .query("SELECT has_function_privilege(?,"
                           " 'inventory.sp_inv_saveuserlog(text, text, text)', 'EXECUTE')",
                           {odd})
                    .field(0)
                    .toBool());
}

TEST_F(WorkstationRights, GrantRefusesRolesNoGrantCanLimit) {
    const QString deputy = scratchRole("deputy");
    // A member of postgres has the owner's rights without being a superuser itself, so it meets a
    // check of its own.
    owner().executeScript(QStringLiteral("CREATE ROLE %1 NOLOGIN IN ROLE postgres").arg(deputy));
    // Just a name so far; the refused grant at the end must not have made it.
    const QString definer = scratchRole("definer");
    struct Case {
        QString role;
        const char* says;
    };
    // A member of a role that may rewrite the history and change the item master.
    const QString broad = scratchRole("broad");
    const QString member = scratchRole("member");
    // The rights sit on the outer role and reach the member through it, so taking them from the
    // member would change nothing. One is on a column alone, which is why the expected message
    // names averagecost as well as the table.
    owner().executeScript(
        QStringLiteral("CREATE ROLE %1 NOLOGIN; CREATE ROLE %2 NOLOGIN IN ROLE %1;"
                       "GRANT UPDATE ON inventory.tbInvAdjustment TO %1;"
                       "GRANT UPDATE (AverageCost) ON inventory.tbInvMaster TO %1")
            .arg(broad, member));
    const Case cases[] = {
        {QStringLiteral("postgres"), "superuser"},
        {deputy, "rights of the schema's owner"},
        {member, "update tbinvadjustment, update tbinvmaster.averagecost through a role"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role.toStdString());
        const Outcome r = countwellDb({"grant", "--postgres", target(), "--role", c.role});
        // 1 stands for a grant that is refused; wrong use ends with 2 and a database that cannot
        // be opened with 3.
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
    }
    // A procedure with its owner's rights would act beyond any grant.
    owner().executeScript("ALTER FUNCTION inventory.sp_Inv_UserLocation(text) SECURITY DEFINER");
    const Outcome r = countwellDb({"grant", "--postgres", target(), "--role", definer});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("owner's rights")) << r.err.toStdString();
    EXPECT_FALSE(roleExists(definer)) << "nothing of a refused grant stays";
}

// A workstation that tries to grant is told who may, before anything changes.
TEST_F(WorkstationRights, GrantRunsOnlyAsTheSchemasOwner) {
    const QString other = scratchRole("other");
    // Called in this process and not as a command, so the login's own connection can be handed in.
    // The second call names a role that does not exist, where making it would be a change that
    // outlives the refusal.
    const QString said =
        failure([&] { kit::grantWorkstation(*openLogin(), workstationLogin().grantee, false); });
    EXPECT_TRUE(said.contains("Grant must run as the owner of schema inventory ("))
        << said.toStdString();
    EXPECT_TRUE(failure([&] {
                    kit::grantWorkstation(*openLogin(), other, true);
                }).contains("owner of schema inventory"));
    EXPECT_FALSE(roleExists(other));
}

// No fixture and no server: the arguments alone decide. Exit code 2 with the usage shows that the
// command stopped at them, as a database that cannot be opened would give 3.
TEST(WorkstationGrantCommand, ExplainsWrongUse) {
    struct Case {
        QStringList args;
        int exitCode;
        const char* says;
    };
    // A password is refused in three places: as an option, as a setting in the connection string
    // and inside a URL.
    const Case cases[] = {
        {{"grant", "--sqlite", "x.sqlite", "--role", "clerk"}, 2, "SQLite has no logins"},
        {{"grant", "--postgres", "dbname=x"}, 2, "--role NAME"},
        {{"grant", "--role", "clerk"}, 2, "--postgres CONNINFO"},
        {{"grant", "--postgres", "dbname=x", "--role", ""}, 2, "--role NAME"},
        {{"grant", "--postgres", "dbname=x", "--role", "clerk", "--password", "pw"},
         2,
         "never given on the command line"},
        {{"grant", "--postgres", "dbname=x", "--role", "clerk", "--force"}, 2, "unknown option"},
        {{"grant", "--postgres", "dbname=x password=pw", "--role", "clerk"},
         2,
         "must not carry the password"},
        {{"create", "--postgres", "postgresql://owner:pw@localhost/x", "--demo"},
         2,
         "must not carry the password"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Outcome r = countwellDb(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("Usage")) << r.err.toStdString();
    }
}

// Leaves the database without the schema, and so makes SetUp pass over its own grant.
class WorkstationGrantWithoutSchema : public WorkstationRights {
    Content content() const override { return Content::Empty; }
};

TEST_F(WorkstationGrantWithoutSchema, SaysToCreateTheSchemaFirst) {
    const QString role = scratchRole("early");
    const Outcome r = countwellDb({"grant", "--postgres", target(), "--role", role});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("countwell-db create")) << r.err.toStdString();
    // A role belongs to the whole server and would outlive the test's database, so the missing
    // schema has to be noticed without leaving one behind.
    EXPECT_FALSE(roleExists(role));
}

} // namespace
