/*
 * Picks the engine's implementation from the connection info and returns the opened backend, owned
 * by the caller. An engine without an implementation here leaves the switch and ends in the error
 * below.
 */
#include "platform/db/Backend.h"

#include "platform/db/PostgresBackend.h"
#include "platform/db/SqliteBackend.h"
#include "platform/value/Error.h"

namespace platform::db {

std::unique_ptr<Backend> Backend::open(const ConnectionInfo& info) {
    switch (info.engine) {
    case Engine::SQLite:
        return SqliteBackend::open(info);
    case Engine::PostgreSQL:
        return PostgresBackend::open(info);
    case Engine::SQLServer:
        break;
    }
    throw Error(Error::DatabaseError, QStringLiteral("Connection"),
                QStringLiteral("Connections to SQL Server are not available in this build."));
}

} // namespace platform::db
