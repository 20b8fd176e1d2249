/*
 * Tells which schema version a database has, refuses one that does not match this program and
 * brings older ones forward. Version 0 means no inventory tables, 1 a schema without a recorded
 * number, and higher numbers come from the upgrade steps. requireCurrentSchema only reads, and
 * throws a message naming the command to run; upgradeSchema makes its changes in one Work. Both
 * rely on schemaVersion, which reads the number that recordSchemaVersion wrote.
 */
#include "db/SchemaVersion.h"

#include "db/Kit.h"
#include "db/ReferenceData.h"
#include "db/Scripts.h"
#include "db/Work.h"
#include "platform/value/Error.h"

namespace countwell::kit {

using platform::Error;
using platform::db::Connection;
using platform::db::Engine;

namespace {

const QString Source = QStringLiteral("countwell-db");

Error schemaError(const QString& description) {
    return Error(Error::DatabaseError, Source, description);
}

// The option that names this database on a command line, as the user gave it.
QString databaseOption(Connection& c) {
    return c.dialect().engine() == Engine::PostgreSQL
               ? QStringLiteral("--postgres \"%1\"").arg(c.info().target)
               : QStringLiteral("--sqlite \"%1\"").arg(c.info().target);
}

// to_regclass gives null for a missing table where a plain SELECT would fail. On PostgreSQL such a
// failure would spoil the open transaction, and upgradeSchema asks from inside one.
bool hasVersionTable(Connection& c) {
    if (c.dialect().engine() == Engine::PostgreSQL)
        return c
            .query(QStringLiteral("SELECT 1 WHERE to_regclass('inventory.cw_schema_version') IS "
                                  "NOT NULL"))
            .hasAtLeast(1);
    return c
        .query(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = "
                              "'cw_schema_version'"))
        .hasAtLeast(1);
}

// A workstation role granted before the version table came cannot read it.
void requireReadable(Connection& c) {
    if (c.dialect().engine() != Engine::PostgreSQL) return;
    // Asked before the version is read, so that the user gets instructions instead of a bare
    // permission error. The table must exist by now, since has_table_privilege fails on an unknown
    // name.
    if (c.query(QStringLiteral("SELECT 1 WHERE has_table_privilege("
                               "'inventory.cw_schema_version', 'SELECT')"))
            .hasAtLeast(1))
        return;
    throw schemaError(
        QStringLiteral("This login may not read the schema's version: its rights date from "
                       "before the last upgrade. The schema's owner must run, for the "
                       "workstations' role:\n  countwell-db grant --postgres CONNINFO --role "
                       "NAME"));
}

} // namespace

int currentSchemaVersion() {
    // Both kits have the same steps (upgradeSteps checks), so either one tells.
    const auto steps = scripts::upgradeSteps(Engine::SQLite);
    // Takes the last step's number as the highest, so the list must be in ascending order: steps 2
    // and 3 give version 3, no steps give 1.
    return steps.empty() ? 1 : steps.back().number;
}

// The order of the tests matters: each one makes sure that the next has something to look at.
int schemaVersion(Connection& c) {
    if (!schemaExists(c)) return 0;
    if (!hasVersionTable(c)) return 1;
    requireReadable(c);
    auto rs = c.query(QStringLiteral("SELECT MAX(version) AS version FROM "
                                     "{Inventory.cw_schema_version}"));
    // MAX over an empty table still returns one row, holding null, so the field can be read
    // without testing for the end. Null counts as version 1, the same as a missing table.
    const platform::Value version = rs.field(QStringLiteral("version"));
    return version.isNull() ? 1 : int(version.toInt32());
}

void requireCurrentSchema(Connection& c) {
    const int have = schemaVersion(c);
    const int want = currentSchemaVersion();
    if (have == want) return;
    const QString option = databaseOption(c);
    // Tested before the general "older" case, because 0 is also below the wanted version but calls
    // for create, not upgrade.
    if (have == 0)
        throw schemaError(QStringLiteral("The database holds no inventory tables. Create it "
                                         "with:\n  countwell-db create %1 --demo")
                              .arg(option));
    if (have > want)
        throw schemaError(QStringLiteral("The database's schema is version %1, newer than this "
                                         "Countwell knows (version %2): install the newer "
                                         "Countwell here too.")
                              .arg(have)
                              .arg(want));
    QString text = QStringLiteral("The database's schema is version %1, older than this "
                                  "Countwell needs (version %2). Bring it forward, as the "
                                  "database's owner, with:\n  countwell-db upgrade %3")
                       .arg(have)
                       .arg(want)
                       .arg(option);
    // On PostgreSQL rights are given per object, so a table made by the upgrade is closed to the
    // workstations' role until grant runs again.
    if (c.dialect().engine() == Engine::PostgreSQL)
        text += QStringLiteral("\nthen give the workstations' role its rights again:\n"
                               "  countwell-db grant %1 --role NAME")
                    .arg(option);
    throw schemaError(text);
}

Upgraded upgradeSchema(Connection& c) {
    Work work(c);
    Upgraded result;
    // Both refusals below come before the first change. When the versions are equal there is no
    // refusal: no step runs, but the scripts still add missing parts and renew the procedures.
    result.from = schemaVersion(c);
    result.to = currentSchemaVersion();
    if (result.from == 0)
        throw schemaError(QStringLiteral("The database holds no inventory tables to upgrade. "
                                         "Create it with:\n  countwell-db create %1 --demo")
                              .arg(databaseOption(c)));
    if (result.from > result.to)
        throw schemaError(QStringLiteral("The database's schema is version %1, newer than this "
                                         "Countwell (version %2): it cannot be taken back.")
                              .arg(result.from)
                              .arg(result.to));
    // New tables first, so that a step can fill them; indexes after the steps, so that
    // they cover the columns a step adds; procedures last, over everything.
    detail::createTables(c);
    detail::createStockTakeTables(c);
    // Steps run in list order, skipping those the database already has: from version 1, steps 2
    // and 3 both run; from version 2, only step 3.
    for (const scripts::UpgradeStep& step : scripts::upgradeSteps(c.dialect().engine()))
        if (step.number > result.from) c.executeScript(scripts::text(step.file));
    detail::createIndexes(c);
    detail::createProcedures(c);
    // Written in the same Work as the steps, so the number and the changes it stands for are
    // committed together.
    detail::recordSchemaVersion(c);
    work.commit();
    return result;
}

namespace detail {

// Deleting first keeps the table at one row. The number written is the program's current version,
// not one worked out from the database, so call this only once all parts of that version are in
// place.
void recordSchemaVersion(Connection& c) {
    c.execute(QStringLiteral("DELETE FROM {Inventory.cw_schema_version}"));
    c.execute(QStringLiteral("INSERT INTO {Inventory.cw_schema_version} (version) VALUES (?)"),
              {currentSchemaVersion()});
}

} // namespace detail

} // namespace countwell::kit
