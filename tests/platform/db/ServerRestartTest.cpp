// A server restarted under an open connection, on a server of the test's own.
#include "platform/db/Connection.h"
#include "platform/value/Error.h"
#include "tests/support/OwnServer.h"

#include <gtest/gtest.h>

namespace platform::db::test {
namespace {

using countwell::testing::OwnServer;

// Gives each test a server and an open connection of its own, so a restart or stop disturbs no
// other test. The connection object stays the same throughout a test; what is checked is how it
// copes when the server session behind it goes away.
class ServerRestart : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariable("COUNTWELL_TEST_PG").isEmpty())
            GTEST_SKIP() << "COUNTWELL_TEST_PG is not set: no PostgreSQL here";
        m_server = std::make_unique<OwnServer>();
        // A fatal failure here, like the skip above, keeps the test body from running, so c() is
        // not reached with a null connection.
        ASSERT_FALSE(m_server->conninfo().isEmpty()) << m_server->failure().toStdString();
        m_connection = Connection::open(ConnectionInfo::postgres(m_server->conninfo()));
        // The primary key makes a repeated insert fail, so a statement sent twice after a
        // reconnect would not pass unnoticed.
        c().execute("CREATE TABLE saves (n integer PRIMARY KEY)");
    }
    void TearDown() override {
        // The connection goes before the server it talks to. After a skip both pointers are null
        // and the resets do nothing.
        m_connection.reset();
        m_server.reset();
    }

    Connection& c() { return *m_connection; }
    void save(int n) { c().execute("INSERT INTO saves (n) VALUES (?)", {n}); }
    QList<int> saved() {
        QList<int> out;
        for (RecordSet rs = c().query("SELECT n FROM saves ORDER BY n"); !rs.eof(); rs.moveNext())
            out << rs.field("n").toInt32();
        return out;
    }
    // Empty means that no Error was thrown; other exception types pass through.
    QString failureOf(const std::function<void()>& f) {
        try {
            f();
        } catch (const Error& e) {
            return e.description();
        }
        return {};
    }

    std::unique_ptr<OwnServer> m_server;
    std::unique_ptr<Connection> m_connection;
};

TEST_F(ServerRestart, BetweenTwoSavesTheConnectionOpensAgainWithItsSettings) {
    save(1);
    ASSERT_TRUE(m_server->restart()) << m_server->failure().toStdString();
    save(2); // the statement prepared before the restart, prepared again
    EXPECT_EQ(saved(), QList<int>({1, 2}));
    // Session settings end with the old server session, so these values must hold in the one
    // opened after the restart.
    EXPECT_EQ(c().query("SHOW lock_timeout").field(0).toText(), "5s");
    EXPECT_EQ(c().query("SHOW DateStyle").field(0).toText(), "ISO, MDY");

    // A held-back statement and the one it rides with, after a restart.
    ASSERT_TRUE(m_server->restart());
    {
        Transaction t(c());
        c().executeLater("INSERT INTO saves (n) VALUES (?)", {3});
        save(4);
        t.commit();
    }
    EXPECT_EQ(saved(), QList<int>({1, 2, 3, 4}));
}

TEST_F(ServerRestart, InsideATransactionTheSaveFailsRollsBackAndTheNextSaveWorks) {
    save(1);
    {
        Transaction t(c());
        save(10);
        ASSERT_TRUE(m_server->restart());
        const QString failure = failureOf([&] { save(11); });
        EXPECT_TRUE(failure.contains("lost")) << failure.toStdString();
        EXPECT_TRUE(failure.contains("nothing")) << failure.toStdString();
        // Still inside the broken transaction: nothing may run outside it by accident.
        EXPECT_TRUE(c().inTransaction());
        // Were this insert to run on a fresh connection, 12 would be committed on its own, outside
        // the transaction the caller believes in.
        EXPECT_FALSE(failureOf([&] { save(12); }).isEmpty());
        EXPECT_FALSE(failureOf([&] { t.commit(); }).isEmpty());
    } // rolled back
    EXPECT_FALSE(c().inTransaction());
    save(13);
    // Row 10 was never committed and went with the restart, 11 and 12 were refused, so only 1 and
    // 13 remain.
    EXPECT_EQ(saved(), QList<int>({1, 13}));
}

TEST_F(ServerRestart, AServerThatIsDownIsTriedOnceAtEachStatement) {
    save(1);
    ASSERT_TRUE(m_server->stop());
    const QString failure = failureOf([&] { save(2); });
    EXPECT_TRUE(failure.startsWith("No connection to the database server"))
        << failure.toStdString();
    // The second failure shows that a statement is still refused, not silently accepted, while the
    // server stays down.
    EXPECT_FALSE(failureOf([&] { save(3); }).isEmpty());
    ASSERT_TRUE(m_server->start()) << m_server->failure().toStdString();
    save(4);
    // 2 and 3 are absent: a failed save is reported to the caller and not kept back for when the
    // server returns.
    EXPECT_EQ(saved(), QList<int>({1, 4}));
}

} // namespace
} // namespace platform::db::test
