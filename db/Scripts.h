#pragma once

// The kits' SQL files, built into the program so that it works from any folder.
// Internal to the kit.

#include "platform/db/ConnectionInfo.h"

#include <QString>
#include <vector>

namespace countwell::kit::scripts {

// The folder of an engine's kit: "sqlite" or "postgres".
QString folderOf(platform::db::Engine engine);

// A kit file's text, e.g. "sqlite/tables.sql". Error::FileNotFound when it is missing.
QString text(const QString& name);

// A file that holds one statement, without its comment lines and final semicolon,
// ready to prepare.
QString statement(const QString& name);

// The SQLite bodies of the stored procedures, as the connection keeps them.
struct Procedure {
    QString name;
    QString parameters; // comma-separated, in call order
    QString body;
};
std::vector<Procedure> sqliteProcedures();

// The upgrade steps of an engine's kit (<engine>/upgrade/NNN-what.sql), by number from 2
// up: step N brings a database of version N-1 to version N. Numbers must run without a
// gap or a repeat, and both kits must have the same ones; otherwise an error names the
// file at fault.
struct UpgradeStep {
    int number;
    QString file; // e.g. "sqlite/upgrade/002-name-indexes.sql"
};
std::vector<UpgradeStep> upgradeSteps(platform::db::Engine engine);

} // namespace countwell::kit::scripts
