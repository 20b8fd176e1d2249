#include "db/Scripts.h"

#include "platform/value/Error.h"

#include <QFile>
#include <QStringList>

namespace countwell::kit::scripts {

namespace {

const QString Root = QStringLiteral(":/countwell/kit/");

// The procedures the system calls; each has a file of the same name.
const char* const ProcedureNames[] = {"sp_Inv_UserLocation", "sp_Inv_SaveUserLog",
                                      "sp_Inv_SearchItem_In_Invent", "sp_Inv_CheckProduct"};

} // namespace

QString folderOf(platform::db::Engine engine) {
    switch (engine) {
    case platform::db::Engine::SQLite:
        return QStringLiteral("sqlite");
    case platform::db::Engine::PostgreSQL:
        return QStringLiteral("postgres");
    case platform::db::Engine::SQLServer:
        break;
    }
    throw platform::Error(platform::Error::InvalidProcedureCall, QStringLiteral("countwell-db"),
                          QStringLiteral("There is no database kit for SQL Server yet."));
}

QString text(const QString& name) {
    QFile file(Root + name);
    if (!file.open(QIODevice::ReadOnly))
        throw platform::Error(platform::Error::FileNotFound, QStringLiteral("countwell-db"),
                              QStringLiteral("The kit file %1 is missing.").arg(name));
    return QString::fromUtf8(file.readAll());
}

QString statement(const QString& name) {
    QStringList lines;
    for (const QString& line : text(name).split(u'\n'))
        if (!line.trimmed().startsWith(QLatin1String("--"))) lines.append(line);
    QString sql = lines.join(u'\n').trimmed();
    if (sql.endsWith(u';')) sql.chop(1);
    return sql;
}

std::vector<Procedure> sqliteProcedures() {
    std::vector<Procedure> list;
    for (const char* name : ProcedureNames) {
        const QString file = QStringLiteral("sqlite/procedures/%1.sql").arg(QLatin1String(name));
        const QString header = text(file).section(u'\n', 0, 0);
        const QString marker = QStringLiteral("-- parameters:");
        if (!header.startsWith(marker))
            throw platform::Error(
                platform::Error::InvalidProcedureCall, QStringLiteral("countwell-db"),
                QStringLiteral("%1 does not begin with its parameters.").arg(file));
        QStringList parameters = header.mid(marker.size()).split(u',');
        for (QString& p : parameters)
            p = p.trimmed();
        list.push_back({QLatin1String(name), parameters.join(u','), statement(file)});
    }
    return list;
}

} // namespace countwell::kit::scripts
