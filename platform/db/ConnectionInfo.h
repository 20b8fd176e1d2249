#pragma once

#include <QString>

namespace platform::db {

enum class Engine { SQLite, PostgreSQL, SQLServer };

// Where a connection goes. For SQLite `target` is the database file; for PostgreSQL a
// libpq connection string ("host=... port=... dbname=... user=..."). The password is
// kept apart so that nothing that prints a target can print it.
struct ConnectionInfo {
    Engine engine = Engine::SQLite;
    QString target;
    QString password;

    static ConnectionInfo sqlite(const QString& file) { return {Engine::SQLite, file, {}}; }
    static ConnectionInfo postgres(const QString& conninfo, const QString& password = {}) {
        return {Engine::PostgreSQL, conninfo, password};
    }
};

} // namespace platform::db
