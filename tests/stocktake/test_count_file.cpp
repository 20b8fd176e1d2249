// Reading a counted sheet: separators, quoting, the header and what makes a file unusable.
#include "platform/value/Error.h"
#include "stocktake/CountFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace countwell::stocktake {
namespace {

// One expected line. A case may leave out the last member, so problem then stays empty and means a
// line read without trouble.
struct Fields {
    int line;
    QString code, count, expiry, justification, problem = {};
};

// The size is asserted first because a mismatch returns from this helper before got[i] could run
// past the end.
void expectLines(const std::vector<CountLine>& got, const std::vector<Fields>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].lineNumber, want[i].line);
        EXPECT_EQ(got[i].code, want[i].code);
        EXPECT_EQ(got[i].count, want[i].count);
        EXPECT_EQ(got[i].expiry, want[i].expiry);
        EXPECT_EQ(got[i].justification, want[i].justification);
        // Only the presence of a problem is compared, so "fields" in a case stands for some
        // problem and does not pin the wording.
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

// Other names, a missing column, an empty text and the right names in the wrong order are all
// refused, so the header has to match by position.
TEST(CountFile, RefusesAWrongHeader) {
    for (const QString& text : {QString("item,qty\n1,2\n"), QString("code,count,expiry\n1,2,\n"),
                                QString(""), QString("count,code,expiry,justification\n")}) {
        SCOPED_TRACE(text.toStdString());
        try {
            parseCountText(text, "The counted sheet \"x.csv\"");
            ADD_FAILURE() << "accepted";
        } catch (const platform::Error& e) {
            // The second argument of parseCountText has to come back in the message, next to the
            // header that was expected.
            EXPECT_TRUE(e.description().contains("x.csv")) << e.description().toStdString();
            EXPECT_TRUE(e.description().contains("code,count,expiry,justification"));
        }
    }
}

TEST(CountFile, MissingUnreadableAndNonUtf8FilesFailClearly) {
    QTemporaryDir dir;
    const QString latin1 = dir.filePath("latin1.csv");
    {
        // The block closes the file, so its bytes are on disk before readCountFile opens it.
        QFile f(latin1);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // In UTF-8 the byte D1 opens a two-byte character, and the O after it cannot continue one,
        // so decoding has to fail.
        f.write("code,count,expiry,justification\n000001,1,,NI\xD1O\n");
    }
    // A folder exists but has no content to read, which separates "cannot be read" from "does not
    // exist" without relying on file permissions.
    const QString folder = dir.filePath("folder.csv");
    ASSERT_TRUE(QDir().mkdir(folder));
    struct Case {
        QString path;
        const char* says;
    };
    for (const Case& c : {Case{dir.filePath("none.csv"), "does not exist"},
                          Case{latin1, "not UTF-8"}, Case{folder, "cannot be read"}}) {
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

} // namespace
} // namespace countwell::stocktake
