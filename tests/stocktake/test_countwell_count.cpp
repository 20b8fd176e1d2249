// countwell-count run as a stock-take runs it: the sheet and the blind sheet of the demo
// pharmacy read back by poppler, their barcodes decoded by zxing, and a counted sheet
// previewed, posted and posted again, with the correction report finding it.
#include "tests/support/RunCommand.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TestDatabases.h"

#include "db/Kit.h"
#include "platform/db/Connection.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

using platform::db::Engine;

using countwell::testing::Outcome;

// Hands the program no password, so it suits the outside tools, the report program and the plain
// SQLite file of the last test. CountCommand::count() is the way to run countwell-count under the
// workstation login.
Outcome run(const QString& program, const QStringList& args) {
    return countwell::testing::runCommand(program, args);
}

// The -layout switch keeps the columns of a table row on one text line, which the line-by-line
// checks of the sheets rely on, and "-" sends the text to standard output, where Outcome::out
// picks it up.
QString pdfText(const QString& pdf) {
    return run("pdftotext", {"-layout", pdf, "-"}).out;
}

// Works on the test database from two sides: the programs are run as commands against it, while
// connection() prepares rows and reads back what was written. GoogleTest builds a new fixture for
// each test, so the files in dir are not carried from one test to the next.
class CountCommand : public countwell::testing::EngineTest {
protected:
    // Database arguments for the report program, which is started through run() without a
    // password. They name the target of database().info(), not the workstation login that count()
    // uses.
    QStringList db() {
        const QString target = database().info().target;
        return engine() == Engine::SQLite ? QStringList{"--sqlite", target}
                                          : QStringList{"--postgres", target};
    }
    // As a workstation runs it: on the login pass, the workstation login with its password.
    Outcome count(const QStringList& args) {
        const auto& login = database().workstationInfo();
        const QStringList where = engine() == Engine::SQLite
                                      ? QStringList{"--sqlite", login.target}
                                      : QStringList{"--postgres", login.target};
        // The command word has to stay first, so the database arguments go in behind it: {"sheet",
        // "--location", "01"} becomes sheet --sqlite <target> --location 01. This needs at least
        // one element in args.
        return countwell::testing::runCommand(COUNTWELL_COUNT_PROGRAM,
                                              QStringList{args.first()} + where + args.mid(1),
                                              login.password);
    }
    double onHand(const QString& location, const QString& item) {
        return connection()
            .query("SELECT OnHand FROM {Inventory.tbInvent} WHERE LocationID = ? AND ItemID = ?",
                   {location, item})
            .field("OnHand")
            .toDouble();
    }
    // LibreOffice, headless on a profile of its own, converting a file to another format.
    QString convert(const QString& file, const QString& format, const QString& folder) {
        const QString soffice = QStandardPaths::findExecutable("soffice");
        // The profile lies in the test's own folder because LibreOffice locks its profile: with
        // the user's profile, a LibreOffice already open could take over the request instead of
        // converting here.
        const Outcome r =
            run(soffice,
                {"-env:UserInstallation=" + QUrl::fromLocalFile(dir.filePath("profile")).toString(),
                 "--headless", "--convert-to", format, "--outdir", dir.filePath(folder), file});
        // LibreOffice names the result after the input, so the path can be worked out: sheet.xls
        // converted to csv into saved gives saved/sheet.csv. A format may carry a filter after a
        // colon, and only the part before the colon is the file suffix.
        const QString out = dir.filePath(folder) + u'/' + QFileInfo(file).completeBaseName() +
                            u'.' + format.section(u':', 0, 0);
        // An ASSERT cannot be used in a function that returns a value, so a failed conversion is
        // recorded here and the path is still returned. Callers have to notice themselves that the
        // file cannot be opened.
        EXPECT_TRUE(QFileInfo::exists(out)) << r.all().toStdString();
        return out;
    }
    // The active products at an active stock row of the location, by code.
    QList<QPair<QString, double>> activeStock(const QString& location) {
        QList<QPair<QString, double>> out;
        // COALESCE counts a missing status as 0, hence as active, in both tables. The order by
        // code matches a sheet made with --order code, which lets a test set stock[0], stock[1]
        // and stock[2] against the first bars on the page.
        auto rs = connection().query(
            "SELECT i.ItemID, i.OnHand FROM {Inventory.tbInvent} i JOIN {Inventory.tbInvMaster} m"
            " ON m.ItemID = i.ItemID WHERE i.LocationID = ? AND COALESCE(i.ItemStatus, 0) = 0"
            " AND COALESCE(m.ItemStatus, 0) = 0 ORDER BY i.ItemID",
            {location});
        for (; !rs.eof(); rs.moveNext())
            out.append({rs.field("ItemID").toText(), rs.field("OnHand").toDouble()});
        return out;
    }
    // The corrections posted under a document number.
    int rows_(const QString& number) {
        return rows("SELECT COUNT(*) AS n FROM {Inventory.tbInvAdjustment} WHERE TransNum = ?",
                    {number});
    }
    // The statement must name its result n, as the value is read from that field of the first row.
    int rows(const QString& statement, const platform::db::Parameters& params = {}) {
        return connection().query(statement, params).field("n").toInt32();
    }
    QString file(const QString& name, const QByteArray& content = {}) {
        const QString path = dir.filePath(name);
        // Without content only the path is made and no file appears. The same helper therefore
        // serves for export targets and for a file that has to be missing, such as none.csv.
        if (!content.isEmpty()) {
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            // The file is closed and its buffer flushed when f goes out of scope, before the path
            // reaches the caller, so a command started afterwards reads the whole content.
            f.write(content);
        }
        return path;
    }
    // Removed with everything in it when the fixture is destroyed, the LibreOffice profile
    // included.
    QTemporaryDir dir;
};

TEST_P(CountCommand, SheetsListEveryActiveProductWithReadableBarcodes) {
    const auto stock = activeStock("01");
    // Stops the test before stock[1] and stock[2] are used on a list that is too short.
    ASSERT_GT(stock.size(), 20);
    // Two products on the first page whose barcodes are no EAN-13.
    connection().execute(
        "UPDATE {Inventory.tbInvMaster} SET Barcode = 'SKU-ABC-7' WHERE ItemID = ?",
        {stock[1].first});
    // The digit sum for 480000000001 is 4 + 3*8 + 3*1 = 31, so the EAN-13 check digit would be 9.
    // Ending in 8, the number has the right length but the wrong check digit, and is expected to
    // be drawn as Code 128.
    connection().execute("UPDATE {Inventory.tbInvMaster} SET Barcode = '4800000000018' WHERE"
                         " ItemID = ?",
                         {stock[2].first});

    const QString sheet = file("sheet.pdf"), blind = file("blind.pdf"), xls = file("sheet.xls");
    for (const QStringList& args :
         {QStringList{"sheet", "--location", "01", "--order", "code", "--export", sheet},
          QStringList{"sheet", "--location", "01", "--order", "code", "--blind", "--export", blind},
          QStringList{"sheet", "--location", "01", "--export", xls}}) {
        // The three runs cover the normal sheet, the blind sheet and the workbook. Each must
        // report as many products as activeStock() found, so a product dropped or listed in excess
        // shows before the files are opened.
        const Outcome r = count(args);
        ASSERT_EQ(r.exitCode, 0) << r.all().toStdString();
        EXPECT_TRUE(r.out.contains(QString("%1 products").arg(stock.size())))
            << r.all().toStdString();
    }

    const QString normalText = pdfText(sheet), blindText = pdfText(blind);
    for (const QString* text : {&normalText, &blindText}) {
        // The code must stand as a word of its own, after white space or a line start and before
        // white space, so that the same digits inside a barcode do not count as a listing.
        for (const auto& [code, onHand] : stock)
            EXPECT_TRUE(text->contains(QRegularExpression("(^|\\s)" + code + "\\s")))
                << code.toStdString();
        // A plain substring search, stricter than the one for active codes: these digits may not
        // turn up in any place on the sheet.
        EXPECT_FALSE(text->contains("000131")) << "an inactive product";
        EXPECT_TRUE(text->contains("Location: 01 MAIN PHARMACY"));
        // The sheet number is built from CS, the location code, eight digits and six digits. The
        // same pattern is used below to take the number out and compare it with the bars.
        EXPECT_TRUE(text->contains(QRegularExpression("Sheet No\\.: CS-01-\\d{8}-\\d{6}")));
        EXPECT_TRUE(text->contains(QRegularExpression("Made on \\d\\d/\\d\\d/\\d{4} ")));
        EXPECT_TRUE(text->contains("Counted by:"));
        EXPECT_TRUE(text->contains("Checked by:"));
        EXPECT_TRUE(text->contains(QRegularExpression("Page 1 of \\d+")));
    }
    // Each product's line: its computer count on the normal sheet only.
    auto lineOf = [](const QString& text, const QString& code) {
        // MultilineOption lets ^ and $ match at line ends, so the match is the one line that
        // starts with the code. Without a match the result is empty, which fails the check on the
        // normal sheet but would pass on the blind one; the search for the codes above covers that
        // side.
        const QRegularExpressionMatch m =
            QRegularExpression("^\\s*" + code + "\\s.*$", QRegularExpression::MultilineOption)
                .match(text);
        return m.captured(0);
    };
    EXPECT_TRUE(normalText.contains("Computer Count"));
    EXPECT_FALSE(blindText.contains("Computer Count"));
    int checked = 0;
    for (const auto& [code, onHand] : stock) {
        if (onHand < 1000) continue; // clear of packings and dates
        // Format 'f' with no decimals writes 1130 as "1130", without exponent or separator. White
        // space or the line end must follow, so 1130 is not found inside 11305.
        const QRegularExpression number("\\s" + QString::number(onHand, 'f', 0) + "(\\s|$)");
        EXPECT_TRUE(lineOf(normalText, code).contains(number)) << code.toStdString();
        EXPECT_FALSE(lineOf(blindText, code).contains(number)) << code.toStdString();
        ++checked;
    }
    // Guards against a loop that passes because it skipped every product: at least four must have
    // had a stock of 1000 or more.
    EXPECT_GT(checked, 3);

    // Every page carries the sheet number as bars at its head, so a scanner finds the sheet.
    const QString sheetNo =
        QRegularExpression("Sheet No\\.: (CS-01-\\d{8}-\\d{6})").match(normalText).captured(1);
    // If the text has no page count, toInt() gives 0 and the assertion that follows stops the
    // test, so the page loop cannot pass by running zero times.
    const int pages = QRegularExpression("Page 1 of (\\d+)").match(normalText).captured(1).toInt();
    ASSERT_GE(pages, 2) << "a sheet of one page shows no repeating";
    for (int page = 1; page <= pages; ++page) {
        const Outcome decoded =
            run("/usr/bin/python3", {DECODE_BARCODES_SCRIPT, sheet, QString::number(page)});
        ASSERT_EQ(decoded.exitCode, 0) << decoded.all().toStdString();
        // The script prints one symbol a line, as format, tab and value. The sheet number stands
        // at the head of the page and so is expected on the first line.
        EXPECT_EQ(decoded.out.section('\n', 0, 0), "Code128\t" + sheetNo) << "page " << page;
    }

    // The bars of the first page's products, read back.
    for (const QString& pdf : {sheet, blind}) {
        const Outcome decoded = run("/usr/bin/python3", {DECODE_BARCODES_SCRIPT, pdf, "1"});
        ASSERT_EQ(decoded.exitCode, 0) << decoded.all().toStdString();
        // SkipEmptyParts drops the empty piece after the last newline, and mid(1) drops the sheet
        // number, so found[0] belongs to stock[0], the first product on the page.
        const QStringList found = decoded.out.split('\n', Qt::SkipEmptyParts).mid(1);
        // Three entries are compared by index and at least three more are left for the loop, which
        // would otherwise have nothing to check.
        ASSERT_GE(found.size(), 6) << decoded.all().toStdString();
        // This product's barcode was not changed above, so the expected value is read from the
        // database instead of being written into the test.
        const QString first =
            connection()
                .query("SELECT Barcode FROM {Inventory.tbInvMaster} WHERE ItemID = ?",
                       {stock[0].first})
                .field("Barcode")
                .toText();
        EXPECT_EQ(found[0], "EAN13\t" + first);
        EXPECT_EQ(found[1], "Code128\tSKU-ABC-7");
        EXPECT_EQ(found[2], "Code128\t4800000000018") << "a wrong check digit is no EAN-13";
        for (const QString& f : found.mid(3))
            EXPECT_TRUE(f.startsWith("EAN13\t48")) << f.toStdString();
    }

    // The workbook carries the barcodes as text.
    const Outcome book = run("/usr/bin/python3", {READ_XLS_SCRIPT, xls});
    ASSERT_EQ(book.exitCode, 0) << book.all().toStdString();
    EXPECT_TRUE(book.out.contains("[\"text\", \"SKU-ABC-7\"]")) << book.all().toStdString();
    // This is the telling case of the two: SKU-ABC-7 could only be text, while thirteen digits
    // could as well have been stored as a number.
    EXPECT_TRUE(book.out.contains("[\"text\", \"4800000000018\"]"));
}

TEST_P(CountCommand, ACountedSheetIsPreviewedPostedOnceAndReported) {
    const QByteArray csv = "code;count;expiry;justification\n"
                           "000001;100;12/31/2027;SHELF RECOUNTED\n"
                           "000002;abc;;\n"
                           "NOSUCH;1;;\n"
                           "000006;90;;\n"
                           "000007;5;13/01/2027;\n";
    const QString counted = file("counted.csv", csv);
    // Has neither --post nor the file, which each run appends. The justification given here serves
    // lines without their own: 000006 takes YEARLY COUNT, while 000001 keeps SHELF RECOUNTED, and
    // the report at the end must show both.
    const QStringList base{"import",      "--location", "01",    "--user",
                           "DEMO",        "--document", "ST-77", "--justification",
                           "YEARLY COUNT"};
    // Packs three row counts into one number so that a single comparison covers corrections, stock
    // card and user log. Two new rows in each table add 2000000 + 2000 + 2 = 2002002. An int holds
    // this up to about 2147 corrections.
    auto written = [&] {
        return rows("SELECT COUNT(*) AS n FROM {Inventory.tbInvAdjustment}") * 1000000 +
               rows("SELECT COUNT(*) AS n FROM {Inventory.tbInvStockCard}") * 1000 +
               rows("SELECT COUNT(*) AS n FROM {Inventory.tbInvUserLog}");
    };
    const int before = written();

    // A preview, as --post is absent. Refused lines make the exit code 1 even though no posting
    // was asked for.
    Outcome r = count(base + QStringList{counted});
    EXPECT_EQ(r.exitCode, 1) << r.all().toStdString();
    EXPECT_EQ(written(), before);
    for (const char* refused : {"line 3 (000002): the count \"abc\" is not a number",
                                "line 4 (NOSUCH): unknown product code or barcode",
                                "line 6 (000007): the expiry \"13/01/2027\" is no date"})
        EXPECT_TRUE(r.out.contains(refused)) << refused << "\n" << r.all().toStdString();
    // The figures must add up: 2 good and 3 refused make 5, and the good ones split into 1
    // unchanged and 1 under.
    EXPECT_TRUE(r.out.contains("5 lines: 2 good (1 unchanged, 0 over, 1 under), 3 refused"))
        << r.all().toStdString();
    EXPECT_TRUE(r.out.contains("PARACETAMOL 500MG TABLET"));
    EXPECT_TRUE(r.out.contains("Nothing was posted"));

    // A refused line posts nothing, unless the good lines are asked for.
    r = count(base + QStringList{"--post", counted});
    EXPECT_EQ(r.exitCode, 1) << r.all().toStdString();
    EXPECT_TRUE(r.out.contains("Nothing was posted: 3 lines are refused")) << r.all().toStdString();
    EXPECT_EQ(written(), before);

    r = count(base + QStringList{"--post", "--skip-refused", counted});
    // The exit code stays 1 although the good lines are posted, because three lines of the file
    // were still refused. A script cannot take 1 to mean that nothing was written.
    EXPECT_EQ(r.exitCode, 1) << r.all().toStdString();
    EXPECT_TRUE(r.out.contains("Posted 2 lines under document ST-77")) << r.all().toStdString();
    const int once = written();
    // The unchanged line is written like the changed one: both good lines leave a correction, a
    // stock card row and a log row.
    EXPECT_EQ(once, before + 2 * 1000000 + 2 * 1000 + 2);

    // The same file under the same document number again. The two good lines are recognised as
    // already posted, so a repeated run cannot correct the stock twice.
    r = count(base + QStringList{"--post", "--skip-refused", counted});
    EXPECT_EQ(r.exitCode, 1) << r.all().toStdString();
    EXPECT_TRUE(r.out.contains("Posted 0 lines")) << r.all().toStdString();
    EXPECT_TRUE(r.out.contains("2 already posted")) << r.all().toStdString();
    EXPECT_EQ(written(), once);

    // The correction report's document filter finds the stock-take's corrections only.
    const QString report = file("st77.xls");
    // The report program has no command word, so the database arguments simply come first, unlike
    // in count().
    r = run(COUNTWELL_REPORT_PROGRAM,
            db() + QStringList{"--location", "01", "--document", "ST-77", "--export", report});
    ASSERT_EQ(r.exitCode, 0) << r.all().toStdString();
    EXPECT_TRUE(r.out.contains(": 2 corrections")) << r.all().toStdString();
    const Outcome book = run("/usr/bin/python3", {READ_XLS_SCRIPT, report});
    EXPECT_TRUE(book.out.contains("SHELF RECOUNTED")) << book.all().toStdString();
    EXPECT_TRUE(book.out.contains("YEARLY COUNT"));
}

// A line older than the product's last count would not change the stock: it is refused and
// nothing is written for it. Without --date each line is dated when it is posted.
TEST_P(CountCommand, ALineOlderThanTheLastCountIsRefusedAndTheRestPosted) {
    // Takes away the last count of 000006 and 000010, so that no earlier count can stand against
    // them. 000001 keeps its count of 03/31/2025, which is later than the 03/01/2025 given with
    // --date below, and so its line must be refused.
    connection().execute("UPDATE {Inventory.tbInvent} SET LastInventoryCount = NULL"
                         " WHERE LocationID = '01' AND ItemID IN ('000006', '000010')");
    const QString counted =
        file("late.csv", "code,count,expiry,justification\n000001,7,,LATE SHEET\n"
                         "000006,5,,LATE SHEET\n");
    const QStringList late{"import", "--location", "01",
                           "--user", "DEMO",       "--document",
                           "ST-78",  "--date",     "03/01/2025 09:00:00 AM"};
    // Without --post this is only a preview, and it must already give the refusal that the posting
    // gives.
    Outcome r = count(late + QStringList{counted});
    EXPECT_TRUE(r.out.contains("line 2 (000001): a later count is recorded (03/31/2025"))
        << "the preview names it too\n"
        << r.all().toStdString();
    r = count(late + QStringList{"--post", "--skip-refused", counted});
    EXPECT_EQ(r.exitCode, 1) << r.all().toStdString();
    EXPECT_TRUE(r.out.contains("line 2 (000001): a later count is recorded (03/31/2025"))
        << r.all().toStdString();
    EXPECT_TRUE(r.out.contains("Posted 1 lines under document ST-78")) << r.all().toStdString();
    // The refused product must have no correction under ST-78, and the stock card exactly one row,
    // the one of 000006. Checking both tables shows that the refused line was not written in part.
    EXPECT_EQ(rows("SELECT COUNT(*) AS n FROM {Inventory.tbInvAdjustment} WHERE TransNum = 'ST-78'"
                   " AND ItemID = '000001'"),
              0);
    EXPECT_EQ(rows("SELECT COUNT(*) AS n FROM {Inventory.tbInvStockCard} WHERE RefNum = 'ST-78'"),
              1);

    r = count({"import", "--location", "01", "--user", "DEMO", "--document", "ST-79", "--post",
               file("now.csv", "code,count,expiry,justification\n000010,3,,NOW\n")});
    ASSERT_EQ(r.exitCode, 0) << r.all().toStdString();
    const platform::DateTime posted =
        connection()
            .query("SELECT TransDate FROM {Inventory.tbInvAdjustment} WHERE TransNum = 'ST-79'")
            .field("TransDate")
            .toDate();
    // days() counts in days with the time as a fraction, so 1.0 / 24 / 60 is one minute. The
    // posting must be dated within a minute of now, on either side.
    EXPECT_LE(std::abs(posted.days() - platform::DateTime::now().days()), 1.0 / 24 / 60);
}

TEST_P(CountCommand, BadInputEndsWithAClearMessageAndNothingWritten) {
    const QString good = file("good.csv", "code,count,expiry,justification\n000001,1,,X\n");
    const QString header = file("header.csv", "item,qty\n000001,1\n");
    const QString quote =
        file("quote.csv", "code,count,expiry,justification\n000001,1,,\"OPEN\n000002,1,,\n");
    struct Case {
        QStringList args;
        // The cases tell three codes apart: 1 for content, users or locations that are refused, 2
        // for arguments that are wrong or missing, and 3 for a file that is not there. Scripts can
        // rely on the difference, so a changed code is a changed interface.
        int exit;
        const char* says;
    };
    // Every import case but one adds these. They include --post, so a case that got through by
    // mistake would write corrections and be caught by the row count after the loop.
    const QStringList as{"--document", "ST-9", "--post"};
    const std::vector<Case> cases = {
        {QStringList{"import", "--location", "01", "--user", "DEMO"} + as +
             QStringList{file("none.csv")},
         3, "does not exist"},
        {QStringList{"import", "--location", "01", "--user", "DEMO"} + as + QStringList{header}, 1,
         "does not start with the header"},
        {QStringList{"import", "--location", "01", "--user", "DEMO"} + as + QStringList{quote}, 1,
         "the quote opened on line 2 is never closed"},
        {QStringList{"import", "--location", "01", "--user", "10023"} + as + QStringList{good}, 1,
         "User 10023 is not assigned to location 01"},
        {QStringList{"import", "--location", "01", "--user", "NOBODY"} + as + QStringList{good}, 1,
         "Unknown user \"NOBODY\""},
        {QStringList{"import", "--location", "01", "--user", "DEMO", "--date",
                     "12/31/2999 10:00:00 AM"} +
             as + QStringList{good},
         2, "later day"},
        {QStringList{"import", "--location", "01", "--user", "DEMO", "--post", good}, 2,
         "--document is missing"},
        {QStringList{"sheet", "--location", "99", "--export", file("x.pdf")}, 1,
         "no location with the code \"99\""},
        {QStringList{"sheet", "--location", "01", "--export", file("x.rtf")}, 2,
         "use .pdf or .xls"},
    };
    const int before = rows("SELECT COUNT(*) AS n FROM {Inventory.tbInvAdjustment}");
    for (const Case& c : cases) {
        // Puts the expected message into any failure inside the loop, which tells which case of
        // the table it was.
        SCOPED_TRACE(c.says);
        const Outcome r = count(c.args);
        EXPECT_EQ(r.exitCode, c.exit) << r.all().toStdString();
        EXPECT_TRUE(r.err.contains(c.says)) << r.all().toStdString();
    }
    EXPECT_EQ(rows("SELECT COUNT(*) AS n FROM {Inventory.tbInvAdjustment}"), before);
    // An unknown location must be noticed before the export file is created, so no empty or
    // partial sheet is left behind.
    EXPECT_FALSE(QFile::exists(dir.filePath("x.pdf")));
}

// The stock-take as a ward runs it: the sheet printed (its stock-take opened), saved as CSV
// by LibreOffice, counts typed into it and saved again (the codes lose their leading
// zeros), a dose dispensed meanwhile, then taken back and posted against the snapshot.
TEST_P(CountCommand, TheSheetSavedByLibreOfficeComesBackAsTheCount) {
    if (QStandardPaths::findExecutable("soffice").isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed; scripts/install-deps installs it";
    const QString xls = file("sheet.xls");
    // Given a user and no stock-take in progress at location 04, the sheet command opens one
    // itself. Its number is the one printed on the sheet, and the rest of the test follows that
    // number.
    Outcome r = count({"sheet", "--location", "04", "--user", "DEMO", "--export", xls});
    ASSERT_EQ(r.exitCode, 0) << r.all().toStdString();
    EXPECT_TRUE(r.out.contains("stock-take opened now")) << r.out.toStdString();
    const QString number = QRegularExpression("sheet (CS-04-[0-9-]+),").match(r.out).captured(1);
    ASSERT_FALSE(number.isEmpty()) << r.out.toStdString();
    // Printing it again is the same stock-take.
    r = count({"sheet", "--location", "04", "--export", file("again.pdf")});
    EXPECT_TRUE(r.out.contains("sheet " + number + ",")) << r.out.toStdString();

    QFile saved(convert(xls, "csv", "saved"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // This local list hides the member function rows() for the rest of the test, so the
    // corrections are counted through rows_() here.
    QStringList rows = QString::fromUtf8(saved.readAll()).split('\n');
    // value() gives an empty string for a missing line, so a short file fails the check instead of
    // reading past the end of the list.
    EXPECT_TRUE(rows.value(2).startsWith("Sheet No.: " + number)) << rows.value(2).toStdString();
    // indexOf() wants the whole line to match and gives -1 if none does. The assertion refuses -1
    // and also 0, since the title lines must come before the caption.
    const qsizetype caption = rows.indexOf(QRegularExpression("Code,Barcode,.*,Counted,.*"));
    ASSERT_GT(caption, 0);
    // Counts typed for two products: the first is dispensed after the snapshot.
    QStringList items;
    for (qsizetype i = caption + 1; i < rows.size() && items.size() < 2; ++i) {
        // Rows with a quote are passed over because a plain split at commas would cut a quoted
        // field apart and shift the columns. Blank lines have no columns to fill.
        if (rows[i].contains('"') || rows[i].isEmpty()) continue;
        QStringList f = rows[i].split(',');
        // Index 7, the eighth field, must be the Counted column. If the sheet gains or loses a
        // column before it, the counts land in the wrong place and this index has to follow.
        f[7] = items.isEmpty() ? "5" : "12";
        // The code is kept from this first CSV, before the second save strips its leading zeros,
        // because the SQL below looks the products up by the full code.
        items << f[0];
        rows[i] = f.join(',');
    }
    ASSERT_EQ(items.size(), 2);
    QFile typed(dir.filePath("typed.csv"));
    ASSERT_TRUE(typed.open(QIODevice::WriteOnly));
    typed.write(rows.join('\n').toUtf8());
    typed.close();
    // The result goes into the subfolder typed, so typed.csv is not converted onto itself. This
    // second pass makes the file what a user saves from LibreOffice, stripped codes included.
    const QString counted = convert(typed.fileName(), "csv", "typed");

    const platform::DateTime snapshot =
        connection()
            .query("SELECT SnapshotDate FROM {Inventory.tbInvStockTake} WHERE DocumentNumber = ?",
                   {number})
            .field("SnapshotDate")
            .toDate();
    // Dates the movement 1/1440 of a day, one minute, after the snapshot, so that it counts as
    // made since then. The stock card row and the lowered OnHand below belong together: the first
    // records the 3 dispensed, the second keeps the stock in step with it.
    connection().execute("INSERT INTO {Inventory.tbInvStockCard} (LocationID, ItemID, TransDate,"
                         " RefNum, SummaryCode, ItemType, Quantity, Balance) VALUES ('04', ?, ?,"
                         " 'RX-9', 'WD', 'P', 3, 0)",
                         {items[0], platform::DateTime(snapshot.days() + 1.0 / 1440)});
    connection().execute("UPDATE {Inventory.tbInvent} SET OnHand = OnHand - 3 WHERE LocationID ="
                         " '04' AND ItemID = ?",
                         {items[0]});

    // Another location's sheet, another document: refused whole.
    r = count({"import", "--location", "01", "--user", "DEMO", "--post", counted});
    EXPECT_EQ(r.exitCode, 1) << r.all().toStdString();
    EXPECT_TRUE(r.err.contains("belongs to location 04, not 01")) << r.all().toStdString();
    r = count({"import", "--location", "04", "--user", "DEMO", "--document", "CS-04-OTHER",
               "--post", counted});
    EXPECT_EQ(r.exitCode, 1) << r.all().toStdString();
    EXPECT_TRUE(r.err.contains("not stock-take CS-04-OTHER")) << r.all().toStdString();
    // Both refusals came with --post, so this shows that neither wrote even the lines that were
    // good.
    EXPECT_EQ(rows_(number), 0);

    // No --document is given: the number is taken from the sheet's own heading in the file, and
    // the preview must name it.
    r = count({"import", "--location", "04", "--user", "DEMO", counted});
    EXPECT_EQ(r.exitCode, 0) << r.all().toStdString();
    EXPECT_TRUE(r.out.contains("stock-take " + number)) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("moved since the snapshot")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("2 lines: 2 good")) << r.out.toStdString();

    // Only two rows of the sheet were given a count, so the posting is told with --uncounted leave
    // what to do about the others.
    r = count({"import", "--location", "04", "--user", "DEMO", "--post", "--uncounted", "leave",
               counted});
    EXPECT_EQ(r.exitCode, 0) << r.all().toStdString();
    EXPECT_TRUE(r.out.contains("Posted 2 lines under stock-take " + number)) << r.out.toStdString();
    EXPECT_EQ(onHand("04", items[0]), 2.0) << "counted 5, then 3 dispensed after the snapshot";
    // Nothing moved for the second product after the snapshot, so its stock is the count itself,
    // while the first ends at 5 - 3 = 2.
    EXPECT_EQ(onHand("04", items[1]), 12.0);
    EXPECT_EQ(rows_(number), 2);
    r = count({"status", "--document", number});
    EXPECT_TRUE(r.out.contains(": posted;")) << r.out.toStdString();
}

// A stock-take that requires approval, counted from a UTF-16 file by one user.
TEST_P(CountCommand, AnApprovedStockTakeIsPostedOnlyAfterAnotherUserApproves) {
    Outcome r = count({"open", "--location", "01", "--user", "DEMO", "--approval"});
    ASSERT_EQ(r.exitCode, 0) << r.all().toStdString();
    // The number is the last line of the output. Without trimmed(), the text after the final
    // newline would be taken, which is empty.
    const QString number = r.out.trimmed().section('\n', -1);
    ASSERT_TRUE(number.startsWith("CS-01-")) << r.out.toStdString();
    r = count({"open", "--location", "01", "--user", "DEMO"});
    EXPECT_EQ(r.exitCode, 1) << "one stock-take at a time";

    // FF FE is the byte order mark of little-endian UTF-16. The length is passed explicitly so
    // that exactly these two bytes are taken.
    QByteArray utf16("\xFF\xFE", 2);
    // Writes each character as its low byte and a zero byte, for example 'c' as 63 00. That is
    // correct UTF-16LE only while the text stays ASCII. The columns are separated by tabs here,
    // not by commas.
    for (QChar c : QString("code\tcount\texpiry\tjustification\r\n000002\t40\t\t\r\n"))
        utf16.append(char(c.unicode())).append('\0');
    const QString counted = file("counted.txt", utf16);
    r = count(
        {"import", "--location", "01", "--user", "DEMO", "--document", number, "--post", counted});
    EXPECT_EQ(r.exitCode, 1) << r.all().toStdString();
    EXPECT_TRUE(r.out.contains("(UTF-16)")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("requires approval")) << r.out.toStdString();
    // No correction is written yet, but the counted line is kept with the stock-take: after the
    // approval, post writes it without the file being given again.
    EXPECT_EQ(rows_(number), 0);

    // DEMO imported the count and so may not approve it, which keeps counting and approving with
    // two people.
    r = count({"approve", "--document", number, "--user", "DEMO"});
    EXPECT_EQ(r.exitCode, 1) << r.all().toStdString();
    EXPECT_TRUE(r.err.contains("counted lines")) << r.all().toStdString();
    // Without approval the separate post command is refused as well, not just import --post. The
    // stock-take is found by its location here, instead of by its number.
    r = count({"post", "--location", "01", "--user", "DEMO"});
    EXPECT_EQ(r.exitCode, 1) << r.all().toStdString();
    r = count({"approve", "--location", "01", "--user", "ADMIN"});
    EXPECT_EQ(r.exitCode, 0) << r.all().toStdString();
    r = count({"post", "--document", number, "--user", "ADMIN", "--uncounted", "leave"});
    EXPECT_EQ(r.exitCode, 0) << r.all().toStdString();
    EXPECT_EQ(rows_(number), 1);
    EXPECT_EQ(onHand("01", "000002"), 40.0);
    r = count({"status", "--document", number});
    EXPECT_TRUE(r.out.contains("Approved by ADMIN")) << r.out.toStdString();
    // Runs through run(), since count() would put the database arguments between the command and
    // --help. Help must therefore work without any database named.
    for (const char* command : {"open", "status", "approve", "post", "cancel", "sheet", "import"}) {
        r = run(COUNTWELL_COUNT_PROGRAM, {command, "--help"});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_TRUE(r.out.startsWith(QString("countwell-count ") + command)) << command;
    }
}

// Its own limit, given when it is opened, holds the import's lines instead of the import's.
TEST_P(CountCommand, AStockTakeOpenedWithItsOwnVarianceLimitHoldsByIt) {
    // The limit must be above 0, so 0 is an argument error with exit code 2. It must not leave a
    // stock-take open, or the next open at this location would be refused.
    Outcome r = count({"open", "--location", "01", "--user", "DEMO", "--confirm-variance", "0"});
    EXPECT_EQ(r.exitCode, 2) << r.all().toStdString();
    EXPECT_TRUE(r.err.contains("--confirm-variance takes a percentage above 0"))
        << r.all().toStdString();
    r = count({"open", "--location", "01", "--user", "DEMO", "--confirm-variance", "50"});
    ASSERT_EQ(r.exitCode, 0) << r.all().toStdString();
    const QString number = r.out.trimmed().section('\n', -1);
    EXPECT_TRUE(r.out.contains("its own variance limit 50%")) << r.out.toStdString();
    // The counts lie about 30% and 60% above the stock, cut to whole numbers: a stock of 100 would
    // give 130 and 160. One falls below the stock-take's limit of 50% and the other above it.
    const QString counted =
        file("counted.csv", QString("code,count,expiry,justification\n000002,%1,,\n000006,%2,,\n")
                                .arg(qint64(onHand("01", "000002") * 1.3))
                                .arg(qint64(onHand("01", "000006") * 1.6))
                                .toUtf8());
    r = count({"import", "--location", "01", "--user", "DEMO", "--document", number,
               "--confirm-variance", "10", counted});
    EXPECT_FALSE(r.out.contains("held: line 2")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("held: line 3")) << r.out.toStdString();
    r = count({"status", "--document", number});
    EXPECT_TRUE(r.out.contains("its own variance limit 50%")) << r.out.toStdString();
}

// An SQLite file on a read-only mount, tried from a folder of its own as a user would:
// what only reads works, what would write says the file is read-only and saves nothing.
TEST(CommandsOnAReadOnlyFile, ReadWhatTheyReadAndRefuseChangesNamingTheFile) {
    // The 8 MiB disk must first be mounted, which not every machine allows; the test is then
    // skipped with the reason the disk gives.
    countwell::testing::SmallDisk disk(8 * 1024 * 1024);
    if (!disk.mounted()) {
        GTEST_SKIP() << disk.why().toStdString();
    }
    const QString stock = disk.filePath("stock.sqlite");
    {
        platform::db::ConnectionInfo info = platform::db::ConnectionInfo::sqlite(stock);
        info.createIfMissing = true;
        // The connection is confined to this block, so it is gone before the commands start and
        // before the disk is made read-only.
        auto c = platform::db::Connection::open(info);
        countwell::kit::createSchema(*c);
        countwell::kit::loadDemoData(*c);
    }
    const QStringList db{"--sqlite", stock};
    // Opened while the disk can still be written. The sheet and the preview for location 01 later
    // find this stock-take in progress and have no need to create one.
    Outcome opened =
        run(COUNTWELL_COUNT_PROGRAM,
            QStringList{"open"} + db + QStringList{"--location", "01", "--user", "DEMO"});
    ASSERT_EQ(opened.exitCode, 0) << opened.all().toStdString();
    const QString number = opened.out.trimmed().section('\n', -1);
    ASSERT_TRUE(disk.setReadOnly(true));

    // Lies outside the read-only disk, so the CSV and the exports can be written there. A failure
    // in the table below then comes from the database file, not from the output folder.
    QTemporaryDir here;
    QFile csv(here.filePath("counted.csv"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("code,count,expiry,justification\n000001,1130,,\n");
    csv.close();
    const QString readOnly = QStringLiteral("The database file '%1' is read-only").arg(stock);
    const struct {
        const char* what;
        QString program;
        QStringList args;
        int exitCode;
        QString says;
    } cases[] = {
        {"the correction report",
         COUNTWELL_REPORT_PROGRAM,
         {"--location", "01", "--export", here.filePath("report.csv")},
         0,
         "report.csv written"},
        {"the sheet of the stock-take in progress",
         COUNTWELL_COUNT_PROGRAM,
         {"sheet", "--location", "01", "--export", here.filePath("sheet.pdf")},
         0,
         "sheet.pdf written"},
        {"a preview",
         COUNTWELL_COUNT_PROGRAM,
         {"import", "--location", "01", "--user", "DEMO", "--document", number, csv.fileName()},
         0,
         "Nothing was posted (no --post)."},
        {"a posting",
         COUNTWELL_COUNT_PROGRAM,
         {"import", "--location", "01", "--user", "DEMO", "--document", number, "--post",
          csv.fileName()},
         3,
         readOnly},
        {"a sheet that would open a stock-take",
         COUNTWELL_COUNT_PROGRAM,
         {"sheet", "--location", "02", "--export", here.filePath("sheet02.pdf")},
         3,
         readOnly},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The report program takes the database arguments first, while countwell-count needs its
        // command word ahead of them, as in CountCommand::count().
        const QStringList args = c.program == COUNTWELL_REPORT_PROGRAM
                                     ? db + c.args
                                     : QStringList{c.args.first()} + db + c.args.mid(1);
        const Outcome r = run(c.program, args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.all().toStdString();
        EXPECT_TRUE(r.all().contains(c.says)) << r.all().toStdString();
        // A failure must also state on standard error that nothing was saved, beyond naming the
        // read-only file.
        if (c.exitCode != 0) {
            EXPECT_TRUE(r.err.contains("Nothing was saved.")) << r.all().toStdString();
        }
    }
    // Location 02 has no stock-take open, so its sheet would need a write. The refusal must come
    // before the PDF is made, or a sheet would exist whose number the database does not know.
    EXPECT_FALSE(QFileInfo::exists(here.filePath("sheet02.pdf")));
    disk.setReadOnly(false);
}

// Runs every CountCommand test once for each engine in allEngines(), with engineName forming the
// suffix of the test name. The read-only test is a plain TEST and runs once, on SQLite.
INSTANTIATE_TEST_SUITE_P(Engines, CountCommand, countwell::testing::allEngines(),
                         countwell::testing::engineName);

} // namespace
