// countwell-report: the correction report written without a window, in the format its
// file's ending names, with clear failures and no password in anything it prints.

#include "ReportsTestSupport.h"

#include "platform/db/Connection.h"
#include "tests/support/RunCommand.h"
#include "tests/support/SmallDisk.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace cwt = countwell::testing;
using platform::db::Engine;

namespace {

using countwell::testing::Outcome;

// Starts the report program as a separate process and judges it from outside, by its exit code,
// its two output streams and the file it leaves. The tests in the fixture run once per engine and
// take the logon arguments and password from it; the others make a SQLite demo database of their
// own. Expected row counts are asked of the database, and exported files are read back by separate
// readers or compared as bytes. The exit codes expected are 0 for a written report, 1 for an
// unknown location or document, 2 for mistaken arguments and 3 for a failed logon or write.
Outcome countwellReport(const QStringList& args, const QString& pgPassword = {}) {
    return countwell::testing::runCommand(QStringLiteral(COUNTWELL_REPORT_PROGRAM), args,
                                          pgPassword);
}

// Used when the workstation information carries no password. The tests search the output for the
// password, and QString::contains() finds an empty text in any output, so an empty one would make
// those checks fail.
const QString Password = QStringLiteral("Secret-Word-42");

class CountwellReportCommand : public cwt::EngineTest {
protected:
    // Where the workstation logs on, and the password it gives there.
    QStringList database() {
        // The base class has a method of the same name that this one hides; without the qualifier
        // the call would come back here and never end.
        const QString target = EngineTest::database().workstationInfo().target;
        return engine() == Engine::SQLite ? QStringList{"--sqlite", target}
                                          : QStringList{"--postgres", target};
    }
    // An empty document counts all the location's corrections, because the second condition is
    // then true for any row. The document is therefore bound twice, once for that test and once
    // for the comparison with TransNum.
    int corrections(const QString& location, const QString& document) {
        auto rs = connection().query("SELECT COUNT(*) AS n FROM {Inventory.tbInvAdjustment} "
                                     "WHERE LocationID = ? AND (? = '' OR TransNum = ?)",
                                     {location, document, document});
        return rs["n"].toInt32();
    }
    // The same text goes to the program and into the search of its output, so both callers must
    // take it from here.
    QString password() {
        const QString given = EngineTest::database().workstationInfo().password;
        return given.isEmpty() ? Password : given;
    }
    QTemporaryDir dir;
};

TEST_P(CountwellReportCommand, WritesEachFormatByTheFilesEnding) {
    // Three of the location's corrections filed under one document number.
    auto first = connection().query("SELECT ItemID FROM {Inventory.tbInvAdjustment} WHERE "
                                    "LocationID = ? ORDER BY ItemID",
                                    {"03"});
    // Stops after three items or at the end of the rows, whichever comes first. The count expected
    // for DOC-5 is read from the table later, so nothing below relies on exactly three.
    for (int i = 0; i < 3 && !first.eof(); ++i, first.moveNext())
        connection().execute("UPDATE {Inventory.tbInvAdjustment} SET TransNum = ? WHERE "
                             "LocationID = ? AND ItemID = ?",
                             {"DOC-5", "03", first["ItemID"]});
    struct Case {
        const char* file;
        QString location, document;
    };
    // The upper-case ending checks that the format is chosen without regard to case. That row is
    // also the one that narrows the report to a document, so its count must come out smaller or
    // equal to that of the whole location.
    const Case cases[] = {
        {"corrections.xls", "03", ""},
        {"DOC5.XLS", "03", "DOC-5"},
        {"corrections.rtf", "04", ""},
        {"corrections.pdf", "05", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = dir.filePath(c.file);
        QStringList args = database() << "--location" << c.location << "--export" << file;
        if (!c.document.isEmpty()) args << "--document" << c.document;
        const Outcome r = countwellReport(args, password());
        ASSERT_EQ(r.exitCode, 0) << r.all().toStdString();
        EXPECT_FALSE(r.all().contains(password()));
        const int n = corrections(c.location, c.document);
        // With no corrections the sheet comparison would be zero against zero and would prove
        // nothing.
        ASSERT_GT(n, 0);
        const QString total = QStringLiteral("Report total (%1 corrections)").arg(n);
        const QString ending = QFileInfo(file).suffix().toLower();
        if (ending == "xls") {
            const QJsonArray sheet = reportstest::readXls(file);
            EXPECT_EQ(reportstest::detailRows(sheet).size(), n);
            // The total is the last row's first cell, and a cell is a [type, value] pair, hence
            // the final at(1). For three corrections the text is "Report total (3 corrections)".
            EXPECT_EQ(sheet.last().toArray().at(0).toArray().at(1).toString(), total);
        } else if (ending == "rtf") {
            EXPECT_TRUE(reportstest::readRtf(file).contains(total));
        } else {
            // This branch takes whatever is neither xls nor rtf, and the location it looks for is
            // fixed at 05. A further PDF case for another location needs that text taken from the
            // case.
            EXPECT_GE(reportstest::pdfPages(file), 1);
            const QString text = reportstest::pdfText(file);
            EXPECT_TRUE(text.contains("Location code: 05"));
            EXPECT_TRUE(text.contains(total));
        }
    }
}

TEST_P(CountwellReportCommand, ALogOnFailureIsToldWithoutThePassword) {
    QStringList args{"--location", "01", "--export", dir.filePath("x.xls")};
    if (engine() == Engine::SQLite) {
        // An existing file that is no inventory database.
        QFile f(dir.filePath("other.sqlite"));
        // Opening for writing and closing again leaves a file of no bytes. The path exists, so the
        // failure has to come from what the file lacks and not from a missing file.
        f.open(QIODevice::WriteOnly);
        f.close();
        args << "--sqlite" << f.fileName();
    } else {
        // The role goes at the end of the connection string, where libpq lets a later keyword
        // replace an earlier one, so a user already named in the target does not count.
        args << "--postgres"
             << EngineTest::database().workstationInfo().target + " user=nosuchrole";
    }
    const Outcome r = countwellReport(args, password());
    EXPECT_EQ(r.exitCode, 3) << r.all().toStdString();
    EXPECT_FALSE(r.err.trimmed().isEmpty());
    EXPECT_FALSE(r.all().contains(password())) << r.all().toStdString();
    // A logon that fails must not leave an empty or partial report under the requested name.
    EXPECT_FALSE(QFile::exists(dir.filePath("x.xls")));
}

INSTANTIATE_TEST_SUITE_P(Engines, CountwellReportCommand, cwt::allEngines(), cwt::engineName);

TEST(CountwellReportCommandLine, MistakesAndUnwritableFilesFailClearly) {
    // The test itself puts nothing into this folder, which is what lets the listing at the end
    // treat any file in it as left by the command.
    QTemporaryDir dir;
    auto database = cwt::TestDatabase::create(Engine::SQLite, cwt::Content::Demo);
    const QString db = database->info().target;
    const QString missing = dir.filePath("nowhere.sqlite");
    const QString noFolder = dir.filePath("no/such/folder");
    // The text in says must appear on the error stream, and leavesNoFile must not exist
    // afterwards; left empty, it skips that check. For the unwritable paths it names the missing
    // folder, so a command that created the folder would be caught too.
    struct Case {
        QStringList args;
        int exitCode;
        QString says;
        QString leavesNoFile;
    };
    const Case cases[] = {
        {{"--sqlite", db, "--location", "01", "--export", dir.filePath("r.txt")},
         2,
         "ending",
         dir.filePath("r.txt")},
        {{"--sqlite", db, "--location", "01", "--export", dir.filePath("r")},
         2,
         "ending",
         dir.filePath("r")},
        {{"--sqlite", db, "--export", dir.filePath("r.xls")},
         2,
         "--location",
         dir.filePath("r.xls")},
        {{"--sqlite", db, "--location", "01"}, 2, "--export", {}},
        {{"--sqlite", db, "--postgres", "dbname=x", "--location", "01", "--export",
          dir.filePath("r.xls")},
         2,
         "not both",
         dir.filePath("r.xls")},
        {{"--postgres", "dbname=x password=oops", "--location", "01", "--export",
          dir.filePath("r.xls")},
         2,
         "PGPASSWORD",
         dir.filePath("r.xls")},
        {{"--sqlite", db, "--location", "01", "--export", dir.filePath("r.xls"), "--colour"},
         2,
         "--colour",
         dir.filePath("r.xls")},
        {{"--sqlite", missing, "--location", "01", "--export", dir.filePath("r.xls")},
         3,
         missing,
         dir.filePath("r.xls")},
        {{"--sqlite", db, "--location", "01", "--export", noFolder + "/r.xls"},
         3,
         "cannot be written",
         noFolder},
        {{"--sqlite", db, "--location", "01", "--export", noFolder + "/r.rtf"},
         3,
         "cannot be written",
         noFolder},
        {{"--sqlite", db, "--location", "01", "--export", noFolder + "/r.pdf"},
         3,
         "cannot be written",
         noFolder},
        // Refused as the count sheet refuses them, with no file written.
        {{"--sqlite", db, "--location", "99", "--export", dir.filePath("r.pdf")},
         1,
         "There is no location with the code \"99\".",
         dir.filePath("r.pdf")},
        {{"--sqlite", db, "--location", "01", "--document", "NOSUCH", "--export",
          dir.filePath("r.csv")},
         1,
         "No corrections under document number NOSUCH were posted at location 01.",
         dir.filePath("r.csv")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        // No password is passed, so the PostgreSQL row with one in its connection string is judged
        // on that string alone.
        const Outcome r = countwellReport(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.all().toStdString();
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
        if (!c.leavesNoFile.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(c.leavesNoFile));
        }
    }
    // Catches what the checks by name cannot: hidden temporary files, and a database created at
    // the missing path, which SQLite does by default when it opens a file that is not there.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << "left behind: "
        << QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
}

// The corrections as data: a caption row and a row each, names as written, and texts a
// spreadsheet would run as formulas kept as texts.
TEST(CountwellReportCommandLine, ExportsTheCorrectionsAsCsv) {
    auto database = cwt::TestDatabase::create(Engine::SQLite, cwt::Content::Demo);
    // One text begins with an equals sign and the other with a minus; the second also holds a
    // comma and quotes, so it needs CSV quoting as well as protection from being run.
    database->connection().execute(
        "UPDATE {Inventory.tbInvAdjustment} SET Purpose = CASE WHEN ItemID = '000028' THEN "
        "'=HYPERLINK(\"http://x\")' ELSE '-2+3, \"quoted\"' END WHERE LocationID = '01' AND "
        "ItemID IN ('000028', '000112')");
    database->connection().execute("UPDATE {Inventory.tbInvMaster} SET ItemName = 'PARACETAMOL "
                                   "हिन्दी' WHERE ItemID = '000028'");
    QTemporaryDir dir;
    const QString file = dir.filePath("r.csv");
    const Outcome r = countwellReport(
        {"--sqlite", database->info().target, "--location", "01", "--export", file});
    ASSERT_EQ(r.exitCode, 0) << r.all().toStdString();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << "a byte order mark for spreadsheets";
    const QString text = QString::fromUtf8(bytes.mid(3));
    // The text ends with a line break, which would give an empty last part; skipping empty parts
    // leaves the caption and one line per correction.
    const QStringList lines = text.split("\r\n", Qt::SkipEmptyParts);
    auto rs = database->connection().query(
        "SELECT COUNT(*) AS n FROM {Inventory.tbInvAdjustment} WHERE LocationID = '01'");
    EXPECT_EQ(lines.size(), 1 + rs["n"].toInt32());
    EXPECT_EQ(lines.first(), QStringLiteral("Count Date,Code,Product,Doc No.,Before,After,"
                                            "Difference,Ave. Cost,Value,User,Justification"));
    EXPECT_TRUE(text.contains(",PARACETAMOL हिन्दी,"));
    EXPECT_TRUE(text.contains(",\"'=HYPERLINK(\"\"http://x\"\")\"\r\n")) << text.toStdString();
    // The text -2+3, "quoted" gets a leading apostrophe, its inner quotes doubled and quotes
    // around the whole. The comma before it and the line break after it pin it to the last column,
    // Justification.
    EXPECT_TRUE(text.contains(",\"'-2+3, \"\"quoted\"\"\"\r\n")) << text.toStdString();
    EXPECT_FALSE(text.contains("Total")) << "no group or total rows";
}

// On a full disk the command fails and says why, and the file it would have replaced
// stays as it was, in every format.
TEST(CountwellReportCommandLine, AFullDiskFailsAndKeepsTheOlderFile) {
    auto database = cwt::TestDatabase::create(Engine::SQLite, cwt::Content::Demo);
    for (const char* name : {"r.xls", "r.rtf", "r.pdf"}) {
        SCOPED_TRACE(name);
        // Made anew for each format, so the filler and report of one round take no room in the
        // next.
        cwt::SmallDisk disk(512 * 1024);
        // Where the small disk cannot be mounted the test is skipped with the reason, and the
        // remaining formats are not tried.
        if (!disk.mounted()) GTEST_SKIP() << disk.why().toStdString();
        const QString file = disk.filePath(name);
        const QByteArray old(6000, 'o');
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(old), old.size());
        out.close();
        // Filled only after the older file is complete; in the other order there might be no room
        // left to write that file.
        ASSERT_GE(disk.fill(4096), 0);

        const Outcome r = countwellReport(
            {"--sqlite", database->info().target, "--location", "03", "--export", file});
        EXPECT_EQ(r.exitCode, 3) << r.all().toStdString();
        EXPECT_TRUE(
            r.err.contains(QStringLiteral("'%1' cannot be written: the disk is full.").arg(file)))
            << r.err.toStdString();
        // The error text itself contains "written", so this looks at the standard output alone,
        // where the word would claim success.
        EXPECT_FALSE(r.out.contains("written")) << r.out.toStdString();
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        EXPECT_EQ(out.readAll(), old);
        out.close();
        // Hidden files are listed too, so a half-written temporary file would show up as a third
        // entry. Sorting by name puts filler ahead of the report.
        EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                  (QStringList{"filler", name}));
    }
}

} // namespace
