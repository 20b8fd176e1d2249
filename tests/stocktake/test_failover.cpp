// A real failover, on servers of the test's own: a standby made from a base backup of the
// primary (pg_basebackup -R), promoted while an import posts, the primary stopped.
#include "apps/hostobject/HostConnectionObject.h"
#include "db/Kit.h"
#include "host/Context.h"
#include "host/HostConnection.h"
#include "platform/db/Connection.h"
#include "stocktake/CountCheck.h"
#include "stocktake/CountFile.h"
#include "stocktake/CountPosting.h"
#include "tests/support/OwnServer.h"

#include <QThread>
#include <gtest/gtest.h>
#include <thread>

namespace countwell::stocktake {
namespace {

using countwell::testing::OwnServer;
using platform::db::Connection;
using platform::db::ConnectionInfo;

// Owns both servers, the run and the host object; the global gConnection only borrows m_host, so
// it has to be cleared or redirected whenever m_host changes.
class Failover : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariable("COUNTWELL_TEST_PG").isEmpty())
            GTEST_SKIP() << "COUNTWELL_TEST_PG is not set: no PostgreSQL here";
        primary = std::make_unique<OwnServer>();
        ASSERT_FALSE(primary->conninfo().isEmpty()) << primary->failure().toStdString();
        {
            // Schema and demo data go in before the base backup is taken, so the standby starts
            // with the same rows. The block drops this connection before the copy begins.
            auto c = Connection::open(ConnectionInfo::postgres(primary->conninfo()));
            kit::createSchema(*c);
            kit::loadDemoData(*c);
        }
        QString why;
        standby = OwnServer::standbyOf(*primary, &why);
        ASSERT_TRUE(standby) << why.toStdString();
        run.locationCode = "01";
        run.userID = "DEMO";
        run.documentNumber = "ST-FAILOVER";
        run.defaultJustification = "YEARLY STOCK-TAKE";
        run.countDate = platform::DateTime::now().roundedToSecond();
        gUserID = "DEMO";
        gAccessCode = "";
    }
    // The global pointer is cleared before its host object goes, and the standby goes before the
    // primary it follows. This also runs after a skipped or failed SetUp, when resetting the empty
    // pointers does nothing.
    void TearDown() override {
        gConnection = nullptr;
        m_host.reset();
        standby.reset();
        primary.reset();
    }
    // gConnection is null while m_host is replaced, so it does not point at the host object being
    // destroyed.
    void connectTo(const QString& conninfo) {
        gConnection = nullptr;
        m_host = std::make_unique<HostConnectionObject>(
            Connection::open(ConnectionInfo::postgres(conninfo)), "DEMO", "");
        gConnection = m_host.get();
    }
    std::vector<CheckedLine> check(const QString& csv) {
        return checkCounts(parseCountText("code,count,expiry,justification\n" + csv, "t.csv"), run);
    }
    // Takes the connection as an argument instead of using the global one, so the rows are counted
    // on the very server the test names.
    int posted(Connection& c) {
        return c
            .query("SELECT COUNT(*) AS n FROM {Inventory.tbInvAdjustment} WHERE TransNum = ?",
                   {run.documentNumber})
            .field("n")
            .toInt32();
    }

    std::unique_ptr<OwnServer> primary, standby;
    CountRun run;
    std::unique_ptr<HostConnectionObject> m_host;
};

TEST_F(Failover, AStandbyAloneIsNamedAndAPromotedOneTakesTheImportOver) {
    const QString csv = "000001,100,,\n000002,7,,\n000006,0,,\n000007,3,,\n000016,2,,\n"
                        "000029,9,,\n";
    // The standby alone: it reads, and refuses the posting in words that say what to do.
    connectTo(standby->conninfo());
    std::vector<CheckedLine> lines = check(csv);
    ASSERT_EQ(lines.size(), 6u);
    PostingProgress p = postCounts(lines, run);
    ASSERT_TRUE(p.stoppedAt);
    EXPECT_EQ(p.failure.toStdString(),
              QString("The server 127.0.0.1:%1 is a read-only standby; connect to the primary, "
                      "or list both with target_session_attrs=read-write (cannot execute "
                      "SELECT FOR UPDATE in a read-only transaction).")
                  .arg(standby->port())
                  .toStdString());

    // Both listed: the import posts on the primary until it stops, then on the standby once
    // it is promoted, and waits between.
    connectTo(QString("host=127.0.0.1,127.0.0.1 port=%1,%2 dbname=postgres user=postgres "
                      "target_session_attrs=read-write")
                  .arg(primary->port())
                  .arg(standby->port()));
    lines = check(csv);
    std::thread failover;
    bool stopped = false, promoted = false;
    // Acts only when the first line is done: the primary stops inside the callback, so the import
    // cannot go on to the second line while it still runs.
    p = postCounts(lines, run, [&](int done, int) {
        if (done != 1) return;
        stopped = primary->stop(); // its last commits reach the standby first
        // Promotion needs its own thread because the callback must return for the import to run on
        // and find no writable server.
        failover = std::thread([&] {
            QThread::msleep(500); // the import meets neither server taking changes
            promoted = standby->promote();
        });
    });
    // The join comes before promoted is read, since the other thread writes it, and before the
    // thread object is destroyed while joinable, which would end the program. It is not joinable
    // if the callback did not reach its first line.
    if (failover.joinable()) failover.join();
    ASSERT_TRUE(stopped && promoted) << standby->failure().toStdString();
    EXPECT_FALSE(p.stoppedAt) << p.failure.toStdString();
    EXPECT_EQ(p.posted, 6);
    EXPECT_EQ(HostConnection::SQLConnection().linkFacts().server.toStdString(),
              QString("127.0.0.1:%1").arg(standby->port()).toStdString());
    auto now = Connection::open(ConnectionInfo::postgres(standby->conninfo()));
    EXPECT_EQ(posted(*now), 6);
    // Six rows and six distinct items together show that no line was lost or doubled: a line
    // posted twice with another missing would still give 6 rows, but only 5 items.
    EXPECT_EQ(now->query("SELECT COUNT(DISTINCT ItemID) AS n FROM {Inventory.tbInvAdjustment}"
                         " WHERE TransNum = ?",
                         {run.documentNumber})
                  .field("n")
                  .toInt32(),
              6);
}

} // namespace
} // namespace countwell::stocktake
