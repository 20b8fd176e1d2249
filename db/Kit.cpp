/*
 * Makes, detects and drops the inventory schema and grants rights on it, picking the SQL by the
 * connection's engine. The functions in detail each do one part and open no transaction
 * themselves, so that createSchema, the generator and the upgrade can string them together inside
 * one Work. The public functions that change the database open that Work, do their steps and
 * commit last, so an exception on the way skips the commit.
 */
#include "db/Kit.h"

#include "db/ReferenceData.h"
#include "db/SchemaVersion.h"
#include "db/Scripts.h"
#include "db/Work.h"
#include "platform/db/Connection.h"
#include "platform/value/Error.h"

namespace countwell::kit {

using platform::db::Connection;
using platform::db::Engine;

namespace detail {

// The upgrade runs this on databases that already have tables, so tables.sql has to leave existing
// ones alone.
void createTables(Connection& c) {
    c.executeScript(scripts::text(scripts::folderOf(c.dialect().engine()) + "/tables.sql"));
}

// Needs every table and column it covers in place, so it comes after the stock-take tables and any
// upgrade steps.
void createIndexes(Connection& c) {
    c.executeScript(scripts::text(scripts::folderOf(c.dialect().engine()) + "/indexes.sql"));
}

void createStockTakeTables(Connection& c) {
    c.executeScript(scripts::text(scripts::folderOf(c.dialect().engine()) + "/stocktake.sql"));
}

void createProcedures(Connection& c) {
    // PostgreSQL gets real functions from a script. SQLite has no stored procedures, so each one
    // is stored as a row. OR REPLACE acts only on a uniqueness conflict, so a rerun relies on a
    // unique key in cw_procedure to avoid doubles.
    if (c.dialect().engine() == Engine::PostgreSQL) {
        c.executeScript(scripts::text(QStringLiteral("postgres/procedures.sql")));
        return;
    }
    for (const scripts::Procedure& p : scripts::sqliteProcedures())
        c.execute(
            // An upgrade puts the kit's bodies back in place of the older ones.
            QStringLiteral(
                "INSERT OR REPLACE INTO cw_procedure (name, parameters, body) VALUES (?, ?, ?)"),
            {p.name, p.parameters, p.body});
}

} // namespace detail

void createSchema(Connection& c) {
    // The kit's files make only what is missing, for the upgrade; a new schema starts empty.
    if (schemaExists(c))
        throw platform::Error(platform::Error::DatabaseError, QStringLiteral("countwell-db"),
                              QStringLiteral("The database already holds the inventory tables; "
                                             "countwell-db upgrade brings them forward."));
    // Opened only after the check, so a refusal starts no transaction.
    Work work(c);
    detail::createTables(c);
    // The stock-take tables before the indexes, which cover them too.
    detail::createStockTakeTables(c);
    detail::createIndexes(c);
    detail::createProcedures(c);
    // Marks the new schema as current, so that a later upgrade does not run the old steps on it.
    detail::recordSchemaVersion(c);
    work.commit();
}

void createStockTakeTables(Connection& c) {
    Work work(c);
    detail::createStockTakeTables(c);
    work.commit();
}

// On PostgreSQL the schema's name alone decides, so even an empty inventory schema counts as
// existing. On SQLite the table tbInvMaster decides, in upper or lower case.
bool schemaExists(Connection& c) {
    if (c.dialect().engine() == Engine::PostgreSQL)
        return c
            .query(QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = ?"),
                   {QStringLiteral("inventory")})
            .hasAtLeast(1);
    return c
        .query(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND "
                              "name = ? COLLATE NOCASE"),
               {QStringLiteral("tbInvMaster")})
        .hasAtLeast(1);
}

void dropSchema(Connection& c) {
    Work work(c);
    if (c.dialect().engine() == Engine::PostgreSQL) {
        c.executeScript(QStringLiteral("DROP SCHEMA IF EXISTS inventory CASCADE"));
    } else {
        // The names are collected before the first drop because SQLite refuses to drop a table
        // while a query is still reading. Apart from names beginning with sqlite, every table in
        // the file is taken, whoever made it. A quote inside a name is doubled: a"b becomes
        // "a""b".
        QStringList tables;
        for (auto rs = c.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                              "AND name NOT LIKE 'sqlite%'"));
             !rs.eof(); rs.moveNext())
            tables.append(rs.field(QStringLiteral("name")).toText());
        // Names read from the file itself, quoted as identifiers.
        for (QString name : tables)
            c.executeScript(QStringLiteral("DROP TABLE \"%1\"")
                                .arg(name.replace(u'"', QStringLiteral("\"\""))));
    }
    work.commit();
}

void grantWorkstation(Connection& c, const QString& role, bool login) {
    if (c.dialect().engine() != Engine::PostgreSQL)
        throw platform::Error(platform::Error::InvalidProcedureCall, QStringLiteral("countwell-db"),
                              QStringLiteral("Only PostgreSQL has logins to grant rights to; "
                                             "whoever can open an SQLite file can change it."));
    // Trimming serves this test only; the role is passed on exactly as given.
    if (role.trimmed().isEmpty())
        throw platform::Error(platform::Error::InvalidProcedureCall, QStringLiteral("countwell-db"),
                              QStringLiteral("The role to grant to is named by an empty text."));
    // The true passed as set_config's last argument limits both settings to the current
    // transaction. Without a Work around both calls they would be gone before grant.sql reads
    // them.
    Work work(c);
    // The script reads the role from the transaction's settings, so the name travels as
    // a parameter and the server quotes it.
    c.query(QStringLiteral("SELECT set_config('countwell.grantee', ?, true), "
                           "set_config('countwell.login', ?, true)"),
            {role, login ? QStringLiteral("true") : QStringLiteral("false")});
    c.executeScript(scripts::text(QStringLiteral("postgres/grant.sql")));
    work.commit();
}

QString defaultDemoUser() {
    return QString::fromLatin1(demo::DefaultUser);
}

} // namespace countwell::kit
