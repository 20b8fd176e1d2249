// How long a command waits for the server and whether a pooler stands in front: the same
// two options in every command, refused when they make no sense, and in force when given.
#include "platform/db/Connection.h"
#include "tests/support/RunCommand.h"
#include "tests/support/TestDatabases.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using countwell::testing::Content;
using countwell::testing::Outcome;
using countwell::testing::TestDatabase;
using platform::db::Engine;

struct Command {
    const char* program;
    QStringList args; // a use that would open a database, before the two options
};

QList<Command> commands(const QStringList& database) {
    return {
        {COUNTWELL_COUNT_COMMAND,
         QStringList{"status"} + database + QStringList{"--location", "01"}},
        {COUNTWELL_REPORT_COMMAND, database + QStringList{"--location", "01", "--export", "r.pdf"}},
        {COUNTWELL_DB_COMMAND, QStringList{"upgrade"} + database},
        {COUNTWELL_DB_COMMAND, QStringList{"check"} + database},
    };
}

Outcome run(const Command& c, const QStringList& more, const QString& password = {}) {
    return countwell::testing::runCommand(QString::fromUtf8(c.program), c.args + more, password);
}

TEST(LinkOptions, EveryCommandRefusesABadAnswerLimitAndNamesBothOptionsInItsHelp) {
    const QStringList bad[] = {{"--answer-timeout", "soon"},
                               {"--answer-timeout=-3"},
                               {"--answer-timeout", "2.5"},
                               {"--behind-pooler=yes"}};
    for (const Command& c : commands({"--postgres", "host=127.0.0.1 port=1 dbname=none"})) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        for (const QStringList& more : bad) {
            SCOPED_TRACE(more.join(u' ').toStdString());
            const Outcome r = run(c, more);
            EXPECT_EQ(r.exitCode, 2) << r.all().toStdString();
            EXPECT_TRUE(more.first().startsWith("--behind-pooler")
                            ? r.err.contains("--behind-pooler=yes")
                            : r.err.contains("--answer-timeout needs a whole number of seconds, "
                                             "0 or more, not \"" +
                                             more.last().section(u'=', -1) + "\""))
                << r.err.toStdString();
            EXPECT_FALSE(r.err.contains("did not answer")) << "no start";
        }
        const Outcome help =
            countwell::testing::runCommand(QString::fromUtf8(c.program), {"--help"});
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_TRUE(help.out.contains("--answer-timeout SECONDS")) << help.out.toStdString();
        EXPECT_TRUE(help.out.contains("--behind-pooler")) << help.out.toStdString();
    }
}

// A table another session holds locked stops every command at its first look at the
// schema: a short answer limit ends it in time with its words, before the server's own
// lock limit (5 s) would, and the connection string's pooler is taken as said.
TEST(LinkOptionsOnPostgreSQL, AShortAnswerLimitEndsEveryCommandStuckOnALock) {
    if (!TestDatabase::available(Engine::PostgreSQL)) GTEST_SKIP() << "no PostgreSQL server";
    const auto db = TestDatabase::create(Engine::PostgreSQL, Content::Demo);
    QTemporaryDir folder;
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    const QString password = db->workstationInfo().password;
    {
        platform::db::Transaction held(db->connection());
        db->connection().executeScript(
            "LOCK TABLE {Inventory.cw_schema_version} IN ACCESS EXCLUSIVE MODE");
        // check reads no table of the schema: it is not held up.
        for (const Command& c : commands({"--postgres", db->workstationInfo().target}).mid(0, 3)) {
            SCOPED_TRACE(c.args.join(u' ').toStdString());
            const Outcome r = run(c, {"--answer-timeout", "1"}, password);
            EXPECT_EQ(r.exitCode, 3) << r.all().toStdString();
            EXPECT_TRUE(r.err.contains("did not answer within 1 second,")) << r.err.toStdString();
        }
    }
    const Command check{COUNTWELL_DB_COMMAND,
                        {"check", "--postgres", db->workstationInfo().target}};
    const Outcome pooled = run(check, {"--behind-pooler"}, password);
    EXPECT_TRUE(pooled.out.contains("one in front of the server: statements go unnamed"))
        << pooled.all().toStdString();
}

} // namespace
