// The host's members answertimeout and behindpooler, read when it hands its connection over:
// nonsense is refused with the member's name, a limit given is in force on that connection.
#include "tests/adjust/AdjustFixture.h"

#include "apps/hostobject/HostConnectionObject.h"
#include "host/ConnectionLink.h"
#include "host/HostConnection.h"
#include "platform/db/Connection.h"
#include "platform/value/Error.h"

namespace countwell::test {
namespace {

// Sets members on the host object, has ConnectionLink apply them to the connection the host handed
// over, and checks either the error thrown or the settings now in force. The lock test needs two
// connections, the test's own to hold the lock and the host's to run into it.
class HostLink : public AdjustTest {};

TEST_P(HostLink, NonsenseInTheMembersIsRefusedWithTheirNames) {
    const struct {
        const char* member;
        QVariant value;
        const char* says;
    } cases[] = {
        {"answertimeout", "soon",
         "member answertimeout must be a whole number of seconds, 0 or "
         "more, not \"soon\""},
        {"answertimeout", -1, "not \"-1\""},
        {"answertimeout", 2.5, "not \"2.5\""},
        {"behindpooler", "perhaps", "member behindpooler must be true or false, not \"perhaps\""},
    };
    const int before = HostConnection::SQLConnection().info().answerTimeoutSeconds;
    for (const auto& c : cases) {
        m_host->setProperty(c.member, c.value);
        try {
            ConnectionLink::applyToHostConnection();
            // Reached only if nothing was thrown; the failure is not fatal, so the other cases
            // still run.
            ADD_FAILURE() << c.member << ": taken";
        } catch (const platform::Error& e) {
            EXPECT_EQ(e.number(), platform::Error::TypeMismatch);
            EXPECT_TRUE(e.description().contains(c.says)) << e.description().toStdString();
        }
        // An invalid QVariant takes the member away again; a leftover -1 in answertimeout would
        // otherwise be refused in place of the next member tried.
        m_host->setProperty(c.member, QVariant());
    }
    // A refused value must leave the limit already in force untouched.
    EXPECT_EQ(HostConnection::SQLConnection().info().answerTimeoutSeconds, before);
}

// The host's limit, not the server's lock limit (5 s), ends a statement held up by a lock.
TEST_P(HostLink, TheHostsAnswerLimitEndsAStatementHeldUpByALock) {
    if (engine() == platform::db::Engine::SQLite) GTEST_SKIP() << "no server to wait for";
    // Given as text on purpose of the check below: "1" must arrive as the number 1.
    m_host->setProperty("answertimeout", "1");
    m_host->setProperty("behindpooler", true);
    ConnectionLink::applyToHostConnection();
    platform::db::Connection& c = HostConnection::SQLConnection();
    EXPECT_EQ(c.info().answerTimeoutSeconds, 1);
    EXPECT_TRUE(c.info().behindPooler);
    EXPECT_TRUE(c.linkFacts().pooled);

    // The lock lasts as long as this transaction, so it must stay in scope until the query has
    // failed. ACCESS EXCLUSIVE conflicts even with a plain SELECT.
    platform::db::Transaction held(connection());
    connection().executeScript("LOCK TABLE {Inventory.tbInvent} IN ACCESS EXCLUSIVE MODE");
    try {
        c.query("SELECT count(*) FROM {Inventory.tbInvent}");
        ADD_FAILURE() << "it waited the lock out";
    } catch (const platform::Error& e) {
        EXPECT_TRUE(e.description().contains("did not answer within 1 second,"))
            << e.description().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, HostLink, countwell::testing::allEngines(),
                         countwell::testing::engineName);

} // namespace
} // namespace countwell::test
