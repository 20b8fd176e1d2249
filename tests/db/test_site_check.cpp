// countwell-db check on a site set up as the README says (grant run, TLS verified) and on
// one that drifted from it; and the words a workstation gets from a read-only server. On
// the throwaway server of scripts/with-postgres, through its workstation login.

#include "db/Kit.h"
#include "platform/db/Connection.h"
#include "platform/value/Error.h"
#include "tests/support/RunCommand.h"
#include "tests/support/TestDatabases.h"

#include <gtest/gtest.h>

namespace {

using countwell::testing::Content;
using countwell::testing::Outcome;
using countwell::testing::TestDatabase;
using countwell::testing::workstationLogin;
using platform::db::Connection;
using platform::db::Engine;

// Each test gets a database of its own, which the owner's connection may change at will, while the
// command under test logs in as the workstation.
class PostgreSQLSiteCheck : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping here also keeps the test body from running, so owner() is not reached while db
        // is still empty.
        if (!TestDatabase::available(Engine::PostgreSQL) || !workstationLogin().available())
            GTEST_SKIP() << "no PostgreSQL server with a workstation login (scripts/with-postgres)";
        db = TestDatabase::create(Engine::PostgreSQL, Content::Demo);
        countwell::kit::grantWorkstation(owner(), workstationLogin().grantee, false);
    }
    Connection& owner() { return db->connection(); }
    QString database() { return owner().query("SELECT current_database()").field(0).toText(); }
    // extra is appended to the connection string as it stands, so it must begin with a blank. The
    // password travels apart from the string, through PGPASSWORD.
    Outcome check(const QString& extra = {}) {
        return countwell::testing::runCommand(
            QStringLiteral(COUNTWELL_DB_COMMAND),
            {"check", "--postgres", db->loginInfo().target + extra}, workstationLogin().password);
    }
    std::unique_ptr<TestDatabase> db;
};

TEST_F(PostgreSQLSiteCheck, ASiteSetUpAsDescribedIsFineOnEveryLine) {
    const Outcome r = check();
    EXPECT_EQ(r.exitCode, 0) << r.all().toStdString();
    for (const char* subject :
         {"server", "TLS", "standby", "pooler", "rights", "indexes", "timeouts"})
        EXPECT_TRUE(r.out.contains(QStringLiteral("ok     %1: ").arg(subject)))
            << subject << "\n"
            << r.all().toStdString();
    EXPECT_FALSE(r.out.contains("to do")) << r.out.toStdString();
    // Looks through both output streams, so the password must not turn up in an error message
    // either.
    EXPECT_FALSE(r.all().contains(workstationLogin().password));
}

TEST_F(PostgreSQLSiteCheck, ADriftedSiteIsToldWhatToDoOnEachLine) {
    const QString grantee = workstationLogin().grantee;
    // Each statement causes one complaint expected below: a right too many, a right missing, a
    // statement limit gone back to 0, and a plain index in place of the kit's. The old index has
    // to go first, because the new one takes its name.
    owner().executeScript(
        QStringLiteral("GRANT DELETE ON inventory.tbInvent TO %1;"
                       "REVOKE SELECT ON inventory.tbInvStockCard FROM %1;"
                       "ALTER ROLE cw_clerk IN DATABASE %2 RESET statement_timeout;"
                       "DROP INDEX inventory.ixInvMaster_Barcode;"
                       "CREATE INDEX ixInvMaster_Barcode ON inventory.tbInvMaster (Barcode);")
            .arg(grantee, database()));
    // In libpq sslmode=require asks for encryption but not for verify-full's check of the host
    // name, which brings the TLS complaint. Exit code 1 means there are things to do.
    const Outcome r = check(QStringLiteral(" sslmode=require"));
    EXPECT_EQ(r.exitCode, 1) << r.all().toStdString();
    for (const char* expected :
         {"to do  TLS: TLSv", "not verified: use sslmode=verify-full",
          "lacks select tbInvStockCard: run countwell-db grant again", "may also delete tbinvent",
          "plain indexes of an older kit", "ixInvMaster_Barcode", "a statement 0 (0: no limit)"})
        EXPECT_TRUE(r.out.contains(QLatin1String(expected))) << expected << "\n"
                                                             << r.out.toStdString();
}

// Exit code 3 sets a failed connection apart from the 1 of a site with things to do. The
// connect_timeout of 2 seconds bounds the wait.
TEST_F(PostgreSQLSiteCheck, AServerThatIsNotThereEndsWithADatabaseFailure) {
    const Outcome r = countwell::testing::runCommand(
        QStringLiteral(COUNTWELL_DB_COMMAND),
        {"check", "--postgres", "host=127.0.0.1 port=1 dbname=x user=y connect_timeout=2"});
    EXPECT_EQ(r.exitCode, 3) << r.all().toStdString();
}

// A primary that takes no changes (a standby says more: see the backend) refuses with
// that, not with the bare words of the statement it stopped.
TEST_F(PostgreSQLSiteCheck, AReadOnlyServerIsNamedAsSuchWhenAWorkstationWrites) {
    // The default holds for sessions that start afterwards, so the login must be opened after this
    // statement, not before.
    owner().executeScript(
        QStringLiteral("ALTER DATABASE %1 SET default_transaction_read_only = on").arg(database()));
    auto login = Connection::open(db->loginInfo());
    try {
        login->execute("INSERT INTO {Inventory.tbInvUserLog} (UserID, Activity) VALUES (?, ?)",
                       {"X", "Y"});
        // Without this line an insert that succeeds would leave the test green, as the
        // expectations stand only in the catch block.
        ADD_FAILURE() << "the insert went through";
    } catch (const platform::Error& e) {
        EXPECT_TRUE(e.description().contains("takes no changes")) << e.description().toStdString();
        EXPECT_TRUE(e.description().contains("read-only")) << e.description().toStdString();
    }
}

} // namespace
