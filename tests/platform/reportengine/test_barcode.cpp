// Barcode columns, boxes to write in and columns a parameter leaves out: laid out, painted
// and left out of every output; the PDF written a page at a time, as long count sheets are.
#include "ReportTestSupport.h"

#include "platform/reportengine/Barcode.h"
#include "platform/reportengine/FileReplacement.h"
#include "platform/reportengine/RenderJob.h"
#include "platform/reportengine/StreamedPdf.h"
#include "platform/value/Error.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRegularExpression>
#include <cerrno>
#include <gtest/gtest.h>

using namespace platform::report;

namespace {

// Dark runs along the middle row of the image's top three quarters: the bars drawn.
int barsAcross(const QImage& image) {
    const int y = image.height() * 3 / 8;
    int runs = 0;
    bool dark = false;
    for (int x = 0; x < image.width(); ++x) {
        const bool d = qGray(image.pixel(x, y)) < 128;
        if (d && !dark) ++runs;
        dark = d;
    }
    return runs;
}

QImage painted(const QString& text, QSize size = QSize(600, 160)) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    paintBarcode(p, QRectF(QPointF(0, 0), QSizeF(size)), text, font);
    return image;
}

TEST(Barcode, Ean13IsThirteenDigitsWithTheirCheckDigit) {
    const struct {
        const char* text;
        bool ean;
    } cases[] = {
        {"4006381333931", true},
        {"4809930486801", true},
        {"4006381333932", false},
        {"400638133393", false},
        {"40063813339310", false},
        {"400638133393A", false},
        {"", false},
        {"0000000000000", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isEan13(QString::fromLatin1(c.text)), c.ean) << c.text;
}

TEST(Barcode, PaintsTheBarsOfEachKind) {
    // An EAN-13 has 30 bars: three guards of two and two bars for each of 12 digits.
    EXPECT_EQ(barsAcross(painted(QStringLiteral("4006381333931"))), 30);
    // Code 128: three bars a symbol, four for the stop; more for a longer text.
    const int shortText = barsAcross(painted(QStringLiteral("AB-1")));
    EXPECT_GE(shortText, 3 * 4 + 4); // start, three symbols at least, check, stop
    EXPECT_GT(barsAcross(painted(QStringLiteral("AB-1 WITH MORE TEXT"), QSize(900, 160))),
              shortText);
    // A wrong check digit falls back to Code 128 rather than failing.
    EXPECT_GT(barsAcross(painted(QStringLiteral("4006381333932"))), 30);
}

class BarcodeColumns : public ::testing::Test {
protected:
    void SetUp() override {
        database = dir.filePath(QStringLiteral("r.db"));
        cwtest::makeCountDatabase(database, 6, 6);
        QFile f(cwtest::fixture(QStringLiteral("counts.rpt")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray text = f.readAll();
        auto replace = [&](const char* from, const char* to) {
            ASSERT_TRUE(text.contains(from)) << from;
            text.replace(from, to);
        };
        replace("\"caption\": \"Code\", \"width\": 12",
                "\"caption\": \"Code\", \"width\": 30, \"barcode\": \"ean13-or-code128\", "
                "\"barcodeHeight\": 12");
        replace("\"caption\": \"Before\", \"type\": \"integer\", \"width\": 10",
                "\"caption\": \"Before\", \"type\": \"integer\", \"width\": 10, \"omitWhen\": "
                "\"Blind\"");
        replace("\"caption\": \"Justification\", \"width\": 40, \"wrap\": true",
                "\"caption\": \"Justification\", \"width\": 40, \"box\": true");
        replace("{\"name\": \"DocNumber\", \"type\": \"text\", \"prompt\": \"Document number\", "
                "\"default\": \"\"}",
                "{\"name\": \"DocNumber\", \"type\": \"text\", \"prompt\": \"Document number\", "
                "\"default\": \"\"},\n {\"name\": \"Blind\", \"type\": \"boolean\", \"default\": "
                "false}");
        reportFile = cwtest::writeFile(dir, QStringLiteral("sheet.rpt"), text);
    }
    std::shared_ptr<RenderJob> render(bool blind) {
        report = cwtest::openOnCounts(reportFile, database, QStringLiteral("MAIN"));
        if (blind) report->ParameterFields().at(2).AddCurrentValue(true);
        auto job = report->render();
        job->runToEnd();
        return job;
    }
    QTemporaryDir dir;
    QString database, reportFile;
    std::shared_ptr<Report> report;
};

TEST_F(BarcodeColumns, RowsCarryBarsAndBoxes) {
    const auto job = render(false);
    ASSERT_EQ(job->definition().columns.size(), 8);
    QList<PageItem> bars;
    int boxes = 0;
    for (const PageItem& item : job->page(0).items) {
        if (item.kind == PageItem::Kind::Barcode) bars << item;
        if (item.kind == PageItem::Kind::Box) ++boxes;
    }
    ASSERT_EQ(bars.size(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(bars[i].text, cwtest::countRow(i, 6).code);
        EXPECT_GE(bars[i].rect.height(), 12 * 72 / 25.4 - 0.01) << "the row is as tall as the bars";
        if (i) {
            EXPECT_GE(bars[i].rect.top(), bars[i - 1].rect.bottom());
        }
    }
    EXPECT_EQ(boxes, 6) << "a box round each justification";

    // The page painted as the viewer and the printer paint it shows the bars.
    const double scale = 200.0 / 72;
    const QSizeF sheet = job->pageLayout().fullRectPoints().size();
    QImage image((sheet * scale).toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        job->paintPage(p, 0, QPointF(0, 0), scale);
    }
    const QRectF r = bars[0].rect;
    const QImage cell = image.copy(QRectF(r.topLeft() * scale, r.size() * scale).toRect());
    EXPECT_GE(barsAcross(cell), 20);
}

TEST_F(BarcodeColumns, AColumnLeftOutIsGoneFromPagesAndFiles) {
    const auto job = render(true);
    ASSERT_EQ(job->definition().columns.size(), 7);
    const QStringList texts = cwtest::pageTexts(*job, 0);
    EXPECT_FALSE(texts.contains(QStringLiteral("Before")));
    EXPECT_TRUE(texts.contains(QStringLiteral("After")));
    for (int c = 0; c < job->definition().columns.size(); ++c)
        EXPECT_NE(job->definition().columns.at(c).field, QStringLiteral("Before"));
    EXPECT_EQ(job->content().rows.at(0).size(), 7);
}

TEST_F(BarcodeColumns, FilesCarryTheBarcodesAsText) {
    const auto job = render(false);
    for (const auto& [format, name] : {std::pair{ReportExportOptions::RichText, "s.rtf"},
                                       {ReportExportOptions::Excel97, "s.xls"}}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(QString::fromLatin1(name));
        report->ExportOptions().setDestinationType(1);
        report->ExportOptions().setFormatType(format);
        report->ExportOptions().setDiskFileName(path);
        report->Export(false);
        const cwtest::ProcessResult read =
            format == ReportExportOptions::RichText
                ? cwtest::run(QStringLiteral("unrtf"), {QStringLiteral("--text"), path})
                : cwtest::run(QStringLiteral("/usr/bin/python3"),
                              {QStringLiteral(READ_XLS_SCRIPT), path});
        ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
        for (int i = 0; i < 6; ++i)
            EXPECT_TRUE(read.out.contains(cwtest::countRow(i, 6).code)) << i;
        if (format == ReportExportOptions::Excel97) {
            // The cells to write in are boxed in the sheet too, as on the printed page.
            int boxed = 0;
            const QJsonArray rows =
                QJsonDocument::fromJson(read.out.toUtf8()).object().value("boxed").toArray();
            for (const QJsonValue& row : rows)
                for (const QJsonValue& cell : row.toArray())
                    boxed += cell.toBool() ? 1 : 0;
            EXPECT_EQ(boxed, 6) << "a box round each justification";
        }
    }
}

// The PDF the viewer's export writes draws the bars too, as a scanner reads them.
TEST_F(BarcodeColumns, TheExportedPdfCarriesReadableBars) {
    render(false);
    const QString path = dir.filePath(QStringLiteral("s.pdf"));
    report->ExportOptions().setDestinationType(1);
    report->ExportOptions().setFormatType(ReportExportOptions::Pdf);
    report->ExportOptions().setDiskFileName(path);
    report->Export(false);
    const cwtest::ProcessResult decoded =
        cwtest::run(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral(DECODE_BARCODES_SCRIPT), path, QStringLiteral("1")});
    ASSERT_EQ(decoded.exitCode, 0) << decoded.err.toStdString();
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(decoded.out.contains(cwtest::countRow(i, 6).code)) << decoded.out.toStdString();
}

} // namespace

namespace {

// A PDF written a page at a time reads as the one written whole: the same pages, groups,
// totals and "Page N of M".
TEST(StreamedPdf, SamePagesAsTheWholeExport) {
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("r.db"));
    cwtest::makeCountDatabase(database, 300, 60);
    auto whole = cwtest::openCounts(database);
    whole->ExportOptions().setDestinationType(1);
    whole->ExportOptions().setFormatType(ReportExportOptions::Pdf);
    whole->ExportOptions().setDiskFileName(dir.filePath(QStringLiteral("whole.pdf")));
    whole->Export(false);
    const int pages = whole->render()->pageCount();
    ASSERT_GT(pages, 2);

    auto streamed = cwtest::openCounts(database);
    const StreamedPdf written = writePdfStreamed(*streamed, dir.filePath(QStringLiteral("s.pdf")));
    EXPECT_EQ(written.pages, pages);
    EXPECT_EQ(written.rows, 300);

    // The two writers may order and space their words differently, and one joins letters
    // into ligatures: every word of the whole export must be in the streamed one.
    auto text = [&](const QString& name) {
        QString t =
            cwtest::run(QStringLiteral("pdftotext"), {dir.filePath(name), QStringLiteral("-")}).out;
        // Each rendering has its own print time.
        t.replace(QRegularExpression(QStringLiteral("Printed on [^\\n]*")), QString());
        return t.normalized(QString::NormalizationForm_KC);
    };
    const QString wholeText = text(QStringLiteral("whole.pdf"));
    QString streamedText = text(QStringLiteral("s.pdf"));
    streamedText.remove(QRegularExpression(QStringLiteral("\\s+")));
    EXPECT_TRUE(streamedText.contains(QStringLiteral("Page%1of%1").arg(pages)));
    const QStringList words =
        wholeText.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    ASSERT_GT(words.size(), 300);
    for (const QString& w : words)
        EXPECT_TRUE(streamedText.contains(w)) << w.toStdString();
}

TEST(StreamedPdf, AnUnwritablePathFailsAndLeavesNoFile) {
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("r.db"));
    cwtest::makeCountDatabase(database, 5, 5);
    auto report = cwtest::openCounts(database);
    const QString path = dir.filePath(QStringLiteral("no/such/folder/s.pdf"));
    EXPECT_THROW(writePdfStreamed(*report, path), platform::Error);
    EXPECT_FALSE(QFile::exists(path));
}

// A disk that fills while the pages go out leaves the older sheet as it was, and says so.
TEST(StreamedPdf, AFailedWriteKeepsTheOlderFile) {
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("r.db"));
    cwtest::makeCountDatabase(database, 300, 60);
    const QString path = dir.filePath(QStringLiteral("s.pdf"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the older sheet");
    }
    for (const FileFault::Step step : {FileFault::Step::Write, FileFault::Step::Sync}) {
        auto report = cwtest::openCounts(database);
        const ScopedFileFault full({step, 1, ENOSPC});
        try {
            writePdfStreamed(*report, path);
            ADD_FAILURE() << "the failed write was reported as written";
        } catch (const platform::Error& e) {
            EXPECT_TRUE(e.description().contains(QStringLiteral("the disk is full")))
                << e.description().toStdString();
        }
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("the older sheet"));
        EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden),
                  QStringList())
            << "no temporary file left behind";
    }
}

} // namespace
