#include "apps/countwell-count/SheetCommand.h"

#include "apps/countwell-count/CountSession.h"
#include "apps/hostobject/ExitCodes.h"
#include "apps/hostobject/HostConnectionObject.h"
#include "apps/hostobject/ReportFiles.h"
#include "stocktake/CountSheet.h"

namespace {

QString countSheetFile() {
    return reportFileBesideComponent(QStringLiteral("rptCountSheet.rpt"));
}

} // namespace

int runSheet(const CountOptions& o, std::FILE* out) {
    CountSession session(o, QString());
    countwell::stocktake::SheetRequest request;
    request.locationCode = o.location;
    request.blind = o.blind;
    request.orderByCode = o.order == CountOptions::Order::Code;
    request.exportFile = o.exportFile;
    const auto result =
        countwell::stocktake::writeCountSheet(request, &session.host(), countSheetFile());
    std::fprintf(out, "countwell-count: %s written: sheet %s, %d products, %d pages%s\n",
                 o.exportFile.toUtf8().constData(), result.sheetNumber.toUtf8().constData(),
                 result.rows, result.pages, o.blind ? " (blind)" : "");
    return exitcode::Done;
}
