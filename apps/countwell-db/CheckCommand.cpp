/*
 * Asks a PostgreSQL server about a site's setup and prints one line per finding, marked ok or to
 * do. parseCheck fills in the target; the caller sets the password and the link options before it
 * calls check, which opens the connection and runs the site check over it.
 */
#include "apps/countwell-db/CheckCommand.h"

#include "db/SiteCheck.h"
#include "platform/db/Connection.h"
#include "platform/value/Error.h"

namespace countwell::dbtool {

using platform::db::Connection;
using platform::db::ConnectionInfo;

QString parseCheck(const QStringList& options, CheckRequest& r) {
    if (options.size() != 2 || options.at(0) != QStringLiteral("--postgres")) {
        if (options.contains(QStringLiteral("--sqlite")))
            return QStringLiteral("check is for PostgreSQL: an SQLite file has no server, "
                                  "logins or poolers to look at.");
        // Looks for the option to blame. The word after --postgres is skipped as its value, so
        // "--postgres X --role R" names --role, while a lone or repeated --postgres falls through
        // to the general message.
        for (qsizetype i = 0; i < options.size(); ++i)
            if (options.at(i) == QStringLiteral("--postgres"))
                ++i;
            else
                return QStringLiteral("unknown option '%1': check takes --postgres CONNINFO.")
                    .arg(options.at(i));
        return QStringLiteral("check takes one option: --postgres CONNINFO.");
    }
    r.target = options.at(1);
    if (r.target.isEmpty()) return QStringLiteral("the database is named by an empty text.");
    return {};
}

int check(const CheckRequest& r, QTextStream& out, QTextStream& err) {
    try {
        auto c = Connection::open(r.link.applyTo(ConnectionInfo::postgres(r.target, r.password)));
        bool allOk = true;
        for (const auto& line : kit::checkSite(*c)) {
            out << (line.ok ? "ok     " : "to do  ") << line.subject << ": " << line.text
                << Qt::endl;
            // A finding to do does not end the loop, so one run lists them all.
            allOk = allOk && line.ok;
        }
        return allOk ? 0 : 1;
    } catch (const platform::Error& e) {
        err << "countwell-db: " << e.description() << Qt::endl;
        return 3;
    }
}

} // namespace countwell::dbtool
