#include "platform/reportengine/LogOn.h"

#include "platform/db/Connection.h"
#include "platform/reportengine/ReportErrors.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace platform::report {

namespace {

// A conninfo value, quoted when it has to be.
QString conninfoValue(const QString& v) {
    // An empty value must be quoted as well: '' keeps the key from standing there without a value.
    bool plain = !v.isEmpty();
    for (QChar c : v)
        plain = plain && !c.isSpace() && c != u'\'' && c != u'\\';
    if (plain) return v;
    QString q = v;
    // Backslashes are doubled before quotes are escaped; the other way round, the backslashes
    // added for the quotes would be doubled too. "it's" becomes 'it\'s'.
    q.replace(u'\\', QStringLiteral("\\\\"));
    q.replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + q + u'\'';
}

QString pair(const QString& key, const QString& value) {
    return key + u'=' + conninfoValue(value);
}

bool isUri(const QString& server) {
    return server.startsWith(QStringLiteral("postgresql://"), Qt::CaseInsensitive) ||
           server.startsWith(QStringLiteral("postgres://"), Qt::CaseInsensitive);
}

// The server as an error may show it: no password in any form.
QString shownServer(const LogOnInfo& logOn) {
    // The quoted form comes first in the pattern and steps over escaped characters, so a quoted
    // value with spaces goes whole: "host=db password='a b' dbname=x" ends up as "host=db
    // dbname=x".
    static const QRegularExpression password(
        QStringLiteral(R"(\bpassword\s*=\s*('(?:[^'\\]|\\.)*'|\S*))"),
        QRegularExpression::CaseInsensitiveOption);
    QString s = connectionInfoFor(logOn).target;
    s.replace(password, QString());
    return s.simplified();
}

// The engine and the target the server name leads to.
db::ConnectionInfo engineFor(const LogOnInfo& logOn) {
    const QString server = logOn.server.trimmed();
    if (isUri(server)) {
        const QUrl url(server);
        QStringList parts;
        if (!url.host().isEmpty()) parts << pair(QStringLiteral("host"), url.host());
        if (url.port() > 0) parts << pair(QStringLiteral("port"), QString::number(url.port()));
        const QString dbname = url.path().mid(1);
        if (!dbname.isEmpty()) parts << pair(QStringLiteral("dbname"), dbname);
        const QString user = logOn.user.isEmpty() ? url.userName() : logOn.user;
        if (!user.isEmpty()) parts << pair(QStringLiteral("user"), user);
        const QUrlQuery query(url);
        for (const auto& item : query.queryItems(QUrl::FullyDecoded))
            if (item.first.compare(u"password", Qt::CaseInsensitive) != 0)
                parts << pair(item.first, item.second);
        const QString password = logOn.password.isEmpty() ? url.password() : logOn.password;
        return db::ConnectionInfo::postgres(parts.join(u' '), password);
    }
    if (server.contains(u'=')) {
        QString conninfo = server;
        if (!logOn.user.isEmpty()) conninfo += u' ' + pair(QStringLiteral("user"), logOn.user);
        return db::ConnectionInfo::postgres(conninfo, logOn.password);
    }
    return db::ConnectionInfo::sqlite(server);
}

} // namespace

db::ConnectionInfo connectionInfoFor(const LogOnInfo& logOn) {
    db::ConnectionInfo info = engineFor(logOn);
    info.answerTimeoutSeconds = logOn.answerTimeoutSeconds;
    info.behindPooler = logOn.behindPooler;
    return info;
}

ConnectionPool::ConnectionPool() = default;
ConnectionPool::~ConnectionPool() = default;

std::shared_ptr<db::Connection> ConnectionPool::connect(const LogOnInfo& logOn) {
    for (const auto& [key, connection] : m_open)
        if (key == logOn) return connection;
    try {
        // A report logs on when it runs, after its host's connection reached the server:
        // a server that cannot be reached then is one gone away for a while, waited for as
        // long as the program waits for a broken connection (a command; a window: once).
        db::ConnectionInfo info = connectionInfoFor(logOn);
        info.connectWaitSeconds = db::Connection::reconnectPatience();
        std::shared_ptr<db::Connection> c = db::Connection::open(info);
        m_open.emplace_back(logOn, c);
        return c;
    } catch (const Error& e) {
        QString text = e.description();
        if (!logOn.password.isEmpty()) text.replace(logOn.password, QStringLiteral("********"));
        QString server = shownServer(logOn);
        if (!logOn.password.isEmpty()) server.replace(logOn.password, QStringLiteral("********"));
        throw reportError(errors::NoLogOn,
                          QStringLiteral("Cannot log on to the server '%1': %2").arg(server, text));
    }
}

} // namespace platform::report
