// The correction report's exports as another office program shows and prints them:
// LibreOffice, run headless on a profile of its own, turns them into PDF, and poppler
// reads that back page by page and column by column.

#include "ReportsTestSupport.h"

#include "platform/db/Connection.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <iostream>

namespace cwt = countwell::testing;
using platform::db::Engine;

namespace {

// What a program did, for the failure message.
struct Ran {
    bool finished = false;
    int exitCode = -1;
    QString out, err;
    std::string described() const {
        return (finished ? QStringLiteral("exit status %1").arg(exitCode)
                         : QStringLiteral("did not finish in time"))
                   .toStdString() +
               "; its output: " + out.trimmed().toStdString() +
               "; its errors: " + err.trimmed().toStdString();
    }
};

Ran launch(const QString& program, const QStringList& args, int timeoutMs = 120000) {
    QProcess p;
    p.start(program, args);
    Ran r;
    r.finished = p.waitForFinished(timeoutMs);
    if (!r.finished) {
        p.kill();
        p.waitForFinished();
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QString output(const QString& program, const QStringList& args, int timeoutMs = 120000) {
    const Ran r = launch(program, args, timeoutMs);
    return r.finished ? r.out : QString();
}

class OtherPrograms : public ::testing::Test {
protected:
    void SetUp() override {
        soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (soffice.isEmpty())
            GTEST_SKIP() << "LibreOffice (soffice) is not installed; scripts/install-deps "
                            "installs libreoffice-calc and libreoffice-writer";
        database = cwt::TestDatabase::create(Engine::SQLite, cwt::Content::Demo);
    }

    // The busiest location's report in the format the file's ending names.
    QString exported(const QString& name) {
        const QString file = dir.filePath(name);
        QProcess p;
        p.start(QStringLiteral(COUNTWELL_REPORT_PROGRAM),
                {"--sqlite", database->info().target, "--location", "01", "--export", file});
        EXPECT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return file;
    }

    // The file as LibreOffice prints it to PDF. A new profile is made ready by a start of
    // its own first: LibreOffice's first start on it may end before it converts anything.
    QString printedByLibreOffice(const QString& file) {
        const QString profile =
            "-env:UserInstallation=" + QUrl::fromLocalFile(dir.filePath("profile")).toString();
        if (!QFileInfo::exists(dir.filePath("profile")))
            launch(soffice, {profile, "--headless", "--terminate_after_init"});
        const QString out = dir.filePath(QStringLiteral("printed"));
        const QString pdf = out + u'/' + QFileInfo(file).completeBaseName() + ".pdf";
        const QStringList convert = {profile, "--headless", "--convert-to", "pdf", "--outdir",
                                     out,     file};
        Ran r = launch(soffice, convert);
        // It names each file it converts; without that line it never got as far.
        if (!QFileInfo::exists(pdf) && !r.out.contains(QStringLiteral("convert "))) {
            std::cout << "LibreOffice did not start (" << r.described() << "); once more"
                      << std::endl;
            r = launch(soffice, convert);
        }
        EXPECT_TRUE(QFileInfo::exists(pdf))
            << "LibreOffice made no PDF of " << file.toStdString() << ": " << r.described();
        return pdf;
    }

    // The names of the location's products and the justifications given, as the
    // database holds them.
    QStringList texts(const char* column) {
        auto rs = database->connection().query(
            QStringLiteral("SELECT DISTINCT %1 AS t FROM {Inventory.tbInvAdjustment} a JOIN "
                           "{Inventory.tbInvMaster} m ON m.ItemID = a.ItemID WHERE "
                           "a.LocationID = '01'")
                .arg(QLatin1String(column)));
        QStringList out;
        for (; !rs.eof(); rs.moveNext())
            if (!rs["t"].isNull() && !rs["t"].toText().trimmed().isEmpty())
                out << rs["t"].toText().simplified();
        return out;
    }

    QString soffice;
    QTemporaryDir dir;
    std::unique_ptr<cwt::TestDatabase> database;
};

QString pageText(const QString& pdf, int page) {
    return output(QStringLiteral("pdftotext"),
                  {"-layout", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
}

struct Word {
    double xMin = -1, yMin = -1;
};

// Where a word first shows on the page (points from the top left), by poppler.
Word findWord(const QString& pdf, int page, const QString& word) {
    const QString html =
        output(QStringLiteral("pdftotext"),
               {"-bbox", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
    const QRegularExpression re(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>%1</word>")
            .arg(QRegularExpression::escape(word)));
    const QRegularExpressionMatch m = re.match(html);
    if (!m.hasMatch()) return {};
    return {m.captured(1).toDouble(), m.captured(2).toDouble()};
}

// The text of one column of a page, from the left edge of its caption to the left edge
// of the next column's caption (or to the page's right edge), as one line of words:
// a cell's wrapped lines follow each other there.
QString columnText(const QString& pdf, int page, const QString& caption, const QString& next) {
    const Word from = findWord(pdf, page, caption);
    const Word to = next.isEmpty() ? Word{2000, 0} : findWord(pdf, page, next);
    if (from.xMin < 0 || to.xMin < 0) return QString();
    const QString text =
        output(QStringLiteral("pdftotext"),
               {"-f", QString::number(page), "-l", QString::number(page), "-x",
                QString::number(int(from.xMin) - 1), "-y", "0", "-W",
                QString::number(int(to.xMin - from.xMin)), "-H", "2000", "-layout", pdf, "-"});
    return text.simplified();
}

// Each text shows whole in the column on one of the pages.
void expectWhole(const QStringList& texts, const QStringList& columnPages, const char* what) {
    for (const QString& t : texts) {
        bool found = false;
        for (const QString& page : columnPages)
            found = found || page.contains(t);
        EXPECT_TRUE(found) << what << " not shown whole: " << t.toStdString();
    }
}

// The printed pages, checked on the way: every column's caption and the footer on
// each; and per page the text of the product and justification columns.
struct Printed {
    int pages = 0;
    QStringList names, purposes;
};

Printed readPrinted(const QString& pdf) {
    Printed out;
    out.pages = reportstest::pdfPages(pdf);
    for (int p = 1; p <= out.pages; ++p) {
        SCOPED_TRACE("page " + std::to_string(p));
        const QString text = pageText(pdf, p);
        for (const char* caption : {"Count Date", "Product", "Justification"})
            EXPECT_TRUE(text.contains(caption)) << caption;
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %2").arg(p).arg(out.pages)));
        out.names << columnText(pdf, p, "Product", "Doc");
        out.purposes << columnText(pdf, p, "Justification", {});
    }
    return out;
}

// Every column on every page (one page wide), under the caption row, with the footer;
// every line of a wrapped cell shown.
TEST_F(OtherPrograms, TheSpreadsheetShowsEveryLineAndPrintsOnePageWide) {
    const QString pdf = printedByLibreOffice(exported("corrections.xls"));
    EXPECT_TRUE(output("pdfinfo", {pdf}).contains(QRegularExpression("Page size:\\s+84\\d")))
        << "landscape A4";
    const Printed printed = readPrinted(pdf);
    ASSERT_GE(printed.pages, 2) << "the busiest location fills more than a page";
    const QStringList longNames = texts("m.ItemName").filter(QRegularExpression(".{26,}"));
    ASSERT_GE(longNames.size(), 10) << "enough names that need two lines";
    expectWhole(longNames, printed.names, "product name");
    expectWhole(texts("a.Purpose"), printed.purposes, "justification");
}

TEST_F(OtherPrograms, TheRichTextRepeatsItsCaptionsAndKeepsRowsWhole) {
    const Printed printed = readPrinted(printedByLibreOffice(exported("corrections.rtf")));
    ASSERT_GE(printed.pages, 2);
    // A row split across two pages would leave part of its texts on each.
    expectWhole(texts("m.ItemName"), printed.names, "product name");
    expectWhole(texts("a.Purpose"), printed.purposes, "justification");
}

} // namespace
