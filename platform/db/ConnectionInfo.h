#pragma once

#include <QString>

namespace platform::db {

enum class Engine { SQLite, PostgreSQL, SQLServer };

// Where a connection goes. For SQLite `target` is the database file; for PostgreSQL a
// libpq connection string ("host=... port=... dbname=... user=..."). The password is
// kept apart so that nothing that prints a target can print it.
struct ConnectionInfo {
    static constexpr int DefaultAnswerTimeoutSeconds = 30;

    Engine engine = Engine::SQLite;
    QString target;
    QString password;
    // SQLite only: a missing file is refused unless this is set, so that a mistyped
    // path cannot quietly open a new, empty database.
    bool createIfMissing = false;
    // PostgreSQL: a statement that gets no answer for this long ends, and the connection
    // with it (the link is taken for dead); 0 waits as long as the server takes.
    int answerTimeoutSeconds = DefaultAnswerTimeoutSeconds;
    // PostgreSQL: a pooler in transaction mode stands in front of the server, where it is
    // not seen by itself (see PostgresBackend): no statement or setting is kept on the
    // server connection between transactions.
    bool behindPooler = false;
    // PostgreSQL: how long the first connect is tried again, every second, while it fails.
    // 0, for a server not reached before (a mistyped port must not keep anyone waiting):
    // once.
    int connectWaitSeconds = 0;

    static ConnectionInfo sqlite(const QString& file) {
        return {Engine::SQLite, file, {}, false, DefaultAnswerTimeoutSeconds, false};
    }
    static ConnectionInfo postgres(const QString& conninfo, const QString& password = {}) {
        return {Engine::PostgreSQL, conninfo, password, false, DefaultAnswerTimeoutSeconds, false};
    }
};

// What a site's own check looks at in an open server connection.
struct LinkFacts {
    QString server; // host:port in use
    bool encrypted = false;
    QString protocol;    // TLS version
    QString sslmode;     // as the client used it
    bool pooled = false; // statements unnamed, settings per transaction
    bool standby = false;
};

} // namespace platform::db
