/*
 * Gives a PostgreSQL role a workstation's rights. parseGrant reads the target, the role and the
 * login flag; the caller adds the password and the link options before it calls grant. Connecting
 * and granting have a try block each, because a failed connection gets its exit code from the kind
 * of error, while a failure on an open connection counts as a refusal.
 */
#include "apps/countwell-db/GrantCommand.h"

#include "apps/hostobject/ExitCodes.h"

#include "db/Kit.h"
#include "db/SchemaVersion.h"
#include "platform/db/Connection.h"
#include "platform/value/Error.h"

namespace countwell::dbtool {

using platform::db::Connection;
using platform::db::ConnectionInfo;

QString parseGrant(const QStringList& options, GrantRequest& r) {
    bool haveTarget = false, haveRole = false;
    for (int i = 0; i < options.size(); ++i) {
        const QString& a = options.at(i);
        // Takes the next word as the value of the current option and moves i past it, so the loop
        // does not read it as an option. With --role as the last word there is nothing to take: it
        // returns false and leaves out as it was.
        const auto value = [&](QString& out) {
            if (i + 1 >= options.size()) return false;
            out = options.at(++i);
            return true;
        };
        if (a == QStringLiteral("--postgres")) {
            if (!value(r.target)) return QStringLiteral("--postgres needs a value.");
            haveTarget = true;
        } else if (a == QStringLiteral("--role")) {
            if (!value(r.role)) return QStringLiteral("--role needs a value.");
            haveRole = true;
        } else if (a == QStringLiteral("--login")) {
            r.login = true;
        } else if (a == QStringLiteral("--sqlite")) {
            return QStringLiteral("grant is for PostgreSQL: SQLite has no logins, and whoever "
                                  "can open the file can change it.");
        } else if (a.startsWith(QStringLiteral("--password"))) {
            // The test is on the start of the word, so --password=x ends here too. The message
            // does not repeat what was typed, as the one for unknown options does.
            return QStringLiteral("a password is never given on the command line; set it on the "
                                  "server (psql: \\password ROLE).");
        } else {
            return QStringLiteral("unknown option '%1'.").arg(a);
        }
    }
    // haveTarget is set even for an empty value, so a missing option and an empty one get
    // different messages.
    if (!haveTarget) return QStringLiteral("say where: --postgres CONNINFO.");
    if (r.target.isEmpty()) return QStringLiteral("the database is named by an empty text.");
    // A role made of blanks counts as missing.
    if (!haveRole || r.role.trimmed().isEmpty()) return QStringLiteral("say whom: --role NAME.");
    return {};
}

int grant(const GrantRequest& r, QTextStream& out, QTextStream& err) {
    // Declared outside the first try block so that the second one can use the connection.
    std::unique_ptr<Connection> c;
    try {
        c = Connection::open(r.link.applyTo(ConnectionInfo::postgres(r.target, r.password)));
    } catch (const platform::Error& e) {
        err << "countwell-db: " << e.description() << Qt::endl;
        return exitcode::forFailure(e);
    }
    try {
        // Stands before the grant, so a schema it refuses ends the run before a role is made.
        kit::requireCurrentSchema(*c);
        // Has to be asked before the grant, since afterwards the role exists either way. The name
        // is bound as a parameter, so quotes in it need no care, and it is compared with upper and
        // lower case told apart.
        const bool existed =
            c->query(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"), {r.role})
                .hasAtLeast(1);
        kit::grantWorkstation(*c, r.role, r.login);
        if (!existed)
            out << "Made the role " << r.role
                << (r.login ? " (it may log in; set its password on the server, for example "
                              "with psql's \\password)"
                            : " (without login: grant it to the workstations' logins)")
                << Qt::endl;
        out << "Granted the workstation rights on schema inventory of " << c->info().target
            << " to " << r.role << Qt::endl;
    } catch (const platform::Error& e) {
        // On an open connection the grant fails where it refuses: a schema that is missing
        // or older, a role that no grant can limit.
        err << "countwell-db: " << e.description() << Qt::endl;
        return exitcode::Refused;
    }
    return exitcode::Done;
}

} // namespace countwell::dbtool
