// The commands when every link to the server drops for a few seconds in the middle of their
// work (a failover's gap): the statement that was on its way, a read, is sent again once a
// server takes the connection again, and the command ends as it would have without the gap.
#include "tests/support/RunCommand.h"
#include "tests/support/StallProxy.h"
#include "tests/support/TestDatabases.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using countwell::testing::Outcome;
using countwell::testing::runCommand;

class CommandReconnect : public countwell::testing::EngineTest {};

TEST_P(CommandReconnect, ACommandCaughtInAGapCarriesOnWithItsReads) {
    if (engine() == platform::db::Engine::SQLite) GTEST_SKIP() << "no server to lose";
    // The owner's connection without TLS, so that the proxy sees the statements.
    const QString direct = database().info().target + " sslmode=disable";
    const auto port = QRegularExpression(R"(\bport=(\d+))").match(direct);
    QTemporaryDir dir;
    const Outcome opened =
        runCommand(COUNTWELL_COUNT_PROGRAM,
                   {"open", "--postgres", direct, "--location", "01", "--user", "DEMO"});
    ASSERT_EQ(opened.exitCode, 0) << opened.all().toStdString();
    const QString document = opened.out.trimmed().section(u' ', -1);
    QFile csv(dir.filePath("counted.csv"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("code,count,expiry,justification\n000001,100,,\n000002,7,,\n");
    csv.close();

    const struct {
        const char* name;
        const char* program;
        QStringList command;  // before the database
        QStringList args;     // after it
        const char* dropAt;   // words of the statement the gap takes
        int dropAtLink = 0;   // or: the link that comes as the gap starts
        QString written = {}; // a file the command writes, the same with the gap
    } cases[] = {
        {"report",
         COUNTWELL_REPORT_PROGRAM,
         {},
         {"--location", "01", "--export", dir.filePath("report.csv")},
         "tbInvAdjustment",
         0,
         dir.filePath("report.csv")},
        // After the command's own checks: the report engine's logon, its second link.
        {"report logon",
         COUNTWELL_REPORT_PROGRAM,
         {},
         {"--location", "01", "--export", dir.filePath("logon.csv")},
         nullptr,
         2,
         dir.filePath("logon.csv")},
        {"status",
         COUNTWELL_COUNT_PROGRAM,
         {"status"},
         {"--document", document, "--lines"},
         "tbInvStockTakeLine"},
        {"sheet",
         COUNTWELL_COUNT_PROGRAM,
         {"sheet"},
         {"--location", "01", "--user", "DEMO", "--export", dir.filePath("sheet.pdf")},
         "tbInvStockTakeLine"},
        {"preview",
         COUNTWELL_COUNT_PROGRAM,
         {"import"},
         {"--location", "01", "--user", "DEMO", dir.filePath("counted.csv")},
         "tbInvLocation"},
        {"check", COUNTWELL_DB_PROGRAM, {"check"}, {}, "pg_indexes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto args = [&](const QString& target) {
            return c.command + QStringList{"--postgres", target} + c.args;
        };
        const auto written = [&] {
            QFile file(c.written);
            if (c.written.isEmpty() || !file.open(QIODevice::ReadOnly)) return QByteArray();
            const QByteArray bytes = file.readAll();
            file.remove();
            return bytes;
        };
        const Outcome plain = runCommand(c.program, args(direct));
        const QByteArray writtenPlain = written();
        countwell::testing::StallProxy proxy(port.captured(1).toInt());
        if (c.dropAtLink)
            proxy.dropAtLink(c.dropAtLink, 3);
        else
            proxy.dropAtRequest(c.dropAt, 3);
        const Outcome caught =
            runCommand(c.program, args(direct + QString(" port=%1").arg(proxy.port())));
        EXPECT_TRUE(proxy.dropped()) << "no gap came";
        EXPECT_EQ(written(), writtenPlain);
        if (!c.written.isEmpty()) {
            EXPECT_FALSE(writtenPlain.isEmpty());
        }
        EXPECT_NE(plain.exitCode, 3) << plain.all().toStdString();
        EXPECT_EQ(caught.exitCode, plain.exitCode) << caught.all().toStdString();
        // The proxy is a pooler to the eye of check: the port the server sees is another.
        const auto same = [&](QString out) {
            static const QRegularExpression pooler(R"(\n[^\n]*pooler:[^\n]*)");
            return out.replace(port.captured(1), QString::number(proxy.port()))
                .remove(pooler)
                .toStdString();
        };
        EXPECT_EQ(same(caught.out), same(plain.out));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, CommandReconnect, countwell::testing::allEngines(),
                         countwell::testing::engineName);

} // namespace
