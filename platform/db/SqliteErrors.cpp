#include "platform/db/SqliteErrors.h"

#include "platform/db/SqliteBackend.h"
#include "platform/db/SqliteLockHolder.h"

#include <sqlite3.h>

#include <cerrno>

namespace platform::db {

namespace {

// What is wrong, then "Nothing was saved." when a change was under way, then what to do.
QString say(const QString& wrong, bool writing, const QString& todo) {
    return wrong + (writing ? QStringLiteral(" Nothing was saved.") : QString()) +
           QLatin1Char(' ') + todo;
}

int busyTimeoutMs(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    int ms = kSqliteBusyTimeoutMs;
    if (sqlite3_prepare_v2(db, "PRAGMA busy_timeout", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        ms = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return ms;
}

QString waited(sqlite3* db) {
    const int ms = busyTimeoutMs(db);
    return ms % 1000 == 0 ? QStringLiteral("%1 seconds").arg(ms / 1000)
                          : QStringLiteral("%1 ms").arg(ms);
}

QString lockedText(sqlite3* db, const QString& file, bool writing) {
    // A workstation holds the lock only while it saves, a few milliseconds; a wait this
    // long means a program that keeps a transaction open, but when the holder is not to
    // be seen here (another computer) it may still be one of ours.
    const SqliteLockHolder holder = sqliteLockHolder(file);
    const QString wait = waited(db);
    switch (holder.kind) {
    case SqliteLockHolder::Kind::OtherProgram:
        return say(QStringLiteral("The database file '%1' is held by another program, %2, and "
                                  "stayed locked for more than %3.")
                       .arg(file, holder.program, wait),
                   writing,
                   QStringLiteral("End that program's transaction or close it, then try again."));
    case SqliteLockHolder::Kind::ThisProgram:
        return say(QStringLiteral("The database file '%1' is held by another connection of this "
                                  "program and stayed locked for more than %2.")
                       .arg(file, wait),
                   writing, QStringLiteral("Try again when it has finished."));
    case SqliteLockHolder::Kind::Unseen:
        break;
    }
    return say(QStringLiteral("The database file '%1' stayed locked by another program or "
                              "computer for more than %2.")
                   .arg(file, wait),
               writing,
               QStringLiteral("Close what holds it open (an sqlite3 shell, a backup), then try "
                              "again."));
}

bool diskFull(int code, int systemError) {
    if (code == SQLITE_FULL) return true;
    // Nothing at all free: the engine cannot even size its wal index, and says I/O error.
    return (code == SQLITE_IOERR || code == SQLITE_CANTOPEN) &&
           (systemError == ENOSPC || systemError == EDQUOT);
}

} // namespace

Error sqliteError(sqlite3* db, bool writing) {
    return sqliteError(db, writing, QString::fromUtf8(sqlite3_errmsg(db)));
}

Error sqliteError(sqlite3* db, bool writing, const QString& engineText) {
    const int code = sqlite3_errcode(db) & 0xff;
    const int extended = sqlite3_extended_errcode(db);
    const char* name = sqlite3_db_filename(db, "main");
    const QString file = name ? QString::fromUtf8(name) : QString();
    const QString source = SqliteBackend::source();
    // A snapshot gone stale is this connection's own affair, not a lock held elsewhere.
    if (code == SQLITE_BUSY && extended != SQLITE_BUSY_SNAPSHOT && !file.isEmpty())
        return Error(Error::LockTimeout, source, lockedText(db, file, writing));
    if (code == SQLITE_BUSY) return Error(Error::LockTimeout, source, engineText);
    if (file.isEmpty()) return Error(Error::DatabaseError, source, engineText);
    if (diskFull(code, sqlite3_system_errno(db)))
        return Error(
            Error::DatabaseError, source,
            say(QStringLiteral("The disk holding the database file '%1' is full.").arg(file),
                writing, QStringLiteral("Make room on it, then try again.")));
    if (code == SQLITE_READONLY)
        return Error(
            Error::DatabaseError, source,
            say(QStringLiteral("The database file '%1' is read-only: the file or its folder may "
                               "not be written.")
                    .arg(file),
                writing,
                QStringLiteral("Work on a copy that may be written, or have the file made "
                               "writable.")));
    return Error(Error::DatabaseError, source, engineText);
}

} // namespace platform::db
