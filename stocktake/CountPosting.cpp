#include "stocktake/CountPosting.h"

#include "counting/AdjustmentPosting.h"
#include "counting/EntryRules.h"
#include "host/HostConnection.h"
#include "platform/db/Connection.h"
#include "platform/value/Error.h"

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>

namespace countwell::stocktake {

using Status = CheckedLine::Status;

namespace {

double currentOnHand(const QString& location, const QString& item) {
    platform::db::RecordSet rs = HostConnection::SQLConnection().query(
        QStringLiteral(
            "SELECT OnHand FROM {Inventory.tbInvent} WHERE LocationID = ? AND ItemID = ?"),
        {location, item});
    return rs.eof() ? 0.0 : platform::nullTo(rs.field("OnHand"), platform::Value(0.0)).toDouble();
}

// A connection that broke (a failover, a server restarted) opens again with the next
// statement; while the server is not back, that fails too. The line is posted again after a
// pause, for as long as a failover takes: safe, since a line is posted once per document.
constexpr int ReconnectSeconds = 60;
constexpr int ReconnectPauseMs = 1000;

} // namespace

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

        counting::Adjustment a;
        a.locationCode = run.locationCode;
        a.itemCode = line.itemID;
        a.documentNumber = run.documentNumber;
        if (!run.datedWhenPosted) a.countDate = run.countDate;
        a.expiry = line.expiry;
        a.countedQuantity = line.counted;
        a.userID = run.userID;
        a.justification = line.justification;
        a.oncePerDocument = true;
        QElapsedTimer lost;
        for (bool tried = false; !tried;)
            try {
                // The log line states the balance it replaced: one posted elsewhere since the
                // check is read again and the count posted over it, as counted.
                counting::PostingResult posted = counting::PostingResult::BalanceChanged;
                counting::PostingDetails details;
                for (int attempt = 0; posted == counting::PostingResult::BalanceChanged;
                     ++attempt) {
                    if (attempt > 0) line.onHand = currentOnHand(run.locationCode, line.itemID);
                    a.shownOnHand = counting::onHandText(line.onHand);
                    a.logLine =
                        counting::postingLogLine(a.shownOnHand, line.countedText, line.itemID);
                    posted = counting::PostAdjustment(a, &details);
                }
                switch (posted) {
                case counting::PostingResult::NoStockRow:
                    line.status = Status::Refused;
                    line.reason = QStringLiteral("no stock row at the location any more");
                    break;
                case counting::PostingResult::AlreadyPosted:
                    line.status = Status::AlreadyPosted;
                    break;
                case counting::PostingResult::OlderThanLastCount:
                    line.status = Status::Refused;
                    line.reason = counting::olderCountReason(details);
                    break;
                case counting::PostingResult::UserNotAllowed:
                    line.status = Status::Refused;
                    line.reason = QStringLiteral("user %1 may not correct counts at the location")
                                      .arg(run.userID);
                    break;
                default:
                    line.status = Status::Posted;
                    ++result.posted;
                }
                tried = true;
            } catch (const std::exception& e) {
                const bool broken = HostConnection::SQLConnection().isBroken();
                if (broken && !lost.isValid()) lost.start();
                if (broken && lost.elapsed() < ReconnectSeconds * 1000 &&
                    !(stopRequested && stopRequested())) {
                    QThread::msleep(ReconnectPauseMs);
                    continue;
                }
                result.stoppedAt = i;
                result.failure = platform::describe(e);
                return result;
            }
        if (progress) progress(++done, total);
    }
    return result;
}

} // namespace countwell::stocktake
