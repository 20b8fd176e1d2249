/*
 * Reads the command line of countwell-count into a CountOptions and holds the help texts. parse
 * takes the command from the first argument, offers each later argument only to the options that
 * command knows, and then checks the collected values together. The first mistake ends the work
 * with a message in the caller's string and no options. One table of command names serves both
 * parse and the full usage text, which joins the text of each command in the table's order.
 */
#include "apps/countwell-count/CountOptions.h"

#include "apps/hostobject/CommandLine.h"

#include <QFileInfo>

namespace {

using Command = CountOptions::Command;

struct CommandName {
    const char* name;
    Command command;
};

// A command missing here is unknown to parse and absent from the full usage. The messages in parse
// that list the commands are written out separately and have to be changed along with it.
const CommandName kCommands[] = {{"sheet", Command::Sheet},     {"import", Command::Import},
                                 {"open", Command::Open},       {"status", Command::Status},
                                 {"approve", Command::Approve}, {"post", Command::Post},
                                 {"cancel", Command::Cancel}};

// Goes in at the %1 of each command's usage.
const char kDatabase[] = "(--sqlite FILE | --postgres CONNINFO)";

// Which options a command takes, beyond the database, --location, --user and --help.
bool takesDocument(Command c) {
    return c != Command::Sheet && c != Command::Open;
}
// Sheet and status are the two left out. parse accepts --user for them as well, but does not
// insist on it.
bool needsUser(Command c) {
    return c == Command::Import || c == Command::Open || c == Command::Approve ||
           c == Command::Post || c == Command::Cancel;
}

} // namespace

// Returns the options, or nullopt with the reason in *problem, which must not be null and is
// cleared first. When help is set in the result the later checks have not run, so the caller must
// look at help before it uses any other field.
std::optional<CountOptions> CountOptions::parse(const QStringList& args, QString* problem) {
    CountOptions o;
    problem->clear();
    if (args.isEmpty()) {
        *problem = QStringLiteral("name a command: sheet, import, open, status, approve, post or "
                                  "cancel");
        return std::nullopt;
    }
    // Help in place of a command leaves commandGiven false, which tells it from the help asked for
    // after a command's name.
    if (args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h")) {
        o.help = true;
        return o;
    }
    for (const CommandName& c : kCommands)
        if (args[0] == QLatin1String(c.name)) {
            o.command = c.command;
            o.commandGiven = true;
        }
    if (!o.commandGiven) {
        *problem = QStringLiteral("unknown command \"%1\": use sheet, import, open, status, "
                                  "approve, post or cancel")
                       .arg(args[0]);
        return std::nullopt;
    }
    const Command c = o.command;
    const bool sheet = c == Command::Sheet, import = c == Command::Import,
               open = c == Command::Open;
    const bool post = c == Command::Post;
    // Kept as text until all arguments are read, and turned into enum values by the checks further
    // down.
    QString order, uncounted;
    // Stops at the first problem, so a later argument cannot replace its message.
    for (qsizetype i = 1; i < args.size() && problem->isEmpty(); ++i) {
        // Captures i by reference: the loop counts on takeValue moving it past the value, which
        // would otherwise be read as the next argument.
        auto value = [&](const char* name, QString* target) {
            return commandline::takeValue(args, i, QString::fromLatin1(name), target, problem);
        };
        // The chain ends at the first option that takes the argument. --document is offered only
        // to the commands that can name a stock-take by number.
        const bool common = commandline::takeLinkOption(args, i, &o.link, problem) ||
                            value("--sqlite", &o.sqliteFile) ||
                            value("--postgres", &o.postgresConninfo) ||
                            value("--location", &o.location) || value("--user", &o.user) ||
                            (takesDocument(c) && value("--document", &o.document));
        // An option of another command is not tried, so it ends as an unknown argument: with open,
        // --date matches nothing here or among the flags below and is refused, while import takes
        // it.
        const bool own =
            !common && ((sheet && (value("--order", &order) || value("--export", &o.exportFile))) ||
                        (open && (value("--group", &o.group) ||
                                  value("--expiring-before", &o.expiringBefore))) ||
                        ((import || post) && (value("--justification", &o.justification) ||
                                              value("--uncounted", &uncounted))) ||
                        ((import || open) && value("--confirm-variance", &o.confirmVariance)) ||
                        (import && value("--date", &o.date)));
        // A problem set while a value was being read has to skip the rest too, or the message
        // would be replaced by "unknown argument".
        if (common || own || !problem->isEmpty()) continue;
        const QString& arg = args[i];
        // The loop goes on after --help, so a mistake elsewhere on the line is still reported
        // instead of the help.
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h"))
            o.help = true;
        else if ((sheet || open) && arg == QLatin1String("--blind"))
            o.blind = true;
        else if (open && arg == QLatin1String("--approval"))
            o.approval = true;
        else if (c == Command::Status && arg == QLatin1String("--lines"))
            o.listLines = true;
        else if (import && arg == QLatin1String("--post"))
            o.post = true;
        else if (import && arg == QLatin1String("--skip-refused"))
            o.skipRefused = true;
        else if (import && arg == QLatin1String("--allow-large"))
            o.allowLarge = true;
        else if (import && !arg.startsWith(u'-') && o.countFile.isEmpty())
            o.countFile = arg;
        else
            *problem = QStringLiteral("unknown argument \"%1\"").arg(arg);
    }
    if (!problem->isEmpty()) return std::nullopt;
    // Before the checks for a database, a location and a user, so that "import --help" works with
    // nothing else given.
    if (o.help) return o;

    const bool postgres = !o.postgresConninfo.isEmpty();
    // Trimmed before the tests for emptiness, so that a value of blanks counts as missing.
    o.location = o.location.trimmed();
    o.document = o.document.trimmed();
    o.user = o.user.trimmed();
    // True for status, approve, post and cancel, which accept either a number or a location. The
    // others cannot do without the location.
    const bool byDocument = takesDocument(c) && !import;
    // One chain, so only the first fault is reported: the database, then the stock-take or
    // location, then the user, then --order. The two --order cases can stand last because they
    // apply to sheet alone. An order of "name", or none, matches neither and leaves the default of
    // o.order.
    if (!o.sqliteFile.isEmpty() && postgres)
        *problem = QStringLiteral("give either --sqlite or --postgres, not both");
    else if (o.sqliteFile.isEmpty() && !postgres)
        *problem = QStringLiteral("name the database: --sqlite FILE or --postgres CONNINFO");
    else if (postgres && commandline::carriesPassword(o.postgresConninfo))
        *problem = QStringLiteral("the connection string must not carry the password: "
                                  "set PGPASSWORD instead");
    else if (byDocument && o.location.isEmpty() && o.document.isEmpty())
        *problem = QStringLiteral("name the stock-take: --document NUMBER, or --location CODE for "
                                  "the one in progress there");
    else if (!byDocument && o.location.isEmpty())
        *problem = QStringLiteral("--location is missing: the code of the counted location");
    else if (needsUser(c) && o.user.isEmpty())
        *problem = QStringLiteral("--user is missing: the code of the user who %1")
                       .arg(import || post          ? QStringLiteral("posts")
                            : open                  ? QStringLiteral("opens the stock-take")
                            : c == Command::Approve ? QStringLiteral("approves")
                                                    : QStringLiteral("cancels"));
    else if (sheet && order == QLatin1String("code"))
        o.order = Order::Code;
    else if (sheet && !order.isEmpty() && order != QLatin1String("name"))
        *problem = QStringLiteral("--order takes name or code, not \"%1\"").arg(order);
    // Without --uncounted the field keeps its default, so the caller can still tell that no choice
    // was made only if that default differs from Zero and Leave.
    if (problem->isEmpty() && (import || post)) {
        if (uncounted == QLatin1String("zero"))
            o.uncounted = Uncounted::Zero;
        else if (uncounted == QLatin1String("leave"))
            o.uncounted = Uncounted::Leave;
        else if (!uncounted.isEmpty())
            *problem = QStringLiteral("--uncounted takes zero or leave, not \"%1\"").arg(uncounted);
    }
    if (problem->isEmpty() && sheet) {
        // Only the last ending counts, in either case: "Sheet.PDF" is accepted as pdf, and
        // "sheet.old.xls" as xls.
        const QString ending = QFileInfo(o.exportFile).suffix().toLower();
        if (o.exportFile.isEmpty())
            *problem = QStringLiteral("--export is missing: the sheet's file, .pdf or .xls");
        else if (ending != QLatin1String("pdf") && ending != QLatin1String("xls"))
            *problem = QStringLiteral("cannot tell the format of \"%1\": use .pdf or .xls")
                           .arg(o.exportFile);
    }
    // The limit stays in the options as text; the number is made here only to check it. An option
    // not given skips the check.
    if (problem->isEmpty() && (import || open) && !o.confirmVariance.isEmpty()) {
        bool ok = true;
        // The two commands differ at both ends: 0 and 1500 pass for import, while open refuses
        // both and takes 1000 as its highest.
        const double percent = o.confirmVariance.toDouble(&ok);
        // A stock-take keeps a limit that holds something; the import's 0 means none.
        if (!ok || percent < 0 || (open && !(percent > 0 && percent <= 1000)))
            *problem = open ? QStringLiteral("--confirm-variance takes a percentage above 0 and "
                                             "up to 1000, not \"%1\"")
                                  .arg(o.confirmVariance)
                            : QStringLiteral("--confirm-variance takes a percentage, 0 or more, "
                                             "not \"%1\"")
                                  .arg(o.confirmVariance);
    }
    // The loop takes the first argument without a dash as the file and refuses a second, so all
    // that is left to check is that there was one. Its ending is not tested, though the message
    // speaks of .csv.
    if (problem->isEmpty() && import) {
        if (o.countFile.isEmpty()) *problem = QStringLiteral("name the counted sheet: a .csv file");
    }
    if (!problem->isEmpty()) return std::nullopt;
    // Without --postgres the engine keeps its default; the checks above have made sure that
    // --sqlite was given then.
    if (postgres) o.engine = Engine::PostgreSQL;
    return o;
}

// The help of one command. The texts are written by hand beside the conditions in parse, so an
// option added, dropped or moved to another command there has to be changed here too.
QString CountOptions::usage(Command command) {
    const QString db = QString::fromLatin1(kDatabase);
    switch (command) {
    // --user stands in brackets because needsUser leaves sheet out, while --export does not, as
    // parse refuses a sheet without a file.
    case Command::Sheet:
        return QStringLiteral(
                   "countwell-count sheet %1 --location CODE [--user CODE]\n"
                   "        [--blind] [--order name|code] --export FILE.pdf|FILE.xls\n"
                   "  prints the count sheet of the location's stock-take in progress, and opens\n"
                   "  one (taking its snapshot) when there is none: every active product stocked\n"
                   "  there, with its barcode, the computer count at the snapshot (left out with\n"
                   "  --blind) and boxes for the count, the expiry found and the counter's\n"
                   "  initials. The sheet number is the stock-take's number.\n")
            .arg(db);
    // The longest text, as import has the most options of its own. --location is shown as required
    // even though --document is accepted, which matches byDocument being false for import.
    case Command::Import:
        return QStringLiteral(
                   "countwell-count import %1 --location CODE --user CODE\n"
                   "        [--document NUMBER] [--justification TEXT] [--date \"mm/dd/yyyy "
                   "hh:mm:ss "
                   "AM/PM\"]\n"
                   "        [--allow-large] [--confirm-variance PERCENT] [--uncounted zero|leave]\n"
                   "        [--post [--skip-refused]] FILE.csv\n"
                   "  takes back a counted sheet: the count sheet itself as LibreOffice or Excel\n"
                   "  save it as CSV (its Counted and Expiry Found columns; the sheet number in\n"
                   "  its heading names the stock-take, of this location), or the four-column\n"
                   "  CSV code,count,expiry,justification (then --document names the stock-take,\n"
                   "  or the document number of counts posted outside one, dated --date or now).\n"
                   "  UTF-8, UTF-16 with its mark or Windows-1252; comma, semicolon or tab\n"
                   "  separated. code is a product code (one that lost its leading zeros\n"
                   "  matches the code of that number), a barcode or a pack's GS1 code as a\n"
                   "  scanner types it; a count is a whole number.\n"
                   "  Without --post it writes nothing: it shows, per line, the computer count\n"
                   "  (the snapshot's), the count, the movements since the snapshot and the\n"
                   "  figure that will be posted, the lines refused and why, the lines held\n"
                   "  for a recount and the products not counted. With --post it records the\n"
                   "  counts on the stock-take and posts them dated at the snapshot, so that\n"
                   "  movements since are kept; while a line is refused nothing is posted,\n"
                   "  unless --skip-refused. A product is never posted twice under a number.\n"
                   "  --allow-large         counts of 7 digits or more (refused as codes "
                   "otherwise)\n"
                   "  --confirm-variance P  holds lines further than P percent from the computer\n"
                   "                        count (and by more than one unit) for a recount;\n"
                   "                        a stock-take opened with its own limit keeps that\n"
                   "  --uncounted zero      posts the products not counted as counted 0;\n"
                   "  --uncounted leave     leaves them as they are and closes the stock-take\n")
            .arg(db);
    // No --document here: takesDocument is false for open, so parse would refuse it as an unknown
    // argument.
    case Command::Open:
        return QStringLiteral(
                   "countwell-count open %1 --location CODE --user CODE\n"
                   "        [--group CODE] [--expiring-before mm/dd/yyyy] [--blind] [--approval]\n"
                   "        [--confirm-variance PERCENT]\n"
                   "  opens a stock-take of the location and takes its snapshot: every active\n"
                   "  product stocked there, or of one product group, or whose stock expires\n"
                   "  before a day. --approval: it is posted only after a user who did not count\n"
                   "  it approves it. --confirm-variance: its own variance limit, kept with it:\n"
                   "  a first count further than PERCENT from the computer count (and by more\n"
                   "  than one unit) is held for a recount, in the window and the import alike,\n"
                   "  whatever limit they have. Prints its number.\n")
            .arg(db);
    // --lines is a flag of status alone. Either the number or the location is enough to name the
    // stock-take, as for the three commands that follow.
    case Command::Status:
        return QStringLiteral("countwell-count status %1 (--document NUMBER | --location CODE)\n"
                              "        [--lines]\n"
                              "  shows a stock-take (by default the location's in progress): its\n"
                              "  status, who opened and approved it, and its lines counted, held\n"
                              "  and posted; --lines lists every line.\n")
            .arg(db);
    case Command::Approve:
        return QStringLiteral(
                   "countwell-count approve %1 (--document NUMBER | --location CODE)\n"
                   "        --user CODE\n"
                   "  approves the counts of a stock-take that requires it; the user\n"
                   "  must not have counted any of its lines. Held lines are released.\n")
            .arg(db);
    // Shares --justification and --uncounted with import, but not --confirm-variance, which parse
    // gives only to import and open.
    case Command::Post:
        return QStringLiteral(
                   "countwell-count post %1 (--document NUMBER | --location CODE) --user CODE\n"
                   "        [--justification TEXT] [--uncounted zero|leave]\n"
                   "  posts the counted lines of a stock-take not yet posted, dated at its\n"
                   "  snapshot; held lines wait for a recount or an approval.\n")
            .arg(db);
    case Command::Cancel:
        return QStringLiteral("countwell-count cancel %1 (--document NUMBER | --location CODE)\n"
                              "        --user CODE\n"
                              "  cancels a stock-take none of whose lines is posted.\n")
            .arg(db);
    }
    // The switch has no default and covers each command in the table, so this is reached only for
    // a value outside them.
    return {};
}

// The full help: each command's text with a blank line after it, then the options and exit
// statuses they have in common.
QString CountOptions::usage() {
    QString all = QStringLiteral("Usage:\n");
    for (const CommandName& c : kCommands)
        all += usage(c.command) + u'\n';
    // The arg call below binds to this literal and not to the joined text, so a percent sign in a
    // command's help is left alone.
    return all + QStringLiteral(
                     "  --sqlite FILE        the embedded database; it must exist\n"
                     "  --postgres CONNINFO  a libpq connection string; the password is read\n"
                     "                       from PGPASSWORD\n"
                     "  --location CODE      the location counted (its code, e.g. 01)\n"
                     "  --user CODE          the user; must be assigned to the location\n"
                     "%1"
                     "\n"
                     "Exit status: 0 done; 1 input refused (a line, a location or user the\n"
                     "database does not hold, a file of another location or stock-take, a state\n"
                     "that does not allow it) or nothing to do; 2 a mistake on the command line;\n"
                     "3 when the database or a file failed, or Ctrl+C stopped the run (after the\n"
                     "line being posted). `countwell-count COMMAND --help` shows one command.\n")
                     .arg(QString::fromLatin1(commandline::LinkOptionsUsage));
}
