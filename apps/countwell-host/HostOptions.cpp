/*
 * Turns the command line into a HostOptions value and holds the usage text. parse() walks the
 * arguments once, storing what it recognises, then checks the combinations, and returns either the
 * options or nothing with the reason in *problem. main calls it before QApplication exists, so it
 * works on a plain string list. The usage text and the branches of parse() have to be changed
 * together, since nothing ties them.
 */
#include "apps/countwell-host/HostOptions.h"

#include "apps/hostobject/CommandLine.h"

#include <cmath>

// problem must point to a string: it is cleared first and from then on serves as the error flag,
// empty meaning that all went well so far.
std::optional<HostOptions> HostOptions::parse(const QStringList& args, QString* problem) {
    HostOptions options;
    bool sqlite = false;
    bool postgres = false;
    problem->clear();
    // Stops at the first problem, so the message is about the earliest bad argument. The text for
    // an unknown argument is set in the last branch, after the others have declined.
    for (qsizetype i = 0; i < args.size() && problem->isEmpty(); ++i) {
        const QString& arg = args[i];
        QString percent;
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            options.help = true;
        } else if (arg == QLatin1String("--stocktake")) {
            options.stockTake = true;
        } else if (arg == QLatin1String("--demo")) {
            options.demo = true;
        } else if (arg == QLatin1String("--blind")) {
            options.blindCount = true;
        } else if (commandline::takeValue(args, i, QStringLiteral("--confirm-variance"), &percent,
                                          problem)) {
            // One trailing percent sign is dropped, so "12.5%" and "12.5" both give 12.5, while
            // "12.5%%" keeps a sign and is refused.
            bool ok = false;
            options.varianceConfirm =
                (percent.endsWith(u'%') ? percent.chopped(1) : percent).toDouble(&ok);
            if (problem->isEmpty() &&
                (!ok || !(options.varianceConfirm >= 0) || !std::isfinite(options.varianceConfirm)))
                *problem = QStringLiteral("--confirm-variance needs a percentage of 0 or more, "
                                          "not \"%1\"")
                               .arg(percent);
        } else if (commandline::takeLinkOption(args, i, &options.link, problem)) {
        } else if (commandline::takeValue(args, i, QStringLiteral("--sqlite"), &options.sqliteFile,
                                          problem)) {
            // The flag records that the option was given, whatever its value, for the check after
            // the loop.
            sqlite = true;
        } else if (commandline::takeValue(args, i, QStringLiteral("--postgres"),
                                          &options.postgresConninfo, problem)) {
            postgres = true;
        } else if (!commandline::takeValue(args, i, QStringLiteral("--user"), &options.user,
                                           problem)) {
            *problem = QStringLiteral("unknown argument \"%1\"").arg(arg);
        }
    }
    // Combinations are checked after the loop, so the order of the arguments makes no difference:
    // --demo --postgres X is refused like --postgres X --demo.
    if (problem->isEmpty() && sqlite && postgres)
        *problem = QStringLiteral("give either --sqlite or --postgres, not both");
    if (problem->isEmpty() && postgres && options.demo)
        *problem = QStringLiteral("--demo makes an SQLite file; a PostgreSQL database is made "
                                  "with countwell-db create");
    // Error messages built by nameOf() in HostDatabase.cpp show the connection string as it
    // stands, so a password in it would be printed.
    if (problem->isEmpty() && postgres && commandline::carriesPassword(options.postgresConninfo))
        *problem = QStringLiteral("the connection string must not carry the password: "
                                  "set PGPASSWORD instead");
    // A bad argument wins over --help: "--help --bogus" returns nothing, and main then prints the
    // problem with the usage.
    if (!problem->isEmpty()) return std::nullopt;
    if (postgres) options.engine = Engine::PostgreSQL;
    return options;
}

// The text on the link options comes from commandline, which also parses them. parse() has no
// branch for --version, which main leaves to countwell::version::answer before it parses.
QString HostOptions::usage() {
    return QString::fromLatin1(
               "Usage: countwell-host [--sqlite FILE [--demo] | --postgres CONNINFO] [--user "
               "CODE]\n"
               "                      [--stocktake] [--blind] [--confirm-variance PERCENT]\n"
               "                      [--answer-timeout SECONDS] [--behind-pooler]\n"
               "Plays the hospital system: opens the inventory database, creates the component\n"
               "Countwell.clsInventory by its identifier, hands it the connection and opens\n"
               "\"Adjust Physical Count\" (or \"Stock-Take\"). Ends when the window closes.\n"
               "\n"
               "  --sqlite FILE        an existing embedded database (default: the demo file in\n"
               "                       the user's data folder, made with the demo data when it\n"
               "                       is missing)\n"
               "  --demo               make FILE with the demo data when it does not exist yet;\n"
               "                       the window's title then says it shows demo data\n"
               "  --postgres CONNINFO  a PostgreSQL database, as a libpq connection string\n"
               "                       (\"host=... dbname=... user=...\"); the password is\n"
               "                       read from PGPASSWORD\n"
               "  --user CODE          the user working (default: the demo data's default user)\n"
               "  --stocktake          opens \"Stock-Take\" (the method StockTake): the\n"
               "                       stock-takes of the user's locations, made, counted,\n"
               "                       approved and posted there\n"
               "  --blind              a blind count: the computer count and the last adjustment\n"
               "                       date stay hidden until the count is saved, and the save\n"
               "                       then tells the count, the computer count it replaced and\n"
               "                       the difference (the host member blindcount)\n"
               "  --confirm-variance PERCENT\n"
               "                       asks before saving a count that differs from the computer\n"
               "                       count by more than PERCENT of it and by more than one unit\n"
               "                       (the host member varianceconfirm; 0, the default, asks\n"
               "                       nothing)\n") +
           QString::fromLatin1(commandline::LinkOptionsUsage) +
           QString::fromLatin1(
               "\n"
               "  --version            the version of this Countwell\n"
               "\n"
               "The component must be registered first: countwell-register LIBRARY_FILE.\n");
}
