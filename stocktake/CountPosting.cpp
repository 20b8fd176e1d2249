#include "stocktake/CountPosting.h"

#include "adjust/AdjustmentPosting.h"
#include "adjust/EntryRules.h"
#include "platform/value/Error.h"

#include <algorithm>

namespace countwell::stocktake {

using Status = CheckedLine::Status;

PostingProgress postCounts(std::vector<CheckedLine>& lines, const CountRun& run,
                           const std::function<void(int, int)>& progress,
                           const std::function<bool()>& stopRequested) {
    PostingProgress result;
    const int total = int(std::count_if(
        lines.begin(), lines.end(), [](const CheckedLine& l) { return l.status == Status::Good; }));
    int done = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        CheckedLine& line = lines[i];
        if (line.status != Status::Good) continue;
        if (stopRequested && stopRequested()) {
            result.stoppedAt = i;
            result.failure = QStringLiteral("stopped on request");
            return result;
        }

        adjust::Adjustment a;
        a.locationCode = run.locationCode;
        a.itemCode = line.itemID;
        a.documentNumber = run.documentNumber;
        a.countDate = run.countDate;
        a.expiry = line.expiry;
        a.countedQuantity = line.counted;
        a.userID = run.userID;
        a.justification = line.justification;
        a.logLine =
            adjust::postingLogLine(adjust::onHandText(line.onHand), line.countedText, line.itemID);
        try {
            if (adjust::PostAdjustment(a) == adjust::PostingResult::NoStockRow) {
                line.status = Status::Refused;
                line.reason = QStringLiteral("no stock row at the location any more");
            } else {
                line.status = Status::Posted;
                ++result.posted;
            }
        } catch (const std::exception& e) {
            result.stoppedAt = i;
            result.failure = platform::describe(e);
            return result;
        }
        if (progress) progress(++done, total);
    }
    return result;
}

} // namespace countwell::stocktake
