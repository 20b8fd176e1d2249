#pragma once

#include <QString>

namespace platform::db {

// Who holds a write lock on an SQLite database file (on the file itself or on its "-shm"
// wal index), as /proc/locks tells. Never touches the file's locks: closing a descriptor
// of the file would drop this process's own.
struct SqliteLockHolder {
    enum class Kind {
        Unseen,       // another computer sharing the file, a lock let go since, no /proc/locks
        OtherProgram, // `program`, as "sqlite3 (process 1183)"
        ThisProgram,  // another connection of this very process
    };
    Kind kind = Kind::Unseen;
    QString program;
};

SqliteLockHolder sqliteLockHolder(const QString& databaseFile);

} // namespace platform::db
