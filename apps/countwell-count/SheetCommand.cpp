/*
 * Writes the count sheet of one location to the export file and prints one line about the result.
 * The sheet belongs to a stock-take: one in progress at the location is used again, otherwise one
 * is opened first, and its number goes into the request for the sheet. The session is made before
 * either step, and its host object is what the sheet is written through. Nothing is caught here,
 * so a failure leaves as an exception and the closing line is not printed.
 */
#include "apps/countwell-count/SheetCommand.h"

#include "apps/countwell-count/CommandOutput.h"
#include "apps/countwell-count/CountSession.h"
#include "apps/hostobject/ExitCodes.h"
#include "apps/hostobject/HostConnectionObject.h"
#include "apps/hostobject/ReportFiles.h"
#include "stocktake/CountCheck.h"
#include "stocktake/CountSheet.h"
#include "stocktake/StockTake.h"

namespace {

QString countSheetFile() {
    return reportFileBesideComponent(QStringLiteral("rptCountSheet.rpt"));
}

} // namespace

int runSheet(const CountOptions& o, std::FILE* out) {
    using namespace countwell::stocktake;
    CountSession session(o, o.user);
    locationName(o.location); // an unknown location is named before anything is opened
    // The sheet is the stock-take's: the one in progress, or a new one with its snapshot.
    std::optional<Document> d = stockTakeInProgress(o.location);
    // Noted before d is filled on the next line; afterwards d is set in both cases and the message
    // at the end could not tell them apart.
    const bool opened = !d;
    if (opened) d = openStockTake({o.location, {}, o.blind, false});
    SheetRequest request;
    request.locationCode = o.location;
    request.sheetNumber = d->number;
    // A stock-take that is blind keeps its sheet blind even if this run did not ask for it. The
    // other way round, asking for blind during an open stock-take changes this sheet and not the
    // document.
    request.blind = o.blind || d->blind;
    request.orderByCode = o.order == CountOptions::Order::Code;
    request.exportFile = o.exportFile;
    const auto result = writeCountSheet(request, &session.host(), countSheetFile());
    countoutput::print(
        out, QStringLiteral("countwell-count: %1 written: sheet %2, %3 products, %4 pages%5; %6\n")
                 .arg(o.exportFile, result.sheetNumber)
                 .arg(result.rows)
                 .arg(result.pages)
                 .arg(request.blind ? QStringLiteral(" (blind)") : QString(),
                      opened ? QStringLiteral("stock-take opened now, its snapshot taken")
                             : QStringLiteral("stock-take in progress since %1 (%2)")
                                   .arg(countoutput::dateText(platform::Value(d->snapshotDate)),
                                        statusText(d->status))));
    return 0;
}
