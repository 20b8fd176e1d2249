// Reading a counted sheet: separators, quoting, the header and what makes a file unusable.
#include "platform/value/Error.h"
#include "stocktake/CountFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace countwell::stocktake {
namespace {

// Feeds literal sheets, as text, raw bytes and paths, to the count-sheet readers and compares the
// lines that come back with tables of Fields. A Fields row gives the expected line number and
// columns; its problem is compared only for being empty or not, so any word there means that a
// problem is expected. Input that is unusable as a whole is expected to throw a platform::Error,
// whose description is searched, while a fault within one line stays with that line and lets the
// others be read.
struct Fields {
    int line;
    QString code, count, expiry, justification, problem = {};
};

// The size is asserted first because a fatal failure returns from this helper, so the loop never
// indexes past the end of got. Initials are not compared here.
void expectLines(const std::vector<CountLine>& got, const std::vector<Fields>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].lineNumber, want[i].line);
        EXPECT_EQ(got[i].code, want[i].code);
        EXPECT_EQ(got[i].count, want[i].count);
        EXPECT_EQ(got[i].expiry, want[i].expiry);
        EXPECT_EQ(got[i].justification, want[i].justification);
        EXPECT_EQ(got[i].problem.isEmpty(), want[i].problem.isEmpty())
            << got[i].problem.toStdString();
    }
}

TEST(CountFile, ReadsCommaAndSemicolonFilesWithQuotes) {
    struct Case {
        const char* name;
        QString text;
        std::vector<Fields> lines;
    };
    const std::vector<Case> cases = {
        {"comma, LF",
         "code,count,expiry,justification\n000001,12,12/31/2027,\n X1 , 3 ,, \n",
         {{2, "000001", "12", "12/31/2027", ""}, {3, "X1", "3", "", " "}}},
        {"semicolon, CRLF, BOM and a capitalised header",
         QString(QChar(0xFEFF)) + "Code;Count;Expiry;Justification\r\n000001;12,5;;BROKEN\r\n",
         {{2, "000001", "12,5", "", "BROKEN"}}},
        {"quoted separator, quote and line break",
         "code,count,expiry,justification\n\"000001\",1,,\"SHELF 3, \"\"TOP\"\"\nROW\"\n"
         "000002,2,,\n",
         {{2, "000001", "1", "", "SHELF 3, \"TOP\"\nROW"}, {4, "000002", "2", "", ""}}},
        {"empty lines skipped, a short line kept with its problem",
         "code,count,expiry,justification\n\n,,,\n000003,4\n",
         {{4, "000003", "", "", "", "fields"}}},
        {"non-ASCII text",
         "code,count,expiry,justification\nÄ1,1,,NIÑO WARD\n",
         {{2, "Ä1", "1", "", "NIÑO WARD"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectLines(parseCountText(c.text, "f"), c.lines);
    }
}

// A header is refused for other names, a missing column, no text at all or the right names in
// another order.
TEST(CountFile, RefusesAWrongHeader) {
    for (const QString& text : {QString("item,qty\n1,2\n"), QString("code,count,expiry\n1,2,\n"),
                                QString(""), QString("count,code,expiry,justification\n")}) {
        SCOPED_TRACE(text.toStdString());
        try {
            // The second argument is how the caller names the source; the error has to carry it,
            // so that the user knows which file was meant.
            parseCountText(text, "The counted sheet \"x.csv\"");
            ADD_FAILURE() << "accepted";
        } catch (const platform::Error& e) {
            EXPECT_TRUE(e.description().contains("x.csv")) << e.description().toStdString();
            EXPECT_TRUE(e.description().contains("code,count,expiry,justification"));
            EXPECT_TRUE(e.description().contains("nor is it a count sheet"));
        }
    }
}

TEST(CountFile, MissingAndUnreadableFilesFailClearly) {
    QTemporaryDir dir;
    // A folder with a file's name exists but cannot be opened as a file, which tells "cannot be
    // read" apart from "does not exist".
    const QString folder = dir.filePath("folder.csv");
    ASSERT_TRUE(QDir().mkdir(folder));
    struct Case {
        QString path;
        const char* says;
    };
    for (const Case& c :
         {Case{dir.filePath("none.csv"), "does not exist"}, Case{folder, "cannot be read"}}) {
        SCOPED_TRACE(c.says);
        try {
            readCountFile(c.path);
            ADD_FAILURE() << "read";
        } catch (const platform::Error& e) {
            EXPECT_TRUE(e.description().contains(c.says)) << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(c.path));
        }
    }
}

// Writes each UTF-16 code unit low byte first, so the euro sign U+20AC becomes AC 20. With mark
// set, the bytes FF FE go in front as the byte order mark.
QByteArray utf16le(const QString& text, bool mark) {
    QByteArray bytes = mark ? QByteArray("\xFF\xFE", 2) : QByteArray();
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

TEST(CountFile, ReadsUtf16AndWindows1252AndSaysWhich) {
    // Tabs separate the fields here, so this text also covers the third separator.
    const QString text = "code\tcount\texpiry\tjustification\r\n000001\t2\t\tNIÑO € WARD\r\n";
    const CountFileContent utf16 = parseCountBytes(utf16le(text, true), "f");
    EXPECT_EQ(utf16.encoding, "UTF-16");
    expectLines(utf16.lines, {{2, "000001", "2", "", "NIÑO € WARD"}});

    // Byte D1 followed by the letter O is not valid UTF-8, so these bytes can't pass for it; in
    // Windows-1252, D1 is Ñ and 80 is the euro sign.
    const CountFileContent cp1252 =
        parseCountBytes("code;count;expiry;justification\n000001;2;;NI\xD1O \x80 WARD\n", "f");
    EXPECT_EQ(cp1252.encoding, "Windows-1252");
    expectLines(cp1252.lines, {{2, "000001", "2", "", "NIÑO € WARD"}});
    // The literal is split after \xBF because a hex escape takes in every hex digit that follows,
    // and the c of "code" is one. A header without products is accepted.
    EXPECT_EQ(parseCountBytes("\xEF\xBB\xBF"
                              "code,count,expiry,justification\n",
                              "f")
                  .encoding,
              "UTF-8");
}

TEST(CountFile, ANulALongLineOrAnOpenQuoteIsRefusedWithAShortQuote) {
    const QByteArray head = "code,count,expiry,justification\n";
    // The length 23 is given because the NUL would otherwise end the literal after "000001,1". It
    // covers both lines with their line breaks: 12 bytes and 11.
    const CountFileContent nul =
        parseCountBytes(head + QByteArray("000001,1\0,,\n000002,3,,\n", 23), "f");
    ASSERT_EQ(nul.lines.size(), 2u);
    EXPECT_TRUE(nul.lines[0].problem.contains("NUL")) << nul.lines[0].problem.toStdString();
    EXPECT_TRUE(nul.lines[1].problem.isEmpty());

    // A 10 MB line must not cost the line after it, which keeps its number 3; of the long code at
    // most 83 characters are kept.
    const CountFileContent longLine =
        parseCountBytes(head + QByteArray(10 * 1024 * 1024, 'A') + ",1,,\n000002,3,,\n", "f");
    ASSERT_EQ(longLine.lines.size(), 2u);
    EXPECT_TRUE(longLine.lines[0].problem.contains("64 KB"));
    EXPECT_LE(longLine.lines[0].code.size(), 83);
    EXPECT_EQ(longLine.lines[1].lineNumber, 3);

    try {
        parseCountBytes(head + "000001,1,,ok\n000002,2,,\"" + QByteArray(500, 'B') +
                            "\n000003,3,,\n",
                        "The counted sheet \"q.csv\"");
        ADD_FAILURE() << "an open quote was read";
    } catch (const platform::Error& e) {
        EXPECT_TRUE(e.description().contains("line 3 is never closed"))
            << e.description().toStdString();
        EXPECT_LT(e.description().size(), 200);
    }
}

// As LibreOffice saves the sheet's workbook as CSV: the title block, an empty row, the
// caption row, then the products; only those with a count are lines.
TEST(CountFile, ReadsTheCountSheetSavedAsCsv) {
    const QByteArray sheet =
        "Count Sheet,,,,,,,,,\n"
        "Location: 04 WARD 3 NURSING STATION,,,,,,,,,\n"
        "Sheet No.: CS-04-20270102-005146,,,,,,,,,\n"
        "Made on 01/02/2027 12:51:46 AM,,,,,,,,,\n"
        ",,,,,,,,,\n"
        "Code,Barcode,Name,Description,Packing,Expiry,Computer Count,Counted,Expiry Found,"
        "Initials\n"
        "000218,4800159467480,ABSORBENT GAUZE ROLL,\"SURGITEK, PER PIECE\",1,,1,3,,JD\n"
        "000223,4809913838092,ADHESIVE PLASTER,MEDISAFE,12,,15,,,\n"
        "79,4800454352337,ATORVASTATIN 20MG TABLET,NOVACARE,100,01/25/2027,405,400,12/31/27,"
        "AB\n";
    const CountFileContent c = parseCountBytes(sheet, "f");
    EXPECT_EQ(c.layout, CountFileContent::Layout::Sheet);
    EXPECT_EQ(c.sheetNumber, "CS-04-20270102-005146");
    expectLines(c.lines, {{7, "000218", "3", "", ""}, {9, "79", "400", "12/31/27", ""}});
    EXPECT_EQ(c.lines[0].initials, "JD");

    // A blind sheet has no Computer Count column; the columns are found by their captions.
    const CountFileContent blind = parseCountBytes(
        "Sheet No.: CS-01-X;;\nCode;Barcode;Name;Counted;Expiry Found;Initials\n000001;;P;7;;\n",
        "f");
    expectLines(blind.lines, {{3, "000001", "7", "", ""}});
}
} // namespace
} // namespace countwell::stocktake
