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

} // namespace countwell::kit::scripts
