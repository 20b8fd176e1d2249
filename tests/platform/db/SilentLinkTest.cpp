// A link that goes silent in the middle of a posting: the statement ends within the
// connection's answer limit with words that say so, and the server lets go of the row
// once the session's idle limit passes (lowered here from the minute a grant gives).
#include "platform/db/Connection.h"
#include "platform/value/Error.h"
#include "tests/platform/db/TestDatabase.h"
#include "tests/support/StallProxy.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

namespace platform::db::test {
namespace {

int portOf(const QString& conninfo) {
    const auto m = QRegularExpression(QStringLiteral(R"(\bport=(\d+))")).match(conninfo);
    return m.hasMatch() ? m.captured(1).toInt() : 5432;
}

TEST(PostgreSQLSilentLink, APostingEndsInTimeAndTheServerFreesTheRow) {
    const QString server = qEnvironmentVariable("COUNTWELL_TEST_PG");
    if (server.isEmpty()) GTEST_SKIP() << "COUNTWELL_TEST_PG is not set: no PostgreSQL here";
    auto owner = Connection::open(ConnectionInfo::postgres(server));
    const QString table = QStringLiteral("silent_%1").arg(QCoreApplication::applicationPid());
    owner->executeScript(QStringLiteral("DROP TABLE IF EXISTS %1; CREATE TABLE %1 (id int "
                                        "PRIMARY KEY, onhand int); INSERT INTO %1 VALUES (1, 12)")
                             .arg(table));

    countwell::testing::StallProxy proxy(portOf(server));
    ConnectionInfo info =
        ConnectionInfo::postgres(server + QStringLiteral(" port=%1").arg(proxy.port()));
    info.answerTimeoutSeconds = 2;
    auto workstation = Connection::open(info);
    workstation->begin();
    workstation->execute("SET LOCAL idle_in_transaction_session_timeout = '1s'");
    workstation->query(QStringLiteral("SELECT onhand FROM %1 WHERE id = 1 FOR UPDATE").arg(table));
    proxy.stall();
    QElapsedTimer clock;
    clock.start();
    QString message;
    try {
        workstation->execute(QStringLiteral("UPDATE %1 SET onhand = 10 WHERE id = 1").arg(table));
        workstation->commit();
    } catch (const Error& e) {
        message = e.description();
    }
    EXPECT_LT(clock.elapsed(), 6000);
    EXPECT_TRUE(message.contains("did not answer within 2 seconds")) << message.toStdString();
    EXPECT_TRUE(message.contains("nothing of it was saved")) << message.toStdString();
    workstation->rollback();

    // Another workstation gets the row (NOWAIT: refused at once while it is still held).
    bool freed = false;
    for (int i = 0; i < 50 && !freed; ++i) {
        try {
            owner->begin();
            owner->query(
                QStringLiteral("SELECT onhand FROM %1 WHERE id = 1 FOR UPDATE NOWAIT").arg(table));
            owner->rollback();
            freed = true;
        } catch (const Error&) {
            owner->rollback();
            QThread::msleep(200);
        }
    }
    EXPECT_TRUE(freed) << "the row stayed locked";
    EXPECT_EQ(owner->query(QStringLiteral("SELECT onhand FROM %1").arg(table)).field(0).toInt32(),
              12);
    owner->executeScript(QStringLiteral("DROP TABLE %1").arg(table));
}

} // namespace
} // namespace platform::db::test
