/*
 * Turns the command's arguments into one checked set of options, or a single message saying why
 * they make no sense. parse reads the arguments from left to right into a local object, then
 * checks how they fit together, and formatOf picks the output format from the name of the export
 * file. The first problem found wins, and no half-filled options reach the caller.
 */
#include "apps/countwell-report/ReportOptions.h"

#include "apps/hostobject/CommandLine.h"

#include <QFileInfo>

// Looks at the text after the last dot only, in any case: "May.PDF" is Pdf, "may.pdf.bak" is
// nothing.
std::optional<ReportOptions::Format> ReportOptions::formatOf(const QString& file) {
    const QString ending = QFileInfo(file).suffix().toLower();
    if (ending == QLatin1String("xls")) return Format::Excel;
    if (ending == QLatin1String("rtf")) return Format::RichText;
    if (ending == QLatin1String("pdf")) return Format::Pdf;
    if (ending == QLatin1String("csv")) return Format::Csv;
    return std::nullopt;
}

// problem must not be null: it is cleared first, and its being empty is what the loop and the
// checks further down go by.
std::optional<ReportOptions> ReportOptions::parse(const QStringList& args, QString* problem) {
    ReportOptions o;
    problem->clear();
    // Options that take a separate value move i on to it, so the loop's own step then passes both.
    for (qsizetype i = 0; i < args.size() && problem->isEmpty(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            // Reading goes on after this, so a later unknown argument is still reported instead of
            // the help.
            o.help = true;
        } else if (!commandline::takeLinkOption(args, i, &o.link, problem) &&
                   !commandline::takeValue(args, i, QStringLiteral("--sqlite"), &o.sqliteFile,
                                           problem) &&
                   !commandline::takeValue(args, i, QStringLiteral("--postgres"),
                                           &o.postgresConninfo, problem) &&
                   !commandline::takeValue(args, i, QStringLiteral("--location"), &o.location,
                                           problem) &&
                   !commandline::takeValue(args, i, QStringLiteral("--export"), &o.exportFile,
                                           problem)) {
            // The document number may be given empty: every document then.
            if (arg == QLatin1String("--document") || arg.startsWith(u"--document=")) {
                // The 11 skipped characters are "--document=", so "--document=A7" leaves "A7". A
                // bare --document takes the next argument, or stays empty when it is the last one;
                // takeValue would refuse the empty value.
                o.document = arg == QLatin1String("--document")
                                 ? (i + 1 < args.size() ? args[++i] : QString())
                                 : arg.mid(11);
            } else {
                *problem = QStringLiteral("unknown argument \"%1\"").arg(arg);
            }
        }
    }
    if (!problem->isEmpty()) return std::nullopt;
    // Help goes out before the checks below, so --help works alone, without --location or
    // --export.
    if (o.help) return o;
    // An empty value was refused above, so a value means the option was given.
    const bool sqlite = !o.sqliteFile.isEmpty(), postgres = !o.postgresConninfo.isEmpty();
    const bool location = !o.location.isEmpty(), exported = !o.exportFile.isEmpty();
    // A chain, so one mistake is reported at a time; the format is worked out last, once a file
    // name is known to be there.
    if (sqlite && postgres)
        *problem = QStringLiteral("give either --sqlite or --postgres, not both");
    else if (postgres && commandline::carriesPassword(o.postgresConninfo))
        *problem = QStringLiteral("the connection string must not carry the password: "
                                  "set PGPASSWORD instead");
    else if (!location)
        *problem = QStringLiteral("--location is missing: the code of the location to report");
    else if (!exported)
        *problem = QStringLiteral("--export is missing: the file to write");
    else if (const auto format = formatOf(o.exportFile))
        o.format = *format;
    else
        *problem = QStringLiteral("cannot tell the format of \"%1\" from its ending: use .xls, "
                                  ".rtf, .pdf or .csv")
                       .arg(o.exportFile);
    if (!problem->isEmpty()) return std::nullopt;
    // The engine stays SQLite in the other cases, also when neither database was named; sqliteFile
    // is then empty.
    if (postgres) o.engine = Engine::PostgreSQL;
    o.location = o.location.trimmed();
    o.document = o.document.trimmed();
    return o;
}

QString ReportOptions::usage() {
    return QString::fromLatin1(
               "Usage: countwell-report [--sqlite FILE | --postgres CONNINFO] --location CODE\n"
               "                        [--document NUMBER] --export FILE\n"
               "                        [--answer-timeout SECONDS] [--behind-pooler]\n"
               "Prepares the correction report (rptCorrection.rpt, beside the component) for a\n"
               "location and writes it to FILE, without a window.\n"
               "\n"
               "  --sqlite FILE        the embedded database (default: the demo host's file in\n"
               "                       the user's data folder); it must exist\n"
               "  --postgres CONNINFO  a PostgreSQL database, as a libpq connection string\n"
               "                       (\"host=... dbname=... user=...\"); the password is\n"
               "                       read from PGPASSWORD\n"
               "  --location CODE      the location whose corrections are reported\n"
               "  --document NUMBER    only the corrections of this document number\n"
               "  --export FILE        where to write; the ending names the format: .xls (Excel\n"
               "                       97-2003 workbook), .rtf (rich text), .pdf, or .csv (the\n"
               "                       corrections as data: a caption row, a row each)\n") +
           QString::fromLatin1(commandline::LinkOptionsUsage) +
           QString::fromLatin1(
               "\n"
               "Exit status: 0 when the file is written; 1 for a location that does not exist\n"
               "or a document number without corrections there; 2 for a mistake on the command\n"
               "line; 3 when the database or the file fails.\n");
}
