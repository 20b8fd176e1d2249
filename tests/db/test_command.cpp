/*
 * Runs the database command as a program of its own and checks what its user would see: the exit
 * code, the messages and the state of the database afterwards. The overwrite tests create a
 * database, put a marker row in it, create again without and then with --force, and tell a kept
 * database from a rebuilt one by that row. The tests share no state, because each makes its own
 * temporary folder or test database. Exit code 1 stands for a refused overwrite and 2 for wrong
 * use.
 */
#include "db/Kit.h"
#include "platform/db/Connection.h"
#include "tests/support/RunCommand.h"
#include "tests/support/TestDatabases.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using countwell::testing::Content;
using countwell::testing::Outcome;
using countwell::testing::TestDatabase;
using platform::db::Connection;
using platform::db::ConnectionInfo;
using platform::db::Engine;

// The program comes from the build as a macro, which has to be a string literal for QStringLiteral
// to accept it. Without a password the command runs with PGPASSWORD unset.
Outcome countwellDb(const QStringList& args, const QString& password = {}) {
    return countwell::testing::runCommand(QStringLiteral(COUNTWELL_DB_COMMAND), args, password);
}

// A line of our own in the database, to see whether it was replaced.
void mark(const ConnectionInfo& where) {
    auto c = Connection::open(where);
    c->execute("INSERT INTO {Inventory.tbInvUserLog} (UserID, Activity) VALUES (?, ?)",
               {"MARKER", "STILL HERE"});
}

// The log table must exist for this to answer at all. False after a forced create therefore means
// the table was made again without the marker, not that it is missing.
bool marked(const ConnectionInfo& where) {
    auto c = Connection::open(where);
    return c->query("SELECT 1 FROM {Inventory.tbInvUserLog} WHERE UserID = ?", {"MARKER"})
        .hasAtLeast(1);
}

TEST(CountwellDbCommand, SqliteRefusesToOverwriteUnlessForced) {
    QTemporaryDir folder;
    const QString file = folder.filePath("demo.sqlite");
    Outcome first = countwellDb({"create", "--sqlite", file, "--demo"});
    // The later steps mean something only on a finished database, so a failure here ends the test.
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    mark(ConnectionInfo::sqlite(file));

    // The same arguments as the first run: only the existing file makes the difference.
    Outcome again = countwellDb({"create", "--sqlite", file, "--demo"});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains("--force")) << again.err.toStdString();
    EXPECT_TRUE(marked(ConnectionInfo::sqlite(file)));

    Outcome forced = countwellDb({"create", "--sqlite", file, "--demo", "--force"});
    ASSERT_EQ(forced.exitCode, 0) << forced.err.toStdString();
    EXPECT_FALSE(marked(ConnectionInfo::sqlite(file)));
    // A write-ahead log that still held pages would mean that demo.sqlite alone is not the whole
    // database. A missing or an empty demo.sqlite-wal both pass.
    EXPECT_FALSE(QFileInfo::exists(file + "-wal") && QFileInfo(file + "-wal").size() > 0);
}

TEST(CountwellDbCommand, SqliteGeneratesWithProgress) {
    QTemporaryDir folder;
    const QString file = folder.filePath("large.sqlite");
    Outcome r = countwellDb(
        {"create", "--sqlite", file, "--items", "300", "--locations", "3", "--cards", "900"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Stock card rows: 900 of 900")) << r.out.toStdString();
    // Nothing of the work in progress is left beside it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).join(' ').toStdString(), "large.sqlite");
    auto c = Connection::open(ConnectionInfo::sqlite(file));
    EXPECT_EQ(c->query("SELECT count(*) FROM {Inventory.tbInvMaster}").field(0).toInt32(), 300);
}

TEST(CountwellDbCommand, ExplainsWrongUse) {
    QTemporaryDir folder;
    const QString file = folder.filePath("x.sqlite");
    // In order: no arguments, an unknown verb, no target, no content, demo data together with a
    // size, a size that is not a number, and an option without its value.
    const QStringList wrong[] = {
        {},
        {"make", "--sqlite", file, "--demo"},
        {"create", "--demo"},
        {"create", "--sqlite", file},
        {"create", "--sqlite", file, "--demo", "--items", "10"},
        {"create", "--sqlite", file, "--items", "many"},
        {"create", "--sqlite"},
    };
    for (const QStringList& args : wrong) {
        SCOPED_TRACE(args.join(' ').toStdString());
        Outcome r = countwellDb(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.contains("Usage")) << r.err.toStdString();
        // The folder is shared by all the cases, so a file made by one of them would also fail
        // those after it.
        EXPECT_FALSE(QFileInfo::exists(file));
    }
    Outcome help = countwellDb({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("--postgres CONNINFO"));
    // These arguments are well formed and only the folder is missing, so the test asks for a
    // failure but not for the wrong-use code 2.
    EXPECT_NE(
        countwellDb({"create", "--sqlite", folder.filePath("no/such/folder/x.sqlite"), "--demo"})
            .exitCode,
        0);
}

TEST(CountwellDbCommand, PostgresRefusesToOverwriteUnlessForcedAndNeverShowsThePassword) {
    if (!TestDatabase::available(Engine::PostgreSQL))
        GTEST_SKIP() << "COUNTWELL_TEST_PG is not set";
    auto db = TestDatabase::create(Engine::PostgreSQL, Content::Empty);
    const QString secret = QStringLiteral("s3cret-Pa55");
    // The throwaway server trusts its users, so the password in PGPASSWORD is ignored.
    const QString target = db->info().target;
    // On the command line it is refused before anything is done, and not repeated.
    Outcome onTheLine = countwellDb(
        {"create", "--postgres", target + QStringLiteral(" password=") + secret, "--demo"});
    EXPECT_EQ(onTheLine.exitCode, 2);
    EXPECT_TRUE(onTheLine.err.contains("set PGPASSWORD instead")) << onTheLine.err.toStdString();

    // This run succeeds without --force, which also shows that the refused run before it created
    // nothing. The password now goes through the environment.
    Outcome first = countwellDb({"create", "--postgres", target, "--demo"}, secret);
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    mark(db->info());

    Outcome again = countwellDb({"create", "--postgres", target, "--demo"}, secret);
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains("--force")) << again.err.toStdString();
    EXPECT_TRUE(marked(db->info()));

    Outcome forced = countwellDb({"create", "--postgres", target, "--demo", "--force"}, secret);
    ASSERT_EQ(forced.exitCode, 0) << forced.err.toStdString();
    EXPECT_FALSE(marked(db->info()));

    // The refused run is included, since a message that quoted its arguments would print the
    // password. Output and errors are checked apart, so a failure shows which of them held it.
    for (const Outcome& r : {onTheLine, first, again, forced}) {
        EXPECT_FALSE(r.out.contains(secret)) << r.out.toStdString();
        EXPECT_FALSE(r.err.contains(secret)) << r.err.toStdString();
    }
}

} // namespace
