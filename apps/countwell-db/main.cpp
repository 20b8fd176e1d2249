// countwell-db: makes the Countwell inventory database.
//
//   countwell-db create --sqlite FILE (--demo | --items N) [--force]
//   countwell-db create --postgres CONNINFO (--demo | --items N) [--force]
//   countwell-db grant --postgres CONNINFO --role NAME [--login]
//   countwell-db upgrade (--sqlite FILE | --postgres CONNINFO)
//   countwell-db check --postgres CONNINFO

#include "apps/countwell-db/CheckCommand.h"
#include "apps/countwell-db/CreateCommand.h"
#include "apps/countwell-db/GrantCommand.h"
#include "apps/countwell-db/UpgradeCommand.h"
#include "apps/hostobject/CommandLine.h"
#include "apps/hostobject/ExitCodes.h"
#include "apps/hostobject/FailoverWait.h"
#include "apps/version/BuildVersion.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <algorithm>

namespace {

// Printed for --help and after a mistake, both times followed by commandline::LinkOptionsUsage;
// that is why the text ends with a line that leads into a list. The number in brackets after
// --cards is worked out in parse, so the two have to change together.
const char Usage[] =
    "Usage:\n"
    "  countwell-db create --sqlite FILE (--demo | --items N) [options]\n"
    "  countwell-db create --postgres CONNINFO (--demo | --items N) [options]\n"
    "  countwell-db grant --postgres CONNINFO --role NAME [--login]\n"
    "  countwell-db upgrade (--sqlite FILE | --postgres CONNINFO)\n"
    "  countwell-db check --postgres CONNINFO\n"
    "\n"
    "Makes the Countwell inventory database: the tables, their indexes and the stored\n"
    "procedures, filled with the demo hospital pharmacy (--demo) or with a large generated\n"
    "data set for benchmarks (--items N).\n"
    "\n"
    "  --sqlite FILE         the SQLite database file to make\n"
    "  --postgres CONNINFO   a libpq connection string (\"host=... dbname=... user=...\");\n"
    "                        the tables go into the schema inventory. A password is taken\n"
    "                        from the environment variable PGPASSWORD.\n"
    "  --demo                the demo data\n"
    "  --items N             N generated items (1000000 for the benchmarks)\n"
    "  --locations N         with --items: the number of locations (10)\n"
    "  --locations-per-item N  with --items: where each item is stocked (3)\n"
    "  --cards N             with --items: stock card rows (10 for each item)\n"
    "  --force               replace an existing database (the file, or the schema)\n"
    "  --answer-timeout SECONDS, --behind-pooler: as for every command, below\n"
    "  --help                this text\n"
    "  --version             the version of this Countwell\n"
    "\n"
    "grant gives a PostgreSQL role what a workstation needs and nothing more: it may read\n"
    "the inventory, add to the correction history, stock card and activity log but never\n"
    "change or delete them, and change only the counted figures of the stock rows. Run\n"
    "it as the schema's owner, and again after every create, which drops all grants.\n"
    "  --role NAME           the role; made when missing, without a password\n"
    "  --login               a role made here may log in (its password is set on the\n"
    "                        server, never on this command line)\n"
    "\n"
    "upgrade brings a database made by an earlier Countwell to this one's schema, in one\n"
    "transaction, keeping every row; a current database keeps its tables and gets this\n"
    "Countwell's procedures. Run it as the schema's owner after installing a new\n"
    "Countwell, then grant again on PostgreSQL.\n"
    "\n"
    "check looks at a site's setup as the login of the connection string sees it (give it a\n"
    "workstation's): the server's version, TLS and its certificate, the login's rights\n"
    "against what grant gives, the schema's indexes, a read-only standby, a pooler in\n"
    "front, the timeouts. One line each, ok or what to do; exit code 1 when there is\n"
    "something to do.\n"
    "\n"
    "Every command takes these too:\n";

// What parse made of the command line. At most one of grant, check and upgrade is set, and then
// the request beside it is the one that was filled in; with none of them set, and neither help nor
// an error, the command is create.
struct Parsed {
    countwell::dbtool::CreateRequest request;
    bool grant = false;
    countwell::dbtool::GrantRequest grantRequest;
    bool check = false;
    countwell::dbtool::CheckRequest checkRequest;
    bool upgrade = false;
    countwell::dbtool::UpgradeRequest upgradeRequest;
    bool help = false;
    // Read once for whichever command follows; main copies it into the requests.
    commandline::LinkOptions link;
    // Empty as long as the command line can be used.
    QString error;
};

// False for a text that is not a whole decimal number or does not fit 64 bits, such as "ten",
// "1.5" or an empty one; out is then 0 and not its former value.
bool readCount(const QString& text, qint64& out) {
    bool ok = false;
    out = text.toLongLong(&ok);
    return ok;
}

// Reads the arguments without the program's name. It stops at the first mistake and returns what
// it has with error set, so the other fields count only while error is empty.
Parsed parse(QStringList args) {
    Parsed p;
    // The link options are taken out first, because the readers further down would reject them as
    // unknown. The list is a copy, so the caller's own stays whole.
    p.error = commandline::takeLinkOptions(args, &p.link);
    if (!p.error.isEmpty()) return p;
    auto& r = p.request;
    bool haveTarget = false, haveItems = false, haveCards = false;
    // Looked for anywhere in the line and before the command, so "grant --help" gives the whole
    // usage and other mistakes are not reported; a mistake in the link options has already been
    // returned.
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        p.help = true;
        return p;
    }
    // A command word counts in first place only. The command's own reader gets the rest without
    // that word.
    if (!args.isEmpty() && args.first() == QStringLiteral("grant")) {
        p.grant = true;
        p.error = countwell::dbtool::parseGrant(args.mid(1), p.grantRequest);
        return p;
    }
    if (!args.isEmpty() && args.first() == QStringLiteral("upgrade")) {
        p.upgrade = true;
        p.error = countwell::dbtool::parseUpgrade(args.mid(1), p.upgradeRequest);
        return p;
    }
    if (!args.isEmpty() && args.first() == QStringLiteral("check")) {
        p.check = true;
        p.error = countwell::dbtool::parseCheck(args.mid(1), p.checkRequest);
        return p;
    }
    if (args.isEmpty() || args.first() != QStringLiteral("create")) {
        p.error = args.isEmpty() ? QStringLiteral("no command given.")
                                 : QStringLiteral("unknown command '%1'.").arg(args.first());
        return p;
    }
    // Starts at 1, past the word "create".
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args.at(i);
        // Takes the next argument as the value and moves i onto it. When there is none it sets the
        // error itself, so a caller has only to return p.
        const auto value = [&](QString& out) {
            if (i + 1 >= args.size()) {
                p.error = QStringLiteral("%1 needs a value.").arg(a);
                return false;
            }
            out = args.at(++i);
            return true;
        };
        // Builds on value, so i already stands on the number when it is read; a still names the
        // option. "--items 5k" therefore gives "--items needs a whole number, not '5k'."
        const auto count = [&](qint64& out) {
            QString text;
            if (!value(text)) return false;
            if (!readCount(text, out)) {
                p.error = QStringLiteral("%1 needs a whole number, not '%2'.").arg(a, text);
                return false;
            }
            return true;
        };
        qint64 n = 0;
        if (a == QStringLiteral("--sqlite") || a == QStringLiteral("--postgres")) {
            // Checked before the value is read, so a second database cannot overwrite the target
            // already taken.
            if (haveTarget) {
                p.error = QStringLiteral("give one database, --sqlite or --postgres.");
                return p;
            }
            if (!value(r.target)) return p;
            r.engine = a == QStringLiteral("--sqlite") ? platform::db::Engine::SQLite
                                                       : platform::db::Engine::PostgreSQL;
            haveTarget = true;
        } else if (a == QStringLiteral("--demo")) {
            r.demo = true;
        } else if (a == QStringLiteral("--force")) {
            r.force = true;
        } else if (a == QStringLiteral("--items")) {
            if (!count(n)) return p;
            r.generator.items = n;
            haveItems = true;
        } else if (a == QStringLiteral("--cards")) {
            if (!count(n)) return p;
            r.generator.stockCardRows = n;
            haveCards = true;
        } else if (a == QStringLiteral("--locations")) {
            if (!count(n)) return p;
            // Clamped while still 64 bits wide, before the cast to int: 5000000000 becomes 1000
            // instead of a wrapped number, and -3 becomes 0.
            r.generator.locations = int(std::clamp<qint64>(n, 0, 1000));
        } else if (a == QStringLiteral("--locations-per-item")) {
            if (!count(n)) return p;
            // The same limits and the same order of clamp and cast as for --locations.
            r.generator.locationsPerItem = int(std::clamp<qint64>(n, 0, 1000));
        } else {
            p.error = QStringLiteral("unknown option '%1'.").arg(a);
            return p;
        }
    }
    // What can be judged only once the whole line is read, one message at a time. demo equal to
    // haveItems covers both mistakes: neither was given, or both were. The last branch is no check
    // but the default of ten stock card rows per item, so "--items 1000" gives 10000; it waits
    // until here because --cards may come before or after --items. With --demo the generator's
    // figures are not used.
    if (!haveTarget)
        p.error = QStringLiteral("say where: --sqlite FILE or --postgres CONNINFO.");
    else if (r.target.isEmpty())
        p.error = QStringLiteral("the database is named by an empty text.");
    else if (r.demo == haveItems)
        p.error = QStringLiteral("say what to fill it with: --demo or --items N.");
    else if (!haveCards)
        r.generator.stockCardRows = r.generator.items * 10;
    return p;
}

} // namespace

int main(int argc, char** argv) {
    if (countwell::version::answer(argc, argv, "countwell-db")) return 0;
    // No sheet is laid out here, so the application without fonts or a screen is enough.
    QCoreApplication app(argc, argv);
    waitThroughFailovers();
    QTextStream out(stdout), err(stderr);
    QStringList args = app.arguments();
    // Qt puts the program's name first, and parse expects the command there.
    args.removeFirst();
    Parsed p = parse(args);
    // As the other commands: a password on the command line is seen by every process list.
    const platform::db::Engine engine = p.grant || p.check ? platform::db::Engine::PostgreSQL
                                        : p.upgrade        ? p.upgradeRequest.engine
                                                           : p.request.engine;
    // Chosen in the same order as the engine above and the calls below, so the text looked at is
    // the one that will be opened. A new command has to be added in all three places. The
    // reference points into p, which lives until main ends.
    const QString& target = p.grant     ? p.grantRequest.target
                            : p.check   ? p.checkRequest.target
                            : p.upgrade ? p.upgradeRequest.target
                                        : p.request.target;
    // Skipped after a mistake, so the first message stands, and for SQLite, whose target is a file
    // name and not a connection string. The message does not repeat the string, since that would
    // show the password again.
    if (p.error.isEmpty() && engine == platform::db::Engine::PostgreSQL &&
        commandline::carriesPassword(target))
        p.error = QStringLiteral("the connection string must not carry the password: set "
                                 "PGPASSWORD instead.");
    // Stands before the test for an error. Text that was asked for goes to stdout with a good
    // status, while the same text after a mistake goes to stderr.
    if (p.help) {
        out << Usage << commandline::LinkOptionsUsage;
        return exitcode::Done;
    }
    if (!p.error.isEmpty()) {
        err << "countwell-db: " << p.error << "\n\n" << Usage << commandline::LinkOptionsUsage;
        return exitcode::Usage;
    }
    // All four requests get the link options, though one of them at most is used, so no branch
    // below can forget them.
    p.request.link = p.grantRequest.link = p.checkRequest.link = p.upgradeRequest.link = p.link;
    if (p.grant) {
        // The password comes from the environment and is filled in just before the call, so
        // nothing that parse reports can contain it.
        p.grantRequest.password = qEnvironmentVariable("PGPASSWORD");
        return countwell::dbtool::grant(p.grantRequest, out, err);
    }
    if (p.upgrade) {
        p.upgradeRequest.password = qEnvironmentVariable("PGPASSWORD");
        return countwell::dbtool::upgrade(p.upgradeRequest, out, err);
    }
    if (p.check) {
        p.checkRequest.password = qEnvironmentVariable("PGPASSWORD");
        return countwell::dbtool::check(p.checkRequest, out, err);
    }
    // No flag was set, so the command is create. The password is set for SQLite as well, where it
    // is not used.
    p.request.password = qEnvironmentVariable("PGPASSWORD");
    return countwell::dbtool::create(p.request, out, err);
}
