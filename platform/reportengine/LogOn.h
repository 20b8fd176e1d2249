#pragma once

#include "platform/db/ConnectionInfo.h"

#include <QString>
#include <memory>
#include <vector>

namespace platform::db {
class Connection;
}

namespace platform::report {

// A table's logon as SetLogOnInfo gave it. The password stays in memory only: it goes
// to the database client and nowhere else (no log, no file, no error text).
struct LogOnInfo {
    QString server;
    QString database;
    QString user;
    QString password;
    // A server's answer limit and pooler, as in db::ConnectionInfo.
    int answerTimeoutSeconds = db::ConnectionInfo::DefaultAnswerTimeoutSeconds;
    bool behindPooler = false;

    friend bool operator==(const LogOnInfo&, const LogOnInfo&) = default;
};

// Where a logon's server name leads: a libpq conninfo ("host=... dbname=...", anything
// with "=") or a postgresql:// URI go to PostgreSQL, anything else is an SQLite file.
db::ConnectionInfo connectionInfoFor(const LogOnInfo& logOn);

// The report's connections, one per distinct logon, shared by the tables that use it.
class ConnectionPool {
public:
    ConnectionPool();
    ~ConnectionPool();
    // Opens the logon's connection or hands out the one already open. Errors never
    // carry the password.
    std::shared_ptr<db::Connection> connect(const LogOnInfo& logOn);
    int openCount() const { return int(m_open.size()); }

private:
    std::vector<std::pair<LogOnInfo, std::shared_ptr<db::Connection>>> m_open;
};

} // namespace platform::report
