/*
 * Hands out the kits' SQL files from the program's Qt resources: as whole text, as a single
 * statement ready to prepare, as SQLite procedure records, or as an ordered list of upgrade steps.
 * File contents are read through text(), so a missing file gives the same FileNotFound error
 * whichever way it was asked for. Upgrade steps are only listed and checked by file name here;
 * their SQL is not opened. Contents are not cached, so each call reads again.
 */
#include "db/Scripts.h"

#include "platform/value/Error.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace countwell::kit::scripts {

namespace {

// Kit file names are appended as they stand, so the final slash is needed: "sqlite/tables.sql"
// becomes ":/countwell/kit/sqlite/tables.sql".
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
        // Leaves the switch for the throw below, so no caller ever builds a path from an empty
        // folder name.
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
    // Drops whole comment lines only. A "--" after SQL on the same line stays, and joining with
    // newlines keeps it from swallowing the line that follows.
    for (const QString& line : text(name).split(u'\n'))
        if (!line.trimmed().startsWith(QLatin1String("--"))) lines.append(line);
    QString sql = lines.join(u'\n').trimmed();
    // The trim above must come first: a newline at the end of the file would otherwise hide the
    // semicolon.
    if (sql.endsWith(u';')) sql.chop(1);
    return sql;
}

std::vector<Procedure> sqliteProcedures() {
    std::vector<Procedure> list;
    for (const char* name : ProcedureNames) {
        const QString file = QStringLiteral("sqlite/procedures/%1.sql").arg(QLatin1String(name));
        // The parameter list must be the file's very first line. "-- parameters: a, b" gives
        // "a,b", and statement() later drops that line from the body because it is a comment.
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

namespace {

platform::Error badStep(const QString& what) {
    return platform::Error(platform::Error::InvalidProcedureCall, QStringLiteral("countwell-db"),
                           what);
}

std::vector<UpgradeStep> stepsIn(const QString& folder) {
    static const QRegularExpression name(QStringLiteral("^([0-9]{3})-[a-z0-9-]+\\.sql$"));
    std::vector<UpgradeStep> steps;
    const QString dir = folder + QStringLiteral("/upgrade");
    for (const QString& file : QDir(Root + dir).entryList(QDir::Files, QDir::Name)) {
        const auto match = name.match(file);
        if (!match.hasMatch())
            throw badStep(
                QStringLiteral("The upgrade step %1/%2 is not named NNN-what.sql.").arg(dir, file));
        const int number = match.captured(1).toInt();
        // Version 1 has no step, so an empty list expects 002, and after 002 and 003 comes 004.
        // Sorting by name is sorting by number because the pattern demands three digits. A second
        // 003 arrives where 004 is expected and is refused, as is a gap.
        const int expected = int(steps.size()) + 2;
        if (number != expected)
            throw badStep(QStringLiteral("The upgrade step %1/%2 should be number %3: steps run "
                                         "from 002 up without a gap or a repeat.")
                              .arg(dir, file)
                              .arg(expected, 3, 10, QLatin1Char('0')));
        steps.push_back({number, dir + u'/' + file});
    }
    return steps;
}

} // namespace

std::vector<UpgradeStep> upgradeSteps(platform::db::Engine engine) {
    const QString folder = folderOf(engine);
    std::vector<UpgradeStep> steps = stepsIn(folder);
    // A step missing from one engine would leave its databases a version behind.
    for (platform::db::Engine other :
         {platform::db::Engine::SQLite, platform::db::Engine::PostgreSQL}) {
        if (other == engine) continue;
        const QString otherFolder = folderOf(other);
        const std::vector<UpgradeStep> others = stepsIn(otherFolder);
        // Comparing the counts is enough: stepsIn() has already proved that each list runs from 2
        // without a gap, so equal lengths mean equal numbers. The words after the number may
        // differ between the kits.
        if (others.size() != steps.size())
            throw badStep(QStringLiteral("The %1 kit has %2 upgrade steps and the %3 kit %4: "
                                         "every step needs a file in both.")
                              .arg(folder)
                              .arg(steps.size())
                              .arg(otherFolder)
                              .arg(others.size()));
    }
    return steps;
}

} // namespace countwell::kit::scripts
