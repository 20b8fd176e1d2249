#pragma once

#include "platform/value/Error.h"

struct sqlite3;

namespace platform::db {

// A write lock held elsewhere is waited for this long, then the statement gives up.
constexpr int kSqliteBusyTimeoutMs = 5000;

// The engine's last failure on `db` as the system says it: a file another program
// holds, a full disk and a read-only file each named with what to do; anything else in
// the engine's own words. `writing`: the failed statement wrote or ran inside a
// transaction, so the words say that nothing was saved.
Error sqliteError(sqlite3* db, bool writing);

// The same for a failure whose text the engine handed out apart (sqlite3_exec).
Error sqliteError(sqlite3* db, bool writing, const QString& engineText);

} // namespace platform::db
