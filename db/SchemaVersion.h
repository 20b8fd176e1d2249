#pragma once

// Which version of the kit's schema a database has, and bringing it to this build's.
//
// Version 1 is what the first kits made (a database without cw_schema_version); each
// upgrade step of the kits (db/<engine>/upgrade/NNN-what.sql) raises it by one, and
// this build's version is the last step's number.
//
//   schemaVersion(c)        0 when the database holds no inventory tables, else its
//                           version (1 without a version table).
//   requireCurrentSchema(c) what every command runs after opening a database: an error
//                           that says to run countwell-db upgrade (and grant again on
//                           PostgreSQL) when the schema is older, to install the newer
//                           Countwell when it is newer, to create the database when it
//                           holds no schema.
//   upgradeSchema(c)        in one transaction: the tables the database lacks, the steps
//                           above its version, the indexes it lacks and every procedure
//                           as the kit has it, then the new version. Every row stays.
//                           Safe to run again on a current database. Run by the owner.
//
// Failures are platform::Error.

#include "platform/db/Connection.h"

namespace countwell::kit {

int currentSchemaVersion();
int schemaVersion(platform::db::Connection& c);
void requireCurrentSchema(platform::db::Connection& c);

struct Upgraded {
    int from = 0;
    int to = 0;
};
Upgraded upgradeSchema(platform::db::Connection& c);

namespace detail {
// Marks a database the kit has just made as current.
void recordSchemaVersion(platform::db::Connection& c);
} // namespace detail

} // namespace countwell::kit
