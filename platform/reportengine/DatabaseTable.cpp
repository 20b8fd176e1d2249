/*
 * Holds where a report's tables are read from and with which logon. Setters change the stored
 * values and raise a revision counter shared through a pointer, so its owner can notice a change.
 * resolveLocation turns a location and the logon's database into a checked database and table
 * name.
 */
#include "platform/reportengine/DatabaseTable.h"

#include "platform/reportengine/ReportErrors.h"

#include <QRegularExpression>

namespace platform::report {

// The counter is not owned: it must be non-null and outlive the table, as the setters write
// through it.
DatabaseTable::DatabaseTable(QString alias, QString location, int* revision)
    : m_alias(std::move(alias)), m_location(std::move(location)), m_revision(revision) {}

void DatabaseTable::setLocation(const QString& location) {
    m_location = location;
    ++*m_revision;
}

void DatabaseTable::SetLogOnInfo(const QString& server, const QString& database,
                                 const QString& user, const QString& password) {
    // Replaces the whole logon, so link settings made earlier are lost.
    m_logOn = LogOnInfo{server, database, user, password};
    ++*m_revision;
}

void DatabaseTable::SetLogOnLink(int answerTimeoutSeconds, bool behindPooler) {
    // Without a logon the settings are dropped and the revision stays as it is.
    if (!m_logOn) return;
    m_logOn->answerTimeoutSeconds = answerTimeoutSeconds;
    m_logOn->behindPooler = behindPooler;
    ++*m_revision;
}

void DatabaseTable::resolveLocation(const QString& alias, const QString& location,
                                    const QString& logOnDatabase, QString& database,
                                    QString& table) {
    static const QRegularExpression name(QStringLiteral(R"(^[A-Za-z_][A-Za-z0-9_]*$)"));
    const QString loc = location.trimmed();
    const qsizetype first = loc.indexOf(u'.');
    if (first < 0) {
        database = logOnDatabase.trimmed();
        table = loc;
    } else {
        database = loc.left(first).trimmed();
        // Middle parts are ignored: STOCKDB.dbo.tbCount gives STOCKDB and tbCount.
        table = loc.mid(loc.lastIndexOf(u'.') + 1).trimmed();
    }
    auto bad = [&](const QString& why) {
        return reportError(
            errors::InvalidLocation,
            QStringLiteral("The table '%1' has the location '%2', %3.").arg(alias, location, why));
    };
    if (!name.match(table).hasMatch()) throw bad(QStringLiteral("which names no table"));
    if (database.isEmpty())
        throw bad(QStringLiteral("which names no database, and its logon names none"));
    if (!name.match(database).hasMatch())
        throw bad(QStringLiteral("whose database part is no plain name"));
}

DatabaseTable* ReportDatabase::table(const QString& alias) {
    // The first match wins. The pointer goes stale once the vector reallocates.
    for (DatabaseTable& t : m_tables)
        if (t.Name().compare(alias, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

} // namespace platform::report
