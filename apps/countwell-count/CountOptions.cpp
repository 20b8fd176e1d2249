/*
 * Turns the command line of a two-command tool, sheet or import, into checked options, and holds
 * its usage text. Parsing has two stages: a loop collects the arguments in any order and refuses
 * those the command does not know, then the collected values are checked for what is missing or
 * contradictory. Each stage goes on only while no problem is recorded, so the caller gets the
 * first one found. A request for help skips the second stage.
 */
#include "apps/countwell-count/CountOptions.h"

#include "apps/hostobject/CommandLine.h"

#include <QFileInfo>

// Returns the options, or nullopt with a message in problem. The pointer must not be null, as it
// is written at once; on success the message is empty. Callers have to look at help first, because
// options returned with it set have not been checked for completeness.
std::optional<CountOptions> CountOptions::parse(const QStringList& args, QString* problem) {
    CountOptions o;
    problem->clear();
    if (args.isEmpty()) {
        *problem = QStringLiteral("name a command: sheet or import");
        return std::nullopt;
    }
    // Help as the first word needs no command, and whatever follows it is not looked at.
    if (args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h")) {
        o.help = true;
        return o;
    }
    if (args[0] == QLatin1String("sheet")) {
        o.command = Command::Sheet;
    } else if (args[0] == QLatin1String("import")) {
        o.command = Command::Import;
    } else {
        *problem = QStringLiteral("unknown command \"%1\": use sheet or import").arg(args[0]);
        return std::nullopt;
    }
    // The command has to come first because it decides which later arguments are known: --order
    // after import is refused as unknown, and so is --user after sheet.
    const bool sheet = o.command == Command::Sheet;
    QString order;
    // The loop moves on by one argument and stops at the first problem. Passing over an option's
    // value is left to takeValue, which is given i.
    for (qsizetype i = 1; i < args.size() && problem->isEmpty(); ++i) {
        auto value = [&](const char* name, QString* target) {
            return commandline::takeValue(args, i, QString::fromLatin1(name), target, problem);
        };
        // The || chain stops at the first option that matches, and own is tried only when common
        // is false. Once an option has been taken, i may stand on its value, which must not be
        // compared with further option names.
        const bool common = value("--sqlite", &o.sqliteFile) ||
                            value("--postgres", &o.postgresConninfo) ||
                            value("--location", &o.location);
        const bool own =
            !common &&
            (sheet ? value("--order", &order) || value("--export", &o.exportFile)
                   : value("--user", &o.user) || value("--document", &o.document) ||
                         value("--justification", &o.justification) || value("--date", &o.date));
        if (common || own) continue;
        const QString& arg = args[i];
        // Arguments without a value are handled here. For import, the first word not starting with
        // a dash is the counted sheet; a second such word finds countFile filled and is refused as
        // unknown. Help does not end the loop, so an unknown argument after it is still reported.
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h"))
            o.help = true;
        else if (sheet && arg == QLatin1String("--blind"))
            o.blind = true;
        else if (!sheet && arg == QLatin1String("--post"))
            o.post = true;
        else if (!sheet && !arg.startsWith(u'-') && o.countFile.isEmpty())
            o.countFile = arg;
        else
            *problem = QStringLiteral("unknown argument \"%1\"").arg(arg);
    }
    if (!problem->isEmpty()) return std::nullopt;
    // Comes before the checks for required options, so "import --help" works without a database or
    // a location.
    if (o.help) return o;

    const bool postgres = !o.postgresConninfo.isEmpty();
    // Trimming comes before the tests for emptiness, so a location, document or user made up of
    // blanks counts as missing.
    o.location = o.location.trimmed();
    o.document = o.document.trimmed();
    o.user = o.user.trimmed();
    // An option given with an empty value is treated as not given: --sqlite FILE with an empty
    // --postgres passes as SQLite. The order is examined last in this chain, once database and
    // location are in place. It is case-sensitive, so "code" is taken and "Code" refused, while
    // "name" or no order leaves the default.
    if (!o.sqliteFile.isEmpty() && postgres)
        *problem = QStringLiteral("give either --sqlite or --postgres, not both");
    else if (o.sqliteFile.isEmpty() && !postgres)
        *problem = QStringLiteral("name the database: --sqlite FILE or --postgres CONNINFO");
    else if (postgres && commandline::carriesPassword(o.postgresConninfo))
        *problem = QStringLiteral("the connection string must not carry the password: "
                                  "set PGPASSWORD instead");
    else if (o.location.isEmpty())
        *problem = QStringLiteral("--location is missing: the code of the counted location");
    else if (sheet && order == QLatin1String("code"))
        o.order = Order::Code;
    else if (sheet && !order.isEmpty() && order != QLatin1String("name"))
        *problem = QStringLiteral("--order takes name or code, not \"%1\"").arg(order);
    // Tests problem again so that a message from the chain above is not overwritten by a later
    // one.
    if (problem->isEmpty() && sheet) {
        // The ending is what follows the last dot, in lower case: "Stock.v2.PDF" gives "pdf" and
        // is accepted, while "stock" gives an empty ending and is refused.
        const QString ending = QFileInfo(o.exportFile).suffix().toLower();
        if (o.exportFile.isEmpty())
            *problem = QStringLiteral("--export is missing: the sheet's file, .pdf or .xls");
        else if (ending != QLatin1String("pdf") && ending != QLatin1String("xls"))
            *problem = QStringLiteral("cannot tell the format of \"%1\": use .pdf or .xls")
                           .arg(o.exportFile);
    }
    // Justification and date are optional and pass through as typed; the date's format is not
    // checked here.
    if (problem->isEmpty() && !sheet) {
        if (o.user.isEmpty())
            *problem = QStringLiteral("--user is missing: the code of the user who posts");
        else if (o.document.isEmpty())
            *problem = QStringLiteral("--document is missing: the stock-take's document number, "
                                      "which keeps a second run from posting twice");
        else if (o.countFile.isEmpty())
            *problem = QStringLiteral("name the counted sheet: a .csv file");
    }
    if (!problem->isEmpty()) return std::nullopt;
    // Set only for PostgreSQL; with --sqlite the engine keeps its default.
    if (postgres) o.engine = Engine::PostgreSQL;
    return o;
}

// One string literal in adjoining pieces, so every line needs its own \n, and the caller must not
// free the pointer. Nothing ties the text to parse: an option added, renamed or given another
// default has to be changed in both places.
const char* CountOptions::usage() {
    return "Usage: countwell-count sheet (--sqlite FILE | --postgres CONNINFO) --location CODE\n"
           "                            [--blind] [--order name|code] --export FILE.pdf|FILE.xls\n"
           "       countwell-count import (--sqlite FILE | --postgres CONNINFO) --location CODE\n"
           "                            --user CODE --document NUMBER [--justification TEXT]\n"
           "                            [--date \"mm/dd/yyyy hh:mm:ss AM/PM\"] [--post] FILE.csv\n"
           "\n"
           "sheet   writes the count sheet of a location: every active product stocked there,\n"
           "        with its barcode, the computer count (left out with --blind) and boxes\n"
           "        for the count, the expiry found and the counter's initials.\n"
           "import  reads a counted sheet (UTF-8 CSV, comma or semicolon separated, header\n"
           "        code,count,expiry,justification; code is a product code, a barcode or\n"
           "        a pack's GS1 code as a scanner types it, whose expiry fills an empty\n"
           "        expiry; a count is a plain number with a period for decimals).\n"
           "        Without --post it writes nothing: it shows the variance table, the lines\n"
           "        it would refuse and why, and a summary. With --post it posts every good\n"
           "        line as the Adjust Physical Count window posts a correction, under the\n"
           "        document number; a product already posted under that number at the\n"
           "        location is not posted again.\n"
           "\n"
           "  --sqlite FILE        the embedded database; it must exist\n"
           "  --postgres CONNINFO  a libpq connection string; the password is read from\n"
           "                       PGPASSWORD\n"
           "  --location CODE      the location counted (its code, e.g. 01)\n"
           "  --blind              sheet: leave the computer count out\n"
           "  --order name|code    sheet: the order of the lines (default: name)\n"
           "  --export FILE        sheet: where to write; .pdf or .xls names the format\n"
           "  --user CODE          import: the user posting; must be assigned to the location\n"
           "  --document NUMBER    import: the stock-take's document number (required)\n"
           "  --justification TEXT for the lines that give none\n"
           "  --date               the count's date and time (default: the server's now)\n"
           "  --post               import: post the good lines (without it nothing is written)\n"
           "\n"
           "Exit status: 0 when all went well and every line is good; 1 when lines were\n"
           "refused (the good ones were posted with --post); 2 for a mistake on the command\n"
           "line; 3 when the run could not start or stopped (file, header, location, user,\n"
           "database, or Ctrl+C, which stops after the line being posted).\n";
}
