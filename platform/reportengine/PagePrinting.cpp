/*
 * Sends a range of a rendering's pages to a paged device, one page to a sheet. paintPages opens
 * one painter for the whole run, asks the device for a new sheet between pages and lets the
 * RenderJob paint each of them at a common scale. A device that refuses to begin, to go on or to
 * end raises a FileAccess error.
 */
#include "platform/reportengine/PagePrinting.h"

#include "platform/reportengine/PagePainter.h"
#include "platform/reportengine/RenderJob.h"
#include "platform/reportengine/ReportErrors.h"

#include <QPagedPaintDevice>
#include <QPainter>

namespace platform::report {

QPageLayout sheetLayout(const QPageLayout& reportLayout) {
    return QPageLayout(reportLayout.pageSize(), reportLayout.orientation(), QMarginsF(0, 0, 0, 0));
}

int paintPages(const RenderJob& job, QPagedPaintDevice& device, int first, int last) {
    // A last page beyond the end is cut to the final page, just as a negative one means the final
    // page.
    if (last < 0 || last >= job.pageCount()) last = job.pageCount() - 1;
    first = std::max(first, 0);
    QPainter painter;
    if (!painter.begin(&device))
        throw reportError(errors::FileAccess,
                          QStringLiteral("The report cannot be printed: the printer "
                                         "or file does not accept pages."));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QSizeF sheet = job.pageLayout().fullRect(QPageLayout::Point).size();
    // The smaller ratio keeps the whole sheet on the device's page without distortion. A sheet of
    // 600 by 800 points on 1200 by 1500 pixels gets 1.875, not 2.
    const double scale = std::min(device.width() / sheet.width(), device.height() / sheet.height());
    for (int i = first; i <= last; ++i) {
        // The painter's begin has already opened the first sheet, so a new one is asked for only
        // from the second page on. In the error, the 0-based i is also the 1-based number of the
        // last page painted.
        if (i > first && !device.newPage())
            throw reportError(errors::FileAccess,
                              QStringLiteral("The report cannot be printed: the printer stopped "
                                             "taking pages after page %1 of %2.")
                                  .arg(i)
                                  .arg(job.pageCount()));
        job.paintPage(painter, i, QPointF(0, 0), scale);
    }
    if (!painter.end())
        throw reportError(errors::FileAccess,
                          QStringLiteral("The report cannot be printed: the printer did not "
                                         "take the last page."));
    // A range that starts after its end paints nothing and counts as 0 rather than as a negative
    // number.
    return std::max(0, last - first + 1);
}

} // namespace platform::report
