#include "platform/reportengine/PdfWriter.h"

#include "platform/reportengine/PagePrinting.h"
#include "platform/reportengine/RenderJob.h"

#include <QBuffer>
#include <QPdfWriter>

namespace platform::report {

QByteArray writePdf(const RenderJob& job, const QString& title, int first, int last) {
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setResolution(300);
        pdf.setPageLayout(sheetLayout(job.pageLayout()));
        pdf.setTitle(title);
        pdf.setCreator(QStringLiteral("Countwell report engine"));
        paintPages(job, pdf, first, last);
    }
    return bytes;
}

} // namespace platform::report
