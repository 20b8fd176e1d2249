// Databases made by the first release's kit, kept as fixtures (tests/db/fixtures), brought
// forward by countwell-db upgrade: every row stays, the schema is what a new database
// gets, and every command then works on it; before the upgrade every command says to run
// it.
#include "db/Kit.h"
#include "db/SchemaVersion.h"
#include "platform/db/Connection.h"
#include "tests/support/RunCommand.h"
#include "tests/support/TestDatabases.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

namespace {

using countwell::testing::Content;
using countwell::testing::Outcome;
using countwell::testing::TestDatabase;
using platform::db::Connection;
using platform::db::ConnectionInfo;
using platform::db::Engine;

const QString Fixtures = QStringLiteral(FIXTURE_DIR);

Outcome run(const char* program, const QStringList& args) {
    return countwell::testing::runCommand(QString::fromUtf8(program), args);
}

// Turns a result into lines that can be compared as text: fields are joined with | and a null is
// written <null>, so the row (index, null, 3) gives "index|<null>|3". The lines are sorted because
// the queries passed in have no ORDER BY.
QStringList column(Connection& c, const QString& sql) {
    QStringList list;
    for (auto rs = c.query(sql); !rs.eof(); rs.moveNext()) {
        QStringList fields;
        for (int i = 0; i < rs.fieldCount(); ++i)
            fields.append(rs.field(i).isNull() ? QStringLiteral("<null>") : rs.field(i).toText());
        list.append(fields.join(u'|'));
    }
    list.sort();
    return list;
}

// Views are left out, since the callers want the rows or columns of tables. PostgreSQL gives the
// names folded to lower case, SQLite as they were written when the table was made, so a caller
// that looks a table up has to allow for both.
QStringList tablesOf(Connection& c) {
    return c.dialect().engine() == Engine::PostgreSQL
               ? column(c, "SELECT table_name FROM information_schema.tables WHERE "
                           "table_schema = 'inventory' AND table_type = 'BASE TABLE'")
               : column(c, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT "
                           "LIKE 'sqlite%'");
}

// What makes up the schema, a line per column, index, constraint and procedure, in a
// form that does not depend on how the object came to be.
QStringList schemaOf(Connection& c) {
    QStringList lines;
    if (c.dialect().engine() == Engine::PostgreSQL) {
        // Each line starts with its kind, so equal names from different catalogs stay apart. The
        // position of a column is not selected: one added at the end by ALTER TABLE equals one
        // declared in the middle of CREATE TABLE. For functions the body, the owner's-rights flag,
        // the volatility and the settings count too, so a procedure that differs in one of these
        // shows up.
        lines << column(c, "SELECT 'column', table_name, column_name, data_type, "
                           "numeric_precision, numeric_scale, datetime_precision, is_nullable, "
                           "column_default, is_identity FROM information_schema.columns "
                           "WHERE table_schema = 'inventory'")
              << column(c, "SELECT 'index', indexname, indexdef FROM pg_indexes "
                           "WHERE schemaname = 'inventory'")
              << column(c, "SELECT 'constraint', conrelid::regclass::text, contype, "
                           "pg_get_constraintdef(oid) FROM pg_constraint WHERE connamespace = "
                           "'inventory'::regnamespace")
              << column(c, "SELECT 'function', proname, pg_get_function_identity_arguments(oid), "
                           "pg_get_function_result(oid), prosrc, prosecdef, provolatile, "
                           "proconfig::text FROM pg_proc WHERE pronamespace = "
                           "'inventory'::regnamespace");
        return lines;
    }
    for (const QString& table : tablesOf(c))
        lines << column(c, QStringLiteral("SELECT 'column', '%1', name, type, \"notnull\", "
                                          "dflt_value, pk FROM pragma_table_info('%1')")
                               .arg(table));
    // The indexes SQLite makes by itself for a key or a unique constraint have no text and are
    // skipped. Procedures on this engine are rows of cw_procedure, so they are compared by name,
    // parameters and body.
    lines << column(c, "SELECT type, name, sql FROM sqlite_master WHERE type IN ('index', "
                       "'view', 'trigger') AND sql IS NOT NULL")
          << column(c, "SELECT 'procedure', name, parameters, body FROM cw_procedure");
    return lines;
}

// Every row of every table, by its name in lower case.
std::map<QString, QStringList> rowsOf(Connection& c) {
    std::map<QString, QStringList> rows;
    // The lower-case key lets a test name a table the same way on both engines, as in
    // before["tbinvstockcard"].
    for (const QString& table : tablesOf(c))
        rows[table.toLower()] =
            column(c, QStringLiteral("SELECT * FROM {Inventory.%1}").arg(table));
    return rows;
}

QString differences(const QStringList& got, const QStringList& wanted) {
    // Compares as sets, so order and repeated lines do not count, and equal lists give an empty
    // text. With got = {a, b} and wanted = {b, c} the result is "only after the upgrade: a" and
    // "only in a new database: c". Where a test passes an earlier state as wanted, the second
    // label stands for that state.
    const QSet<QString> a(got.begin(), got.end()), b(wanted.begin(), wanted.end());
    QStringList out;
    for (const QString& line : a - b)
        out << QStringLiteral("only after the upgrade: ") + line;
    for (const QString& line : b - a)
        out << QStringLiteral("only in a new database: ") + line;
    return out.join(u'\n');
}

// The first release's database: a copy of the SQLite file, or the PostgreSQL dump
// loaded into a database of its own.
class FirstRelease : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        if (!TestDatabase::available(GetParam())) GTEST_SKIP() << "no PostgreSQL server";
        ASSERT_TRUE(folder.isValid());
        if (GetParam() == Engine::SQLite) {
            const QString file = folder.filePath("stock.sqlite");
            // The upgrade writes to the file, so each test works on a copy and the fixture stays
            // at version 1.
            ASSERT_TRUE(QFile::copy(Fixtures + "/first-kit.sqlite", file));
            // QFile::copy takes over the permissions, and a fixture that is read-only on disk
            // would give a copy that cannot be upgraded.
            QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            info = ConnectionInfo::sqlite(file);
            option = {"--sqlite", file};
        } else {
            // The dump brings its own schema, so the database must start empty. info serves the
            // test's own connections and option the commands; both have to name the same database.
            server = TestDatabase::create(Engine::PostgreSQL, Content::Empty);
            info = server->info();
            QFile dump(Fixtures + "/first-kit.postgres.sql");
            ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
            Connection::open(info)->executeScript(QString::fromUtf8(dump.readAll()));
            option = {"--postgres", info.target};
        }
    }

    std::unique_ptr<Connection> open() const { return Connection::open(info); }

    // Runs the real program. The tests keep their own connections in inner blocks, so they hold
    // none open while it changes the schema.
    Outcome upgrade() const { return run(COUNTWELL_DB_COMMAND, QStringList{"upgrade"} + option); }

    QTemporaryDir folder;
    std::unique_ptr<TestDatabase> server;
    ConnectionInfo info;
    QStringList option;
};

TEST_P(FirstRelease, UpgradesToTheNewSchemaKeepingEveryRowAndIsSafeToRepeat) {
    std::map<QString, QStringList> before;
    {
        auto c = open();
        EXPECT_EQ(countwell::kit::schemaVersion(*c), 1);
        before = rowsOf(*c);
    }
    // Without rows in the fixture the comparison further down would pass and prove nothing. A
    // table that is absent gives an empty list here and fails as well.
    ASSERT_FALSE(before["tbinvstockcard"].isEmpty());

    const Outcome first = upgrade();
    ASSERT_EQ(first.exitCode, 0) << first.all().toStdString();
    EXPECT_TRUE(first.out.contains(
        QStringLiteral("from version 1 to %1").arg(countwell::kit::currentSchemaVersion())))
        << first.out.toStdString();
    EXPECT_EQ(first.out.contains("countwell-db grant"), GetParam() == Engine::PostgreSQL);

    const auto fresh = TestDatabase::create(GetParam(), Content::Schema);
    QStringList upgradedSchema;
    {
        auto c = open();
        EXPECT_EQ(countwell::kit::schemaVersion(*c), countwell::kit::currentSchemaVersion());
        upgradedSchema = schemaOf(*c);
        EXPECT_EQ(differences(upgradedSchema, schemaOf(fresh->connection())).toStdString(), "");
        const std::map<QString, QStringList> after = rowsOf(*c);
        // Walks just the tables that existed before; the ones the upgrade adds are covered by the
        // schema comparison.
        for (const auto& [table, rows] : before) {
            SCOPED_TRACE(table.toStdString());
            ASSERT_TRUE(after.count(table));
            // The kit's own tables (procedure bodies, the version) are the kit's to replace.
            if (!table.startsWith("cw_")) {
                // Rows are compared whole and in column order. A future step that adds a column to
                // a first-release table would change these lines, as "x|y" would become
                // "x|y|<null>", and this check would have to follow.
                EXPECT_EQ(after.at(table).join('\n').toStdString(), rows.join('\n').toStdString());
            }
        }
    }

    const Outcome second = upgrade();
    ASSERT_EQ(second.exitCode, 0) << second.all().toStdString();
    EXPECT_TRUE(second.out.contains("already at version")) << second.out.toStdString();
    EXPECT_EQ(differences(schemaOf(*open()), upgradedSchema).toStdString(), "");
}

// A site's own object in the way of the new schema (a view under a new table's name, which
// cannot be indexed): the upgrade fails as a whole, and the database is as it was.
TEST_P(FirstRelease, AFailedUpgradeLeavesTheDatabaseAsItWas) {
    QStringList before;
    {
        auto c = open();
        c->executeScript(GetParam() == Engine::PostgreSQL
                             ? "CREATE VIEW inventory.tbInvStockTake AS SELECT 1 AS x"
                             : "CREATE VIEW tbInvStockTake AS SELECT 1 AS x");
        // Taken after the view is made, so the view belongs to the state that has to survive.
        before = schemaOf(*c);
    }
    const Outcome failed = upgrade();
    EXPECT_EQ(failed.exitCode, 3);
    EXPECT_TRUE(failed.err.startsWith("countwell-db: ")) << failed.err.toStdString();
    auto c = open();
    // Version and schema are both checked: steps that succeeded before the failing one must be
    // undone with it, and the version must not have moved on.
    EXPECT_EQ(countwell::kit::schemaVersion(*c), 1);
    EXPECT_EQ(differences(schemaOf(*c), before).toStdString(), "");
}

TEST_P(FirstRelease, EveryCommandAsksForTheUpgradeThenWorksOnTheUpgradedDatabase) {
    const QString sheet = folder.filePath("sheet.pdf");
    const QString report = folder.filePath("report.xls");
    const QString counted = folder.filePath("counted.csv");
    {
        QFile csv(counted);
        ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
        // One counted line: item 000001, count 7, no expiry. The justification ends up in Purpose
        // of the adjustment and is what the queries below search for to tell whether the import
        // posted.
        csv.write("code,count,expiry,justification\n000001,7,,RECOUNTED AFTER THE UPGRADE\n");
    }
    // The host stops at the component, unregistered here, once the database is open.
    qputenv("COM_REGISTRY_FILE", folder.filePath("registry.json").toUtf8());
    struct Command {
        const char* program;
        QStringList args;
        const char* afterUpgrade; // what it says once it got past the database
    };
    // The same list is run twice, before and after the upgrade, with the same arguments. The
    // import carries --post, so it would leave an adjustment behind if it were not refused the
    // first time.
    std::vector<Command> commands = {
        {COUNTWELL_HOST_COMMAND, option, "is not registered"},
        {COUNTWELL_REPORT_COMMAND, option + QStringList{"--location", "01", "--export", report},
         "written"},
        {COUNTWELL_COUNT_COMMAND,
         QStringList{"sheet"} + option + QStringList{"--location", "01", "--export", sheet}, ""},
        {COUNTWELL_COUNT_COMMAND,
         QStringList{"import"} + option +
             QStringList{"--location", "01", "--user", "DEMO", "--document", "UPG-1", "--post",
                         counted},
         ""},
    };
    const auto login = countwell::testing::workstationLogin();
    if (GetParam() == Engine::PostgreSQL && login.available())
        commands.push_back({COUNTWELL_DB_COMMAND,
                            QStringList{"grant"} + option + QStringList{"--role", login.grantee},
                            "Granted"});

    for (const Command& command : commands) {
        SCOPED_TRACE(command.args.join(u' ').toStdString());
        const Outcome refused = run(command.program, command.args);
        EXPECT_NE(refused.exitCode, 0);
        EXPECT_TRUE(refused.err.contains("older than this Countwell needs"))
            << refused.all().toStdString();
        // The hint puts the target in quotes, so it stays one argument in a shell: for the option
        // --sqlite /tmp/a/stock.sqlite the text looked for is countwell-db upgrade --sqlite
        // "/tmp/a/stock.sqlite".
        EXPECT_TRUE(
            refused.err.contains("countwell-db upgrade " +
                                 option.join(' ').replace(info.target, '"' + info.target + '"')))
            << refused.err.toStdString();
        EXPECT_EQ(refused.err.contains("countwell-db grant"), GetParam() == Engine::PostgreSQL);
    }
    ASSERT_EQ(open()
                  ->query("SELECT 1 FROM {Inventory.tbInvAdjustment} WHERE Purpose = ?",
                          {"RECOUNTED AFTER THE UPGRADE"})
                  .hasAtLeast(1),
              false);

    const Outcome upgraded = upgrade();
    ASSERT_EQ(upgraded.exitCode, 0) << upgraded.all().toStdString();
    for (const Command& command : commands) {
        SCOPED_TRACE(command.args.join(u' ').toStdString());
        const Outcome r = run(command.program, command.args);
        EXPECT_TRUE(r.all().contains(QString::fromUtf8(command.afterUpgrade)))
            << r.all().toStdString();
        EXPECT_FALSE(r.err.contains("countwell-db upgrade")) << r.err.toStdString();
        // Converting to std::string makes this a comparison of the text and not of two pointers.
        // The host is left out because it is expected to stop at the unregistered component.
        if (command.program != std::string(COUNTWELL_HOST_COMMAND)) {
            EXPECT_EQ(r.exitCode, 0) << r.all().toStdString();
        }
    }
    EXPECT_GT(QFile(sheet).size(), 0);
    EXPECT_GT(QFile(report).size(), 0);
    EXPECT_TRUE(open()
                    ->query("SELECT 1 FROM {Inventory.tbInvAdjustment} WHERE Purpose = ?",
                            {"RECOUNTED AFTER THE UPGRADE"})
                    .hasAtLeast(1));
}

INSTANTIATE_TEST_SUITE_P(Engines, FirstRelease, countwell::testing::allEngines(),
                         countwell::testing::engineName);

// A database at the current version whose procedures an earlier build of it made (the
// product check was a plain SQL function then): upgrade makes them anew, and a workstation
// may still call them.
TEST(CurrentSchemaOnPostgreSQL, UpgradeMakesTheProceduresAnew) {
    if (!TestDatabase::available(Engine::PostgreSQL)) GTEST_SKIP() << "no PostgreSQL server";
    const auto db = TestDatabase::create(Engine::PostgreSQL, Content::Demo);
    const QString language =
        "SELECT l.lanname FROM pg_proc p JOIN pg_language l ON l.oid = p.prolang"
        " WHERE p.oid = 'inventory.sp_Inv_CheckProduct(text, text)'::regprocedure";
    // PostgreSQL replaces a function only when the result columns stay the same, hence the full
    // list. The code EARLIER marks this body, so a call that still reached it could be told from
    // the new one.
    db->connection().executeScript(
        "CREATE OR REPLACE FUNCTION inventory.sp_Inv_CheckProduct(p_code text, p_locationid text)"
        " RETURNS TABLE (\"Code\" text, \"ItemID\" text, \"ItemName\" text, \"ItemDesc\" text,"
        " \"OnHand\" double precision, \"LastInventoryCount\" timestamp(0),"
        " \"ExpiryDate\" timestamp(0), \"Matches\" integer) LANGUAGE sql STABLE"
        " AS $$ SELECT 'EARLIER'::text, NULL, NULL, NULL, NULL::double precision,"
        " NULL::timestamp(0), NULL::timestamp(0), 0 $$");
    ASSERT_EQ(db->connection().query(language).field(0).toText(), "sql");

    const Outcome r = run(COUNTWELL_DB_COMMAND, {"upgrade", "--postgres", db->info().target});
    ASSERT_EQ(r.exitCode, 0) << r.all().toStdString();
    EXPECT_EQ(db->connection().query(language).field(0).toText(), "plpgsql");
    auto workstation = db->openAnother();
    // Item 000001 comes back under its own code and not as EARLIER, which shows that the new body
    // runs and that the right to call it is there.
    EXPECT_EQ(workstation->callProcedure("Inventory", "sp_Inv_CheckProduct", {"000001", "01"})
                  .field("Code")
                  .toText(),
              "000001");
}

// A database of version 4, whose stock-takes had no variance limit of their own, gains the
// column; its stock-takes keep every value and have none.
class VersionFour : public ::testing::TestWithParam<Engine> {};

TEST_P(VersionFour, StockTakesGainTheirOwnVarianceLimitAndKeepTheirRows) {
    if (!TestDatabase::available(GetParam())) GTEST_SKIP() << "no PostgreSQL server";
    const auto old = TestDatabase::create(GetParam(), Content::Schema);
    QStringList before;
    {
        auto c = Connection::open(old->info());
        c->execute("INSERT INTO {Inventory.tbInvStockTake} (DocumentNumber, LocationID, Status,"
                   " OpenedBy, SnapshotDate, Blind, ApprovalRequired) VALUES ('CS-05-1', '05',"
                   " 'open', 'DEMO', {now}, 1, 0)");
        // Version 4 is made by hand from the current schema: the column is dropped and the version
        // number set back. before is read after that, so its line has no field for the limit.
        c->execute("ALTER TABLE {Inventory.tbInvStockTake} DROP COLUMN VarianceLimit");
        c->execute("UPDATE {Inventory.cw_schema_version} SET version = 4");
        before = rowsOf(*c)["tbinvstocktake"];
    }
    ASSERT_EQ(before.size(), 1);
    const Outcome upgraded = run(
        COUNTWELL_DB_COMMAND,
        {"upgrade", GetParam() == Engine::SQLite ? "--sqlite" : "--postgres", old->info().target});
    ASSERT_EQ(upgraded.exitCode, 0) << upgraded.all().toStdString();
    const auto fresh = TestDatabase::create(GetParam(), Content::Schema);
    auto c = Connection::open(old->info());
    EXPECT_EQ(differences(schemaOf(*c), schemaOf(fresh->connection())).toStdString(), "");
    // The new column comes last in the table, so the old line must return unchanged with one more
    // field: a line "x|0" becomes "x|0|<null>".
    EXPECT_EQ(rowsOf(*c)["tbinvstocktake"], QStringList{before.first() + "|<null>"});
}

INSTANTIATE_TEST_SUITE_P(Engines, VersionFour, countwell::testing::allEngines(),
                         countwell::testing::engineName);

// Every step exists in both kits, numbered without a gap (a wrong one fails here first).
TEST(SchemaVersions, BothKitsHaveTheSameStepsUpToTheCurrentVersion) {
    EXPECT_GE(countwell::kit::currentSchemaVersion(), 2);
    QTemporaryDir folder;
    auto c = Connection::open([&] {
        // The file does not exist yet, and createIfMissing lets the connection make it. A database
        // without the schema then reads as version 0.
        ConnectionInfo i = ConnectionInfo::sqlite(folder.filePath("new.sqlite"));
        i.createIfMissing = true;
        return i;
    }());
    EXPECT_EQ(countwell::kit::schemaVersion(*c), 0);
    countwell::kit::createSchema(*c);
    EXPECT_EQ(countwell::kit::schemaVersion(*c), countwell::kit::currentSchemaVersion());
    EXPECT_NO_THROW(countwell::kit::requireCurrentSchema(*c));
}

} // namespace
