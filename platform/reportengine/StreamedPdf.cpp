/*
 * Runs two render jobs of the same report in turn: the first yields the page total as text, the
 * second feeds its pages to the PDF writer, whose bytes go straight into the replacement file.
 */
#include "platform/reportengine/StreamedPdf.h"

#include "platform/reportengine/FileReplacement.h"
#include "platform/reportengine/PdfWriter.h"
#include "platform/reportengine/RenderJob.h"
#include "platform/reportengine/Report.h"

namespace platform::report {

StreamedPdf writePdfStreamed(Report& report, const QString& path) {
    const std::shared_ptr<RenderJob> counting = report.newRenderJob();
    counting->setPageSink([](const Page&, int) {});
    counting->runToEnd();
    const QString total = QString::number(counting->pageCount());

    const std::shared_ptr<RenderJob> job = report.newRenderJob();
    FileReplacement file(path);
    PdfDocument pdf(job->fonts(), job->pageLayout(), report.Title(),
                    [&](const QByteArray& bytes) { file.write(bytes); });
    job->setPageSink([&](const Page& page, int index) { pdf.addPage(page, index + 1, total); });
    job->runToEnd();
    // The end of a PDF holds its cross-reference data, so the document must be finished before the
    // file is committed.
    pdf.finish();
    file.commit();
    return StreamedPdf{job->pageCount(), job->rowsRead()};
}

} // namespace platform::report
