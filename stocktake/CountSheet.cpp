/*
 * Names a count sheet and writes its report as a PDF or a workbook. writeCountSheet looks up the
 * location's name, has the report prepared with the sheet's parameters, checks the file's ending
 * and exports, bringing back the rows and pages written. The number arrives in the request;
 * openStockTake in StockTake.cpp makes it with sheetNumber and uses it as the stock-take's
 * document number.
 */
#include "stocktake/CountSheet.h"

#include "platform/reportengine/RenderJob.h"
#include "platform/reportengine/Report.h"
#include "platform/reportengine/StreamedPdf.h"
#include "platform/value/Error.h"
#include "reports/ReportPreparation.h"
#include "stocktake/CountCheck.h"

#include <QFileInfo>

namespace countwell::stocktake {

using platform::Error;
using platform::Value;

// Good to the second: location MAIN on 5 March 2024 at 14:07:09 gives CS-MAIN-20240305-140709.
// openStockTake adds a suffix when that number is taken.
QString sheetNumber(const QString& locationCode, platform::DateTime made) {
    return QStringLiteral("CS-%1-%2")
        .arg(locationCode.trimmed(),
             made.toQDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
}

SheetResult writeCountSheet(const SheetRequest& request, QObject* host, const QString& reportFile) {
    const QString name = locationName(request.locationCode);
    SheetResult result;
    result.sheetNumber = request.sheetNumber;

    // The callback hands the prepared report out of prepareReport; it is dereferenced below, so it
    // must be set by the time that call returns.
    std::shared_ptr<platform::report::Report> report;
    reports::prepareReport(
        reportFile,
        {request.locationCode, name, result.sheetNumber, Value(request.blind),
         request.orderByCode ? QStringLiteral("code") : QStringLiteral("name")},
        host, [&](std::shared_ptr<platform::report::Report> r) { report = std::move(r); });
    // Lower case first, so that Sheet.PDF passes as pdf.
    const QString ending = QFileInfo(request.exportFile).suffix().toLower();
    if (ending != QLatin1String("pdf") && ending != QLatin1String("xls"))
        throw Error(Error::InvalidProcedureCall, QStringLiteral("Stock-take"),
                    QStringLiteral("A count sheet is written as .pdf or .xls, not \"%1\".")
                        .arg(request.exportFile));
    // A sheet of a large location runs to thousands of pages: the PDF is written a page at a
    // time. A workbook holds at most 65,536 rows, so it is made as a whole.
    if (ending == QLatin1String("pdf")) {
        const platform::report::StreamedPdf written =
            platform::report::writePdfStreamed(*report, request.exportFile);
        result.rows = written.rows;
        result.pages = written.pages;
        return result;
    }
    report->ExportOptions().setDestinationType(1);
    report->ExportOptions().setFormatType(29);
    report->ExportOptions().setDiskFileName(request.exportFile);
    report->Export(false);
    const auto job = report->render();
    result.rows = job->rowsRead();
    result.pages = job->pageCount();
    return result;
}

} // namespace countwell::stocktake
