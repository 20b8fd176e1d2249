// Exports read back by independent readers: xlrd for .xls, unrtf for .rtf, poppler for PDF.

#include "ReportTestSupport.h"

#include "platform/reportengine/CompoundFile.h"
#include "platform/reportengine/RenderJob.h"
#include "platform/reportengine/ReportErrors.h"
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

const QString SystemPython = QStringLiteral("/usr/bin/python3");

struct Exported {
    QTemporaryDir dir;
    std::shared_ptr<Report> report;
    QString path;
};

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

QJsonObject readXls(const QString& path) {
    const cwtest::ProcessResult r =
        cwtest::run(SystemPython, {QStringLiteral(READ_XLS_SCRIPT), path});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return QJsonDocument::fromJson(r.out.toUtf8()).object();
}

QString cell(const QJsonArray& rows, int r, int c, QString* type = nullptr) {
    const QJsonArray v = rows.at(r).toArray().at(c).toArray();
    if (type) *type = v.at(0).toString();
    return v.at(1).isDouble() ? QString::number(v.at(1).toDouble(), 'g', 15) : v.at(1).toString();
}

int findRow(const QJsonArray& rows, const QString& first) {
    for (int r = 0; r < rows.size(); ++r)
        if (cell(rows, r, 0) == first) return r;
    return -1;
}

QString isoDate(DateTime d) {
    return d.toQDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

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
        const cwtest::CountRow first = cwtest::countRow(day * 3, 3);
        EXPECT_EQ(cell(rows, r, 0), QStringLiteral("Counted on ") +
                                        platform::format(first.date, QStringLiteral("mm/dd/yyyy")));
        EXPECT_TRUE(bold.at(r).toBool());
        ++r;
        int64_t diff = 0;
        Currency amount;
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
    EXPECT_EQ(cell(rows, last - 2, 7), cwtest::countRow(9999, 250).remarks);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("t.db"));
    cwtest::makeCountDatabase(file, 1);
    auto tiny = cwtest::openCounts(file, QStringLiteral("WARD"));
    tiny->ExportOptions().setFormatType(29);
    tiny->ExportOptions().setDiskFileName(dir.filePath(QStringLiteral("tiny.xls")));
    tiny->Export(false);
    book = readXls(dir.filePath(QStringLiteral("tiny.xls")));
    EXPECT_EQ(book.value(QStringLiteral("warnings")).toString(), QString());
    rows = book.value(QStringLiteral("rows")).toArray();
    EXPECT_EQ(findRow(rows, QStringLiteral("Report total (3 items)")), rows.size() - 1);
}

TEST(ExportXls, TooManyRowsForTheFormat) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("m.db"));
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
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("m.xls"))));
}

// The compound file on its own: streams below and above the cutoff, and enough
// sectors that the allocation table needs DIFAT sectors.
TEST(CompoundFile, StreamsReadBackWithAnIndependentReader) {
    QTemporaryDir dir;
    QByteArray small(100, 's'), medium(5000, 'm'), large(8 * 1024 * 1024, 'l');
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
    EXPECT_EQ(r.err, QString());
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
    EXPECT_TRUE(rtf.contains("Gr\\u246\\'f6\\u223\\'dfe"))
        << "Unicode as \\uN with a 1252 fallback";

    // unrtf's HTML keeps what its plain text cannot show (non-ASCII letters).
    const cwtest::ProcessResult r =
        cwtest::run(QStringLiteral("unrtf"), {QStringLiteral("--html"), e->path});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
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

TEST(ExportPdf, PagesAsRendered) {
    auto e = exportCounts(300, 60, ReportExportOptions::Pdf, QStringLiteral("counts.pdf"));
    const int pages = e->report->render()->pageCount();
    ASSERT_GT(pages, 2);
    const cwtest::ProcessResult info = cwtest::run(QStringLiteral("pdfinfo"), {e->path});
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    EXPECT_TRUE(info.out.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages))))
        << info.out.toStdString();
    EXPECT_TRUE(info.out.contains(QStringLiteral("Stock Count Corrections")));
    EXPECT_TRUE(info.out.contains(
        QRegularExpression(QStringLiteral("Page size:\\s+84\\d(\\.\\d+)? x 595"))))
        << "A4 landscape: " << info.out.toStdString();
    const cwtest::ProcessResult text = cwtest::run(
        QStringLiteral("pdftotext"), {QStringLiteral("-layout"), e->path, QStringLiteral("-")});
    EXPECT_TRUE(text.out.contains(QStringLiteral("Page 1 of %1").arg(pages)));
    EXPECT_TRUE(text.out.contains(QStringLiteral("Page %1 of %1").arg(pages)));
    EXPECT_TRUE(text.out.contains(QStringLiteral("Report total (300 items)")));
}

TEST(Export, OptionsAndPathsThatCannotWork) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("o.db"));
    cwtest::makeCountDatabase(file, 2);
    auto report = cwtest::openCounts(file);
    ReportExportOptions& o = report->ExportOptions();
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
        o.setDestinationType(c.destination);
        o.setFormatType(c.format);
        o.setDiskFileName(c.path);
        try {
            report->Export(false);
            ADD_FAILURE() << "no error for " << c.path.toStdString();
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), c.number)
                << c.path.toStdString() << ": " << e.description().toStdString();
            if (!c.path.isEmpty() && c.number == errors::FileAccess) {
                EXPECT_TRUE(e.description().contains(c.path));
            }
        }
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.xls"))));
}
