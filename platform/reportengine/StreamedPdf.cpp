/*
 * Writes a report to a PDF file in two renderings, the first for the page count and the second for
 * the pages. In the second, each finished page goes from the job's sink to the painter, from there
 * to the PDF writer, and through the device into the replacement file. A write failure is held in
 * the device until code outside the writer can throw it. The file is committed last, after the
 * writer has closed and that check has passed.
 */
#include "platform/reportengine/StreamedPdf.h"

#include "platform/reportengine/FileReplacement.h"
#include "platform/reportengine/PagePainter.h"
#include "platform/reportengine/PagePrinting.h"
#include "platform/reportengine/RenderJob.h"
#include "platform/reportengine/Report.h"

#include <QIODevice>
#include <QPainter>
#include <QPdfWriter>

namespace platform::report {

namespace {

// The PDF writer's device: every write goes to the replacement, whose first failure is
// kept, since a device may not throw through the writer.
class ReplacementDevice : public QIODevice {
public:
    explicit ReplacementDevice(FileReplacement& file) : m_file(file) { open(WriteOnly); }
    void rethrow() const {
        if (m_failure) std::rethrow_exception(m_failure);
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        // After one failure nothing more is written, so the first error stays the one reported.
        if (m_failure) return -1;
        try {
            m_file.write(QByteArray::fromRawData(data, qsizetype(size)));
        } catch (...) {
            m_failure = std::current_exception();
            return -1;
        }
        return size;
    }

private:
    FileReplacement& m_file;
    std::exception_ptr m_failure;
};

} // namespace

StreamedPdf writePdfStreamed(Report& report, const QString& path) {
    const std::shared_ptr<RenderJob> counting = report.newRenderJob();
    // The sink drops each page; this run is needed for its page count alone.
    counting->setPageSink([](const Page&, int) {});
    counting->runToEnd();
    const QString total = QString::number(counting->pageCount());

    const std::shared_ptr<RenderJob> job = report.newRenderJob();
    FileReplacement file(path);
    ReplacementDevice device(file);
    {
        QPdfWriter pdf(&device);
        pdf.setResolution(300);
        pdf.setPageLayout(sheetLayout(job->pageLayout()));
        pdf.setTitle(report.Title());
        pdf.setCreator(QStringLiteral("Countwell report engine"));
        QPainter painter;
        if (!painter.begin(&pdf)) file.fail(QStringLiteral("the PDF writer accepts no pages"));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const QSizeF sheet = job->pageLayout().fullRect(QPageLayout::Point).size();
        // Points to device pixels: 612 points across 2550 pixels gives about 4.17. The smaller
        // ratio keeps the whole sheet inside the paint area.
        const double scale = std::min(pdf.width() / sheet.width(), pdf.height() / sheet.height());
        const PagePainter pages(job->fonts());
        job->setPageSink([&](const Page& page, int index) {
            // Beginning the painter already opened the first page, so a new one is asked for from
            // the second on.
            if (index > 0 && !pdf.newPage()) {
                device.rethrow(); // a page that could not be written says why
                file.fail(QStringLiteral("no new page after page %1").arg(index));
            }
            pages.paint(painter, page, QPointF(0, 0), scale, index + 1, total);
        });
        job->runToEnd();
        painter.end();
    }
    // The writer is gone by now, so failures in its closing writes are caught here too, before the
    // commit.
    device.rethrow();
    file.commit();
    return StreamedPdf{job->pageCount(), job->rowsRead()};
}

} // namespace platform::report
