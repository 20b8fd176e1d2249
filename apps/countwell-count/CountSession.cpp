/*
 * Opens the database the options name, looks up the user's access code and publishes connection,
 * user and code through the library's globals. The globals are assigned last, after the schema
 * check and the user lookup, so a constructor that throws there leaves them as they were.
 */
#include "apps/countwell-count/CountSession.h"

#include "apps/hostobject/HostConnectionObject.h"
#include "db/SchemaVersion.h"
#include "host/Context.h"
#include "platform/db/Connection.h"
#include "platform/value/Error.h"

#include <QFileInfo>

namespace {

using platform::Error;
using platform::db::Connection;
using platform::db::ConnectionInfo;

Error failure(const QString& description) {
    return Error(Error::PathNotFound, QStringLiteral("countwell-count"), description);
}

} // namespace

CountSession::CountSession(const CountOptions& o, const QString& user) {
    std::unique_ptr<Connection> connection;
    QString password;
    if (o.engine == CountOptions::Engine::PostgreSQL) {
        password = qEnvironmentVariable("PGPASSWORD");
        connection = Connection::open(
            o.link.applyTo(ConnectionInfo::postgres(o.postgresConninfo, password)));
    } else {
        // A directory or a missing path fails here, before an open is attempted.
        if (!QFileInfo(o.sqliteFile).isFile())
            throw failure(
                QStringLiteral("The database file \"%1\" does not exist.").arg(o.sqliteFile));
        connection = Connection::open(ConnectionInfo::sqlite(o.sqliteFile));
    }
    countwell::kit::requireCurrentSchema(*connection);
    QString accessCode;
    // An empty user skips the lookup and leaves the access code empty.
    if (!user.isEmpty()) {
        platform::db::RecordSet row = connection->query(
            QStringLiteral("SELECT AccessCode FROM {Inventory.tbInvUser} WHERE UserID = ?"),
            {user});
        if (row.eof())
            throw platform::Error(
                platform::Error::ItemNotFound, QStringLiteral("countwell-count"),
                QStringLiteral("Unknown user \"%1\": the database has no such user.").arg(user));
        accessCode = row.field(QStringLiteral("AccessCode")).toText();
    }
    // Takes over the connection, so the queries above must come first: `connection` is null
    // afterwards.
    m_host =
        std::make_unique<HostConnectionObject>(std::move(connection), user, accessCode, password);
    m_host->declareLink();
    countwell::gConnection = m_host.get();
    countwell::gUserID = user;
    countwell::gAccessCode = accessCode;
}

// The body runs before m_host is destroyed, so gConnection does not outlive the object it points
// to.
CountSession::~CountSession() {
    countwell::gConnection = nullptr;
}
