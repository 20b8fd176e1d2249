// Opening report files: the temporary copy, and the faults a report file can have.

#include "ReportTestSupport.h"

#include "platform/reportengine/Application.h"
#include "platform/reportengine/ReportErrors.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

using namespace platform;
using namespace platform::report;

namespace {

// Opens report files through Application and checks the temporary copy, the fields read from the
// file and the errors for files that are missing or malformed. The tests start from the text of
// one fixture, counts.rpt, and write it or a changed version into a folder of their own, so the
// fixture itself is only read. digest compares files by their SHA-256; a file that cannot be
// opened counts as empty, so its digest differs from that of the fixture. Faults are caught as
// Error and checked by number and by a part of the description.
QByteArray digest(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

QByteArray fixtureText() {
    QFile f(cwtest::fixture(QStringLiteral("counts.rpt")));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

TEST(OpenReport, TemporaryCopyLeavesTheOriginalAlone) {
    QTemporaryDir dir;
    const QString original = cwtest::writeFile(dir, QStringLiteral("counts.rpt"), fixtureText());
    const QByteArray before = digest(original);

    // Declared outside the block so that the path is still known after the report is gone.
    QString copy;
    {
        // The Application is a temporary that ends with this statement, so the report has to work
        // without it.
        auto report = Application().OpenReport(original, Application::OpenTemporaryCopy);
        copy = report->workingPath();
        EXPECT_NE(QFileInfo(copy).canonicalFilePath(), QFileInfo(original).canonicalFilePath());
        EXPECT_EQ(digest(copy), before);
        EXPECT_EQ(report->originalPath(), original);
        EXPECT_EQ(report->Title(), QStringLiteral("Stock Count Corrections"));

        // Changing the opened report and even removing the original touch nothing on disk.
        report->setReportAuthor(QString());
        report->setReportComments(QString());
        report->Database().Tables().front().setLocation(QStringLiteral("INVENTORY.dbo.tbCount"));
        EXPECT_TRUE(QFile::remove(original));
        EXPECT_TRUE(QFileInfo::exists(copy));
        // Puts the same bytes back at the original path, so the digest after the block shows
        // whether closing the changed report wrote anything there. This file object is destroyed,
        // and so flushed and closed, before the report.
        QFile back(original);
        back.open(QIODevice::WriteOnly);
        back.write(fixtureText());
    }
    EXPECT_EQ(digest(original), before);
    EXPECT_FALSE(QFileInfo::exists(copy)) << "the temporary copy goes with the report";
}

// A report still held when the process ends (a host that exits with a viewer open)
// takes its temporary copy along; one released early is gone at once.
TEST(OpenReport, TemporaryCopiesGoAtTheProcesssEndOrWhenReleased) {
    QTemporaryDir dir;
    const QString original = cwtest::writeFile(dir, QStringLiteral("counts.rpt"), fixtureText());
    {
        auto report = Application().OpenReport(original, Application::OpenTemporaryCopy);
        const QString copy = report->workingPath();
        report->releaseTemporaryCopy();
        EXPECT_FALSE(QFileInfo::exists(copy));
        // The title is still there without the copy, so it is not read from the file again.
        EXPECT_EQ(report->Title(), QStringLiteral("Stock Count Corrections"));
    }

    QTemporaryDir temp;
    const QByteArray before = qgetenv("TMPDIR");
    // The child inherits the environment, so this has to come before it starts; its copy then
    // lands in a folder that holds nothing else.
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    // Forked, so that the child writes its copy where this test looks.
    GTEST_FLAG_SET(death_test_style, "fast");
    // The child never deletes its shared_ptr, so the report's destructor does not run and only the
    // clean-up at exit can remove the copy. It exits with 0 if the copy was there just before and
    // with 3 if not; without that check, an empty folder could also mean that no copy was ever
    // made.
    EXPECT_EXIT(
        {
            auto* leaked = new std::shared_ptr<Report>(
                Application().OpenReport(original, Application::OpenTemporaryCopy));
            std::fprintf(stderr, "copy %s\n", qPrintable((*leaked)->workingPath()));
            std::exit(QFileInfo::exists((*leaked)->workingPath()) ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "copy ");
    qputenv("TMPDIR", before);
    EXPECT_TRUE(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << QDir(temp.path()).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
}

TEST(OpenReport, ReadsTablesAndParametersInTheFilesOrder) {
    auto report = Application().OpenReport(cwtest::fixture(QStringLiteral("counts.rpt")), 1);
    // The sizes are asserted before the elements are used, since front() and at() need them to
    // exist.
    ASSERT_EQ(report->Database().Tables().size(), 1u);
    EXPECT_EQ(report->Database().Tables().front().Location(),
              QStringLiteral("STOCKDB.dbo.tbCount"));
    ASSERT_EQ(report->ParameterFields().size(), 2u);
    EXPECT_EQ(report->ParameterFields().at(0).ParameterFieldName(), QStringLiteral("{?Location}"));
    EXPECT_EQ(report->ParameterFields().at(1).ParameterFieldName(), QStringLiteral("{?DocNumber}"));
    EXPECT_EQ(report->ParameterFields().at(1).DefaultValue(), Value(QStringLiteral("")));
    EXPECT_EQ(report->ReportAuthor(), QStringLiteral("Pharmacy"));
}

TEST(OpenReport, MissingFileNamesTheFile) {
    const QString path = QStringLiteral("/nonexistent/folder/rptMissing.rpt");
    // Both ways of opening have to give the same error, whether or not the file would be copied
    // first.
    for (int method : {0, 1}) {
        try {
            Application().OpenReport(path, method);
            FAIL() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), errors::FileNotFound);
            EXPECT_TRUE(e.description().contains(path)) << e.description().toStdString();
        }
    }
}

// Each fault is reported with the file's name and what is wrong, before anything runs.
TEST(OpenReport, MalformedFilesAreRefusedWithTheirFault) {
    const QByteArray good = fixtureText();
    auto replaced = [&](const char* from, const char* to) {
        QByteArray b = good;
        EXPECT_TRUE(b.contains(from)) << from;
        return b.replace(from, to);
    };
    const struct {
        const char* name;
        QByteArray text;
        const char* fault;
    } cases[] = {
        {"not json", "{ \"countwellReport\": 1,\n  \"title\": }", "line 2"},
        {"no report", "[1, 2]", "no report object"},
        {"other json", "{\"name\": \"x\"}", "unknown key \"name\""},
        {"version", replaced("\"countwellReport\": 1", "\"countwellReport\": 7"), "version 1"},
        {"typo in a key", replaced("\"columns\"", "\"colums\""), "colums"},
        {"unknown alias", replaced("FROM {counts} c", "FROM {count} c"),
         "{count} names no table alias"},
        {"bare marker", replaced("c.LocCode = {?Location}", "c.LocCode = ?"), "bare \"?\""},
        {"unknown parameter", replaced("{?DocNumber} = ''", "{?DocNo} = ''"), "{?DocNo}"},
        {"unknown placeholder", replaced("Counted on {value}", "Counted on {valeu}"), "{valeu}"},
        {"unknown format", replaced("\"#,##0.00\"", "\"#.##\""), "unknown format \"#.##\""},
        {"sum of text",
         replaced("\"sum\": [\"Difference\", \"Amount\"]}\n", "\"sum\": [\"Remarks\"]}\n"),
         "holds no numbers"},
        {"wrong type", replaced("\"width\": 24", "\"width\": \"wide\""), "columns[0].width"},
        {"unknown barcode kind",
         replaced("\"caption\": \"Code\", \"width\": 12",
                  "\"caption\": \"Code\", \"width\": 12, \"barcode\": \"qr\""),
         "\"qr\" is no barcode kind"},
        {"barcode height",
         replaced("\"caption\": \"Code\", \"width\": 12",
                  "\"caption\": \"Code\", \"width\": 12, \"barcodeHeight\": 400"),
         "columns[1].barcodeHeight"},
        {"left out by a text parameter",
         replaced("\"caption\": \"Code\", \"width\": 12",
                  "\"caption\": \"Code\", \"width\": 12, \"omitWhen\": \"DocNumber\""),
         "\"DocNumber\" is no boolean parameter"},
        {"barcode in the footer",
         replaced("\"pageFooter\": {", "\"pageFooter\": {\"barcode\": \"{?Location}\", "),
         "pageFooter: unknown key \"barcode\""},
        {"page number in the header's barcode",
         replaced("\"right\": \"Location {?Location}\"}",
                  "\"right\": \"Location {?Location}\", \"barcode\": \"{PageNumber}\"}"),
         "pageHeader.barcode"},
        {"empty text of a number",
         replaced("\"countwellReport\": 1,", "\"countwellReport\": 1, \"emptyText\": 5,"),
         "emptyText: expected a text or a list"},
        {"empty text on no parameter",
         replaced("\"countwellReport\": 1,", "\"countwellReport\": 1, \"emptyText\": [{\"text\": "
                                             "\"x\", \"whenNotEmpty\": \"Nope\"}],"),
         "emptyText[0].whenNotEmpty: \"Nope\" names no parameter"},
        {"no tables",
         replaced("[{\"alias\": \"counts\", \"location\": \"STOCKDB.dbo.tbCount\"}]", "[]"),
         "reads no table"},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        const QString path = cwtest::writeFile(dir, QStringLiteral("bad.rpt"), c.text);
        try {
            Application().OpenReport(path, 1);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), errors::InvalidReportFile) << c.name;
            EXPECT_TRUE(e.description().contains(path))
                << c.name << ": " << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(QLatin1String(c.fault)))
                << c.name << ": " << e.description().toStdString();
        }
    }
}
