#include "platform/reportengine/StreamedPdf.h"

#include "platform/reportengine/PagePainter.h"
#include "platform/reportengine/PagePrinting.h"
#include "platform/reportengine/RenderJob.h"
#include "platform/reportengine/Report.h"
#include "platform/reportengine/ReportErrors.h"

#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace platform::report {

StreamedPdf writePdfStreamed(Report& report, const QString& path) {
    auto cannotWrite = [&](const QString& why) {
        return reportError(
            errors::FileAccess,
            QStringLiteral("The export file '%1' cannot be written: %2.").arg(path, why));
    };
    const std::shared_ptr<RenderJob> counting = report.newRenderJob();
    counting->setPageSink([](const Page&, int) {});
    counting->runToEnd();
    const QString total = QString::number(counting->pageCount());

    const std::shared_ptr<RenderJob> job = report.newRenderJob();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) throw cannotWrite(file.errorString());
    {
        QPdfWriter pdf(&file);
        pdf.setResolution(300);
        pdf.setPageLayout(sheetLayout(job->pageLayout()));
        pdf.setTitle(report.Title());
        pdf.setCreator(QStringLiteral("Countwell report engine"));
        QPainter painter;
        if (!painter.begin(&pdf))
            throw cannotWrite(QStringLiteral("the PDF writer accepts no pages"));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const QSizeF sheet = job->pageLayout().fullRect(QPageLayout::Point).size();
        const double scale = std::min(pdf.width() / sheet.width(), pdf.height() / sheet.height());
        const PagePainter pages(job->fonts());
        job->setPageSink([&](const Page& page, int index) {
            if (index > 0 && !pdf.newPage())
                throw cannotWrite(QStringLiteral("no new page after page %1").arg(index));
            pages.paint(painter, page, QPointF(0, 0), scale, index + 1, total);
        });
        job->runToEnd();
        painter.end();
    }
    if (!file.commit()) throw cannotWrite(file.errorString());
    return StreamedPdf{job->pageCount(), job->rowsRead()};
}

} // namespace platform::report
