// Exports read back by independent readers: xlrd for .xls, unrtf for .rtf, poppler for PDF.

#include "ReportTestSupport.h"

#include "platform/reportengine/CompoundFile.h"
#include "platform/reportengine/RenderJob.h"
#include "platform/reportengine/ReportErrors.h"
#include "platform/reportengine/RtfWriter.h"
#include "platform/value/Conversions.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace platform;
using namespace platform::report;

namespace {

// Generates stock count databases, exports their report as a workbook, rich text or PDF, and
// compares what other programs read from the file with the rows that went in. exportCounts does
// the whole way from database to file; tests that need another location or expect a failure set
// the export options themselves. Expected values come from cwtest::countRow, which has to be asked
// with the same rows per day and prefix as the database was made with. A reader's exit code is
// checked before its output where a failed run would make later checks meaningless.
const QString SystemPython = QStringLiteral("/usr/bin/python3");

// Keeps the temporary folder alive as long as the exported file is read. Members are destroyed in
// reverse order, so the report goes before the folder that holds its database.
struct Exported {
    QTemporaryDir dir;
    std::shared_ptr<Report> report;
    QString path;
};

// Goes from an empty folder to a finished file: database, report, options, export. The options
// have to be set before Export, which takes its target and format from them. perDay sets how many
// rows share a date and so how many groups the report has: 7 rows with 3 per day make groups of 3,
// 3 and 1.
std::unique_ptr<Exported> exportCounts(int rows, int perDay, int format, const QString& name,
                                       const QString& prefix = QString()) {
    auto e = std::make_unique<Exported>();
    const QString file = e->dir.filePath(QStringLiteral("x.db"));
    cwtest::makeCountDatabase(file, rows, perDay, prefix);
    e->report = cwtest::openCounts(file);
    e->path = e->dir.filePath(name);
    ReportExportOptions& o = e->report->ExportOptions();
    o.setDestinationType(ReportExportOptions::DiskFile);
    o.setFormatType(format);
    o.setDiskFileName(e->path);
    e->report->Export(false);
    return e;
}

// The script prints the workbook as one JSON object. A failed run is recorded with EXPECT, since
// ASSERT cannot leave a function that returns a value; output that is no JSON then gives an empty
// object, so callers check the number of rows before using them.
QJsonObject readXls(const QString& path) {
    const cwtest::ProcessResult r =
        cwtest::run(SystemPython, {QStringLiteral(READ_XLS_SCRIPT), path});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return QJsonDocument::fromJson(r.out.toUtf8()).object();
}

// Each cell arrives as a pair of type and value. Numbers become text with 15 significant digits,
// so 3.0 compares as "3" and expected amounts must be formatted the same way. A row or column
// outside the sheet reads as empty text, because QJsonArray gives an undefined value there.
QString cell(const QJsonArray& rows, int r, int c, QString* type = nullptr) {
    const QJsonArray v = rows.at(r).toArray().at(c).toArray();
    if (type) *type = v.at(0).toString();
    return v.at(1).isDouble() ? QString::number(v.at(1).toDouble(), 'g', 15) : v.at(1).toString();
}

// Searches the first column only and returns the topmost match, or -1, which callers must rule out
// before counting rows from it.
int findRow(const QJsonArray& rows, const QString& first) {
    for (int r = 0; r < rows.size(); ++r)
        if (cell(rows, r, 0) == first) return r;
    return -1;
}

// Writes a date in the form the script gives for date cells, so both sides compare as text.
QString isoDate(DateTime d) {
    return d.toQDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

// Walks the sheet from top to bottom with one running row index, so a missing or extra row shifts
// each later comparison. Seven rows at three per day take 5 + 5 + 3 rows for the groups, which
// puts the report total 14 rows below the captions.
TEST(ExportXls, CellsAreTypedAndMatchTheRows) {
    auto e = exportCounts(7, 3, ReportExportOptions::Excel97, QStringLiteral("counts.xls"),
                          QStringLiteral("Ä "));
    const QJsonObject book = readXls(e->path);
    EXPECT_EQ(book.value(QStringLiteral("warnings")).toString(), QString());
    const QJsonArray rows = book.value(QStringLiteral("rows")).toArray();
    ASSERT_GT(rows.size(), 10);
    EXPECT_EQ(cell(rows, 0, 0), QStringLiteral("Stock Count Corrections"));
    EXPECT_EQ(cell(rows, 1, 0), QStringLiteral("Location: MAIN"));

    const int header = findRow(rows, QStringLiteral("Date"));
    ASSERT_GT(header, 0);
    const QStringList captions = {"Date",  "Code",       "Product", "Before",
                                  "After", "Difference", "Value",   "Justification"};
    for (int c = 0; c < captions.size(); ++c)
        EXPECT_EQ(cell(rows, header, c), captions.at(c));
    const QJsonArray bold = book.value(QStringLiteral("bold")).toArray();
    EXPECT_TRUE(bold.at(header).toBool());

    // Group header, three details, subtotal; then the next day.
    int r = header + 1;
    Currency total;
    int64_t totalDiff = 0;
    for (int day = 0; day < 3; ++day) {
        // Only the date is used from this row, so the prefix given to the database can be left
        // out.
        const cwtest::CountRow first = cwtest::countRow(day * 3, 3);
        EXPECT_EQ(cell(rows, r, 0), QStringLiteral("Counted on ") +
                                        platform::format(first.date, QStringLiteral("mm/dd/yyyy")));
        EXPECT_TRUE(bold.at(r).toBool());
        ++r;
        int64_t diff = 0;
        Currency amount;
        // The last day holds just row 6: 7 rows less two full days of 3.
        const int n = day < 2 ? 3 : 1;
        for (int i = day * 3; i < day * 3 + n; ++i, ++r) {
            const cwtest::CountRow x = cwtest::countRow(i, 3, QStringLiteral("Ä "));
            QString type;
            EXPECT_EQ(cell(rows, r, 0, &type), isoDate(x.date));
            EXPECT_EQ(type, QStringLiteral("date"));
            EXPECT_EQ(cell(rows, r, 1, &type), x.code);
            EXPECT_EQ(type, QStringLiteral("text"));
            EXPECT_EQ(cell(rows, r, 2), x.name);
            EXPECT_EQ(cell(rows, r, 3, &type), QString::number(x.before));
            EXPECT_EQ(type, QStringLiteral("number"));
            EXPECT_EQ(cell(rows, r, 5), QString::number(x.after - x.before));
            // A whole number times the scaled cost is again a scaled amount, so the expected value
            // is computed in integers and no rounding can hide a difference of the last digit.
            const Currency a = Currency::fromScaled((x.after - x.before) * x.cost.scaled());
            EXPECT_EQ(cell(rows, r, 6, &type), QString::number(a.toDouble(), 'g', 15));
            EXPECT_EQ(type, QStringLiteral("number"));
            EXPECT_EQ(cell(rows, r, 7), x.remarks);
            diff += x.after - x.before;
            amount = amount + a;
        }
        EXPECT_TRUE(cell(rows, r, 0).startsWith(QStringLiteral("Total for ")));
        EXPECT_EQ(cell(rows, r, 5), QString::number(diff));
        EXPECT_EQ(cell(rows, r, 6), QString::number(amount.toDouble(), 'g', 15));
        totalDiff += diff;
        total = total + amount;
        ++r;
    }
    EXPECT_EQ(cell(rows, r, 0), QStringLiteral("Report total (7 items)"));
    EXPECT_EQ(cell(rows, r, 5), QString::number(totalDiff));
    EXPECT_EQ(cell(rows, r, 6), QString::number(total.toDouble(), 'g', 15));
    // The total has to be the last row; anything written after it would fail here.
    EXPECT_EQ(r, rows.size() - 1);
}

// Past the mini-stream cutoff and across many shared-string records; and a tiny one
// that lives in the mini stream.
TEST(ExportXls, LargeAndTinyWorkbooksOpenCleanly) {
    auto big = exportCounts(10000, 250, ReportExportOptions::Excel97, QStringLiteral("big.xls"));
    EXPECT_GT(QFile(big->path).size(), 512 * 1024);
    QJsonObject book = readXls(big->path);
    EXPECT_EQ(book.value(QStringLiteral("warnings")).toString(), QString());
    QJsonArray rows = book.value(QStringLiteral("rows")).toArray();
    const int header = findRow(rows, QStringLiteral("Date"));
    // 10,000 details, 40 days with a header and a subtotal each, the total.
    EXPECT_EQ(rows.size(), header + 1 + 10000 + 80 + 1);
    const int last = findRow(rows, QStringLiteral("Report total (10,000 items)"));
    EXPECT_EQ(last, rows.size() - 1);
    // Counting back from the total: one row up is the last day's subtotal, two rows up the last
    // detail, which is row 9999 of the database.
    EXPECT_EQ(cell(rows, last - 2, 7), cwtest::countRow(9999, 250).remarks);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("t.db"));
    // The expected total is 3 items and not the 1 asked for here, since the report is opened for
    // WARD instead of the default location.
    cwtest::makeCountDatabase(file, 1);
    auto tiny = cwtest::openCounts(file, QStringLiteral("WARD"));
    // No destination is set, so this export also depends on a new report writing to a disk file by
    // default.
    tiny->ExportOptions().setFormatType(29);
    tiny->ExportOptions().setDiskFileName(dir.filePath(QStringLiteral("tiny.xls")));
    tiny->Export(false);
    book = readXls(dir.filePath(QStringLiteral("tiny.xls")));
    EXPECT_EQ(book.value(QStringLiteral("warnings")).toString(), QString());
    rows = book.value(QStringLiteral("rows")).toArray();
    EXPECT_EQ(findRow(rows, QStringLiteral("Report total (3 items)")), rows.size() - 1);
}

// A wrapped text gets a row tall enough for its lines and starts at the row's top, so
// that a program which does not size rows itself shows all of it; the caption row is
// the sheet's print titles. (How it prints is seen through LibreOffice, in the tests of
// the correction report.)
TEST(ExportXls, WrappedRowsAreTallEnoughAndTheCaptionsArePrintTitles) {
    auto e = exportCounts(20, 10, ReportExportOptions::Excel97, QStringLiteral("tall.xls"));
    // Asks xlrd for formatting too, without which it keeps no row heights or cell formats. Each
    // row comes back as the text of column 7, the height in twips, whether the row has a height of
    // its own, the vertical alignment and the wrap flag, and the checks below use these positions.
    const QString script = QStringLiteral(
        "import sys, json, xlrd\n"
        "b = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
        "s = b.sheet_by_index(0)\n"
        "rows = []\n"
        "for r in range(s.nrows):\n"
        "    info = s.rowinfo_map.get(r)\n"
        "    xf = b.xf_list[s.cell_xf_index(r, 7)]\n"
        "    rows.append([str(s.cell_value(r, 7)), info.height if info else 0,\n"
        "                 bool(info and info.has_default_height == 0 and info.height_mismatch),\n"
        "                 xf.alignment.vert_align, xf.alignment.text_wrapped])\n"
        "names = [(n.name, n.scope, n.result.text if n.result else None)\n"
        "         for n in b.name_obj_list]\n"
        "print(json.dumps({'rows': rows, 'names': [list(n) for n in names]}))\n");
    const cwtest::ProcessResult r =
        cwtest::run(SystemPython, {QStringLiteral("-c"), script, e->path});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
    const QJsonArray rows = o.value(QStringLiteral("rows")).toArray();
    int tall = 0, details = 0;
    for (const QJsonValue& v : rows) {
        const QJsonArray row = v.toArray();
        const QString text = row.at(0).toString();
        // Column 7 holds the justifications. Captions, group headers and totals have other text
        // there or none, so the two openings pick out the detail rows.
        if (!text.startsWith(QStringLiteral("Count ")) &&
            !text.startsWith(QStringLiteral("Recounted")))
            continue;
        ++details;
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(row.at(3).toInt(), 0) << "aligned to the top";
        EXPECT_EQ(row.at(4).toInt(), 1) << "wrapped";
        // About 60 characters in a column of about 30: three lines or more.
        if (text.startsWith(QStringLiteral("Recounted"))) {
            ++tall;
            // Heights are in twips, twenty to the point: 3 * 240 = 720 is 36 points, three lines
            // of 12.
            EXPECT_GE(row.at(1).toInt(), 3 * 240);
            EXPECT_TRUE(row.at(2).toBool()) << "a height of its own";
        } else {
            // At most 15 points, room for one line only, so short texts must not be given the
            // height of the tall ones.
            EXPECT_LE(row.at(1).toInt(), 300);
        }
    }
    // Without these counts the loop would pass on a sheet where no row matched at all. Of the 20
    // details, 3 are recounts and 17 have the short text.
    EXPECT_EQ(details, 20);
    EXPECT_EQ(tall, 3);
    const QJsonArray names = o.value(QStringLiteral("names")).toArray();
    // The name has to belong to sheet 0; xlrd gives a negative scope for a name that belongs to
    // the whole workbook.
    ASSERT_EQ(names.size(), 1);
    EXPECT_EQ(names.at(0).toArray().at(0).toString(), QStringLiteral("Print_Titles"));
    EXPECT_EQ(names.at(0).toArray().at(1).toInt(), 0) << "the sheet's own";
}

TEST(ExportXls, TooManyRowsForTheFormat) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("m.db"));
    // A sheet of this format ends at 65,536 rows, and the 66,000 details pass that even before
    // headers and subtotals are added.
    cwtest::makeCountDatabase(file, 66000, 5000);
    auto report = cwtest::openCounts(file);
    report->ExportOptions().setFormatType(29);
    report->ExportOptions().setDiskFileName(dir.filePath(QStringLiteral("m.xls")));
    try {
        report->Export(false);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), errors::TooManyRows);
    }
    // The error must come without a cut-off workbook being left at the target.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("m.xls"))));
}

// The compound file on its own: streams below and above the cutoff, and enough
// sectors that the allocation table needs DIFAT sectors.
TEST(CompoundFile, StreamsReadBackWithAnIndependentReader) {
    QTemporaryDir dir;
    // 100 bytes fall below the 4096-byte cutoff and 5000 above it. With 512-byte sectors the 8 MiB
    // stream takes 16,384 of them; a table sector has room for 128 entries, so at least 128 table
    // sectors are needed, while the header can list only 109. A smaller stream would leave the
    // DIFAT sectors untested.
    QByteArray small(100, 's'), medium(5000, 'm'), large(8 * 1024 * 1024, 'l');
    // Marks the start of each 4096-byte block with a letter that moves on by one: 'a' at 0, 'b' at
    // 4096, 'z' at 102,400, then 'a' again. Neighbouring blocks read back in the wrong order
    // therefore change the hash.
    for (qsizetype i = 0; i < large.size(); i += 4096)
        large[i] = char('a' + i / 4096 % 26);
    CompoundFileWriter w;
    w.addStream(QStringLiteral("Small"), small);
    w.addStream(QStringLiteral("Medium"), medium);
    w.addStream(QStringLiteral("Large"), large);
    w.addStream(QStringLiteral("Empty"), QByteArray());
    const QString path = cwtest::writeFile(dir, QStringLiteral("c.bin"), w.write());
    const QString script =
        QStringLiteral("import sys, hashlib\n"
                       "from xlrd import compdoc\n"
                       "d = compdoc.CompDoc(open(sys.argv[1], 'rb').read(), logfile=sys.stderr)\n"
                       "for n in ['Small', 'Medium', 'Large', 'Empty']:\n"
                       "    s = d.get_named_stream(n)\n"
                       "    print(n, len(s), hashlib.sha256(s).hexdigest())\n");
    const cwtest::ProcessResult r = cwtest::run(SystemPython, {QStringLiteral("-c"), script, path});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // compdoc logs its complaints to stderr, so a file it reads but objects to fails here although
    // the script exits with 0.
    EXPECT_EQ(r.err, QString());
    // Builds the same text as the script's print: name, length and lowercase hex hash with single
    // spaces. The size shows a truncated stream at once, the hash a changed one.
    auto line = [](const char* name, const QByteArray& b) {
        return QStringLiteral("%1 %2 %3")
            .arg(QLatin1String(name))
            .arg(b.size())
            .arg(QString::fromLatin1(
                QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex()));
    };
    EXPECT_EQ(r.out.trimmed().split(u'\n'),
              (QStringList{line("Small", small), line("Medium", medium), line("Large", large),
                           line("Empty", {})}));
}

TEST(ExportRtf, TextsArePresentForUnrtf) {
    auto e = exportCounts(7, 3, ReportExportOptions::RichText, QStringLiteral("counts.rtf"),
                          QStringLiteral("Größe "));
    QFile f(e->path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray rtf = f.readAll();
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtf.contains("\\fonttbl") && rtf.contains("\\colortbl") && rtf.contains("\\trowd"));
    // ö is U+00F6, decimal 246 and byte f6; ß is U+00DF, decimal 223 and byte df. The hex escape
    // takes exactly two digits, so the last "e" is the plain letter of the word.
    EXPECT_TRUE(rtf.contains("Gr\\u246\\'f6\\u223\\'dfe"))
        << "Unicode as \\uN with a 1252 fallback";

    // unrtf's HTML keeps what its plain text cannot show (non-ASCII letters).
    const cwtest::ProcessResult r =
        cwtest::run(QStringLiteral("unrtf"), {QStringLiteral("--html"), e->path});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The HTML is turned into plain text by Qt, which resolves entities and drops tags, so a text
    // is found even if markup splits it.
    QTextDocument html;
    html.setHtml(r.out);
    const QString text = html.toPlainText();
    for (const QString& part :
         {QStringLiteral("Stock Count Corrections"), QStringLiteral("Location: MAIN"),
          QStringLiteral("Justification"), QStringLiteral("Counted on 03/02/2024"),
          QStringLiteral("Report total (7 items)"), cwtest::countRow(6, 3).code,
          QStringLiteral("Recounted twice with the ward nurse")})
        EXPECT_TRUE(text.contains(part)) << part.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Größe Paracetamol")))
        << text.left(2000).toStdString();
}

// Characters beyond ASCII go as \\uN with the code page 1252 byte for readers without
// Unicode, the byte range where 1252 differs from Latin-1 included; "?" only where 1252
// has no such character.
TEST(ExportRtf, CodePage1252FallbackBytes) {
    // The decimal number is the UTF-16 unit as a signed 16-bit value: U+FF01 is 65281, and 65281 -
    // 65536 = -255. The euro sign is 8364 with byte 80 in 1252; the space after that byte is text,
    // since the hex escape ends by itself. U+0101 and U+0081 have no 1252 character and get "?".
    // Braces and backslashes are RTF syntax and need a backslash before them.
    const struct {
        QString text;
        QByteArray rtf;
    } cases[] = {
        {QStringLiteral("\u00e9"), "\\u233\\'e9"},
        {QStringLiteral("\u20ac 5"), "\\u8364\\'80 5"},
        {QStringLiteral("a\u2014b"), "a\\u8212\\'97b"},
        {QStringLiteral("\u201cx\u201d"), "\\u8220\\'93x\\u8221\\'94"},
        {QStringLiteral("\u2018\u2019\u2026\u2122"),
         "\\u8216\\'91\\u8217\\'92\\u8230\\'85\\u8482\\'99"},
        {QStringLiteral("\u0160\u0178"), "\\u352\\'8a\\u376\\'9f"},
        {QStringLiteral("\u0101"), "\\u257?"},
        {QStringLiteral("\u0081"), "\\u129?"},
        {QStringLiteral("\uff01"), "\\u-255?"},
        {QStringLiteral("{\\}"), "\\{\\\\\\}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rtfText(c.text), c.rtf) << c.text.toStdString();
}

TEST(ExportRtf, RowsKeepTogetherAndTheCaptionsHeadEveryLaterPage) {
    auto e = exportCounts(7, 3, ReportExportOptions::RichText, QStringLiteral("rows.rtf"));
    QFile f(e->path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray rtf = f.readAll();
    const qsizetype rows = rtf.count("\\trowd");
    EXPECT_GT(rows, 7);
    // Each row definition has to go on with exactly this start, so the counts differ as soon as a
    // single row lacks \trkeep and could be split across pages.
    EXPECT_EQ(rtf.count("\\trowd\\trgaph50\\trleft0\\trkeep"), rows);
    // Without \titlepg a reader ignores the separate header of the first page.
    EXPECT_TRUE(rtf.contains("\\titlepg"));
    // The later pages' header holds the caption row; the first page's does not.
    const qsizetype header = rtf.indexOf("{\\header\\");
    // The search for the other header ends in a backslash so that it cannot stop at \headerf,
    // which begins with the same letters.
    const qsizetype firstHeader = rtf.indexOf("{\\headerf");
    ASSERT_GE(header, 0);
    ASSERT_GE(firstHeader, 0);
    // The slices assume the order first header, later header, first footer. In another order a
    // length becomes negative, and mid then returns everything up to the end.
    const QByteArray later = rtf.mid(header, rtf.indexOf("{\\footerf") - header);
    EXPECT_TRUE(later.contains("Justification\\cell"));
    EXPECT_FALSE(rtf.mid(firstHeader, header - firstHeader).contains("\\trowd"));
}

TEST(ExportPdf, PagesAsRendered) {
    auto e = exportCounts(300, 60, ReportExportOptions::Pdf, QStringLiteral("counts.pdf"),
                          QStringLiteral("Größe "));
    // The page count comes from the rendered report, so the file is compared with what a viewer
    // would show and not with a fixed number.
    const int pages = e->report->render()->pageCount();
    ASSERT_GT(pages, 2);
    const cwtest::ProcessResult info = cwtest::run(QStringLiteral("pdfinfo"), {e->path});
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    EXPECT_TRUE(info.out.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages))))
        << info.out.toStdString();
    EXPECT_TRUE(info.out.contains(QStringLiteral("Stock Count Corrections")));
    // A4 is 841.89 by 595.28 points; the long side comes first only when the page itself is
    // landscape. The pattern leaves the decimals open.
    EXPECT_TRUE(info.out.contains(
        QRegularExpression(QStringLiteral("Page size:\\s+84\\d(\\.\\d+)? x 595"))))
        << "A4 landscape: " << info.out.toStdString();
    // The final "-" sends the text to standard output, where run can collect it.
    const cwtest::ProcessResult text = cwtest::run(
        QStringLiteral("pdftotext"), {QStringLiteral("-layout"), e->path, QStringLiteral("-")});
    EXPECT_TRUE(text.out.contains(QStringLiteral("Page 1 of %1").arg(pages)));
    EXPECT_TRUE(text.out.contains(QStringLiteral("Page %1 of %1").arg(pages)));
    EXPECT_TRUE(text.out.contains(QStringLiteral("Report total (300 items)")));
    // Readers get the texts back as written: letters beyond ASCII, and the words whose
    // letters the font draws as one (ff, fi).
    for (const QString& word : {QStringLiteral("Größe Paracetamol"), QStringLiteral("Difference"),
                                QStringLiteral("Justification")})
        EXPECT_TRUE(text.out.contains(word)) << word.toStdString();
    // Every font embedded, with its map back to the characters.
    const cwtest::ProcessResult fonts = cwtest::run(QStringLiteral("pdffonts"), {e->path});
    // The first two lines are the column names and the dashes beneath them.
    const QStringList rows = fonts.out.split(u'\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(rows.isEmpty()) << fonts.out.toStdString();
    // The three answers are embedded, subset and Unicode map. Whether a font is a subset does not
    // matter; without the map, copied or searched text would come out wrong.
    for (const QString& row : rows)
        EXPECT_TRUE(row.contains(QRegularExpression(QStringLiteral("yes\\s+(yes|no)\\s+yes"))))
            << row.toStdString();
    EXPECT_EQ(fonts.err, QString());
    EXPECT_EQ(text.err, QString()) << "poppler's complaints";
}

TEST(Export, OptionsAndPathsThatCannotWork) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("o.db"));
    cwtest::makeCountDatabase(file, 2);
    auto report = cwtest::openCounts(file);
    ReportExportOptions& o = report->ExportOptions();
    // The FileAccess cases have options that are accepted and fail only at the path: a folder that
    // does not exist, and a path that is itself a folder. The others must be refused for their
    // options: an empty path, format 99 and destination 2.
    const struct {
        int destination;
        int format;
        QString path;
        int32_t number;
    } cases[] = {
        {1, 29, QStringLiteral("/nonexistent/folder/x.xls"), errors::FileAccess},
        {1, 4, dir.path(), errors::FileAccess},
        {1, 29, QString(), errors::InvalidExportOptions},
        {1, 99, dir.filePath(QStringLiteral("x.bin")), errors::InvalidExportOptions},
        {2, 29, dir.filePath(QStringLiteral("x.xls")), errors::InvalidExportOptions},
    };
    for (const auto& c : cases) {
        // One report serves all cases, so all three options are set each time and nothing carries
        // over from the case before.
        o.setDestinationType(c.destination);
        o.setFormatType(c.format);
        o.setDiskFileName(c.path);
        try {
            report->Export(false);
            ADD_FAILURE() << "no error for " << c.path.toStdString();
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), c.number)
                << c.path.toStdString() << ": " << e.description().toStdString();
            // Only an access error has to name the path, since there the path is what the user
            // must change.
            if (!c.path.isEmpty() && c.number == errors::FileAccess) {
                EXPECT_TRUE(e.description().contains(c.path));
            }
        }
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.xls"))));
}
