#pragma once

#include "platform/reportengine/LogOn.h"

#include <QString>
#include <optional>
#include <vector>

namespace platform::report {

// One table of a report's database definition: its alias in the report, its location
// (a qualified name whose first part, up to the first ".", names the database, e.g.
// "STOCKDB.dbo.tbCount") and the logon it reads with.
class DatabaseTable {
public:
    DatabaseTable(QString alias, QString location, int* revision);

    QString Name() const { return m_alias; }
    QString Location() const { return m_location; }
    void setLocation(const QString& location);

    // Reads the table from `database` on `server` with these credentials; the
    // connection opens when the report is rendered. See LogOn.h for server names.
    void SetLogOnInfo(const QString& server, const QString& database, const QString& user,
                      const QString& password);
    // The logon's server connection waits this long for an answer, and goes through a
    // pooler it cannot see (see db::ConnectionInfo); after SetLogOnInfo.
    void SetLogOnLink(int answerTimeoutSeconds, bool behindPooler);
    bool hasLogOn() const { return m_logOn.has_value(); }
    QString logOnServer() const { return m_logOn ? m_logOn->server : QString(); }
    QString logOnDatabase() const { return m_logOn ? m_logOn->database : QString(); }
    QString logOnUser() const { return m_logOn ? m_logOn->user : QString(); }

    // The location's database part and table name; a location without "." is a table
    // of the logon's database. Throws platform::Error when it is no table name.
    static void resolveLocation(const QString& alias, const QString& location,
                                const QString& logOnDatabase, QString& database, QString& table);
    const std::optional<LogOnInfo>& logOn() const { return m_logOn; }

private:
    QString m_alias;
    QString m_location;
    std::optional<LogOnInfo> m_logOn;
    int* m_revision;
};

// The report's database definition.
class ReportDatabase {
public:
    // Every table of the report, in the report's order.
    std::vector<DatabaseTable>& Tables() { return m_tables; }
    const std::vector<DatabaseTable>& Tables() const { return m_tables; }
    DatabaseTable* table(const QString& alias);

private:
    friend class Report;
    std::vector<DatabaseTable> m_tables;
};

} // namespace platform::report
