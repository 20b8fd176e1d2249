/*
 * Prints a rendered report through a QPrinter: the job is run to its end, the printer takes paper
 * and document name from it, and the pages are painted or, when the printer is set to a PDF file,
 * written to that file.
 */
#include "platform/reportengine/PrinterOutput.h"

#include "platform/reportengine/FileReplacement.h"
#include "platform/reportengine/PagePrinting.h"
#include "platform/reportengine/PdfWriter.h"
#include "platform/reportengine/RenderJob.h"
#include "platform/reportengine/Report.h"

#include <QPrinter>

namespace platform::report {

void preparePrinter(QPrinter& printer, const RenderJob& job) {
    printer.setFullPage(true);
    printer.setPageLayout(sheetLayout(job.pageLayout()));
    printer.setDocName(job.definition().title);
}

int printPages(const RenderJob& job, QPrinter& printer, int first, int last) {
    if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty())
        return paintPages(job, printer, first, last);
    // A negative or too large `last` means the last page: of 12 pages, 3 and -1 give 3 to 11, 9
    // pages.
    if (last < 0 || last >= job.pageCount()) last = job.pageCount() - 1;
    first = std::max(first, 0);
    replaceFile(printer.outputFileName(), writePdf(job, printer.docName(), first, last));
    return std::max(0, last - first + 1);
}

int printReport(Report& report, QPrinter& printer) {
    const std::shared_ptr<RenderJob> job = report.render();
    job->runToEnd();
    preparePrinter(printer, *job);
    return printPages(*job, printer);
}

} // namespace platform::report
