/*
 * Brings the schema of an existing SQLite or PostgreSQL database to this build's version.
 * parseUpgrade settles the engine and the target, the caller adds the password and the link
 * options, and upgrade opens the database and leaves the work to kit::upgradeSchema. The two
 * version numbers that come back decide which message is printed.
 */
#include "apps/countwell-db/UpgradeCommand.h"

#include "db/SchemaVersion.h"
#include "platform/db/Connection.h"
#include "platform/value/Error.h"

#include <QFileInfo>

namespace countwell::dbtool {

using platform::db::Connection;
using platform::db::ConnectionInfo;
using platform::db::Engine;

QString parseUpgrade(const QStringList& options, UpgradeRequest& r) {
    bool haveTarget = false;
    for (int i = 0; i < options.size(); ++i) {
        const QString& a = options.at(i);
        if (a != QStringLiteral("--sqlite") && a != QStringLiteral("--postgres"))
            return QStringLiteral("unknown option '%1'.").arg(a);
        // A second database is refused instead of replacing the first, even when both are of the
        // same kind.
        if (haveTarget) return QStringLiteral("give one database, --sqlite or --postgres.");
        if (i + 1 >= options.size()) return QStringLiteral("%1 needs a value.").arg(a);
        r.target = options.at(++i);
        // The reference a is bound to the option's own element, so it still names the option after
        // i has moved on to the value.
        r.engine = a == QStringLiteral("--sqlite") ? Engine::SQLite : Engine::PostgreSQL;
        haveTarget = true;
    }
    if (!haveTarget) return QStringLiteral("say which: --sqlite FILE or --postgres CONNINFO.");
    if (r.target.isEmpty()) return QStringLiteral("the database is named by an empty text.");
    return {};
}

int upgrade(const UpgradeRequest& r, QTextStream& out, QTextStream& err) {
    // Opening a missing file would make an empty database there.
    if (r.engine == Engine::SQLite && !QFileInfo(r.target).isFile()) {
        // isFile is false for a folder as well, so a folder given as the file also ends here.
        err << "countwell-db: there is no database file " << r.target << "." << Qt::endl;
        return 3;
    }
    try {
        // The link options are applied to either kind of connection, so the engine matters just
        // for how the target is read.
        auto c = Connection::open(r.link.applyTo(
            r.engine == Engine::PostgreSQL ? ConnectionInfo::postgres(r.target, r.password)
                                           : ConnectionInfo::sqlite(r.target)));
        const kit::Upgraded done = kit::upgradeSchema(*c);
        // Equal numbers mean that no version step was taken. Going from 3 to 5, for example,
        // passes this by and reaches the message with both numbers.
        if (done.from == done.to) {
            out << "The schema of " << c->info().target << " is already at version " << done.to
                << "; its procedures were made anew as this Countwell has them." << Qt::endl;
            return 0;
        }
        out << "Upgraded the schema of " << c->info().target << " from version " << done.from
            << " to " << done.to << "." << Qt::endl;
        // SQLite has no roles, so the advice would mean nothing there.
        if (r.engine == Engine::PostgreSQL)
            out << "The workstations' roles need their rights again: run, for each,\n"
                   "  countwell-db grant --postgres CONNINFO --role NAME"
                << Qt::endl;
    } catch (const platform::Error& e) {
        err << "countwell-db: " << e.description() << Qt::endl;
        return 3;
    }
    return 0;
}

} // namespace countwell::dbtool
