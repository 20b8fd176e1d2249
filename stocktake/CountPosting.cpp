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

// A missing row and a null balance both read as 0; a missing row is reported by the posting
// itself, as NoStockRow.
double currentOnHand(const QString& location, const QString& item) {
    platform::db::RecordSet rs = HostConnection::SQLConnection().query(
        QStringLiteral(
            "SELECT OnHand FROM {Inventory.tbInvent} WHERE LocationID = ? AND ItemID = ?"),
        {location, item});
    return rs.eof() ? 0.0 : platform::nullTo(rs.field("OnHand"), platform::Value(0.0)).toDouble();
}

counting::Adjustment adjustmentOf(const CheckedLine& line, const CountRun& run) {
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
    // The log line states the balance it replaced.
    a.shownOnHand = counting::onHandText(line.onHand);
    a.logLine = counting::postingLogLine(a.shownOnHand, line.countedText, line.itemID);
    return a;
}

// One posted line as the window posts it: a balance posted elsewhere since the check is
// read again and the count posted over it, as counted. A line sent before under `attempt`
// whose answer was lost comes back posted when that sending was.
counting::PostingResult postOne(CheckedLine& line, const CountRun& run, const QString& attempt,
                                counting::PostingDetails& details) {
    counting::PostingResult posted = counting::PostingResult::BalanceChanged;
    for (int tries = 0; posted == counting::PostingResult::BalanceChanged; ++tries) {
        if (tries > 0) line.onHand = currentOnHand(run.locationCode, line.itemID);
        counting::Adjustment a = adjustmentOf(line, run);
        a.attempt = attempt;
        posted = counting::PostAdjustment(a, &details);
    }
    return posted;
}

void settle(CheckedLine& line, counting::PostingResult posted,
            const counting::PostingDetails& details, const CountRun& run, PostingProgress& result) {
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
        line.reason =
            QStringLiteral("user %1 may not correct counts at the location").arg(run.userID);
        break;
    default:
        line.status = Status::Posted;
        ++result.posted;
    }
}

// Lines per round trip on a server: a line then costs a small share of one. In the
// process there is no round trip to share, and each line commits on its own.
size_t batchLines() {
    return HostConnection::SQLConnection().dialect().engine() == platform::db::Engine::SQLite ? 1
                                                                                              : 100;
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
    // The first batches are small, so that a stop asked for as the first lines are posted
    // comes soon; they grow to the full size.
    const size_t largest = batchLines();
    size_t perBatch = 1;
    size_t next = 0;
    bool stop = false;
    while (!stop && !result.stoppedAt) {
        // The next good lines, up to a batch; a stop asked for before a line ends it there.
        std::vector<size_t> batch;
        for (; next < lines.size() && batch.size() < perBatch; ++next) {
            if (lines[next].status != Status::Good) continue;
            if (stopRequested && stopRequested()) {
                stop = true;
                break;
            }
            batch.push_back(next);
        }
        if (batch.empty() && !stop) break;
        perBatch = std::min(largest, perBatch * 2);

        std::vector<counting::Adjustment> adjustments;
        for (size_t i : batch) {
            adjustments.push_back(adjustmentOf(lines[i], run));
            adjustments.back().attempt = counting::newAttempt();
        }
        std::vector<counting::PostingResult> posted;
        std::vector<counting::PostingDetails> details;
        try {
            posted = counting::PostAdjustments(adjustments, &details);
        } catch (const std::exception&) {
            posted.clear(); // the batch was undone whole: its lines are posted one by one
        }
        for (size_t k = 0; k < batch.size(); ++k) {
            CheckedLine& line = lines[batch[k]];
            const bool again =
                posted.empty() || posted[k] == counting::PostingResult::BalanceChanged;
            QElapsedTimer lost;
            for (bool tried = false; !tried;)
                try {
                    counting::PostingDetails found =
                        again ? counting::PostingDetails{} : details[k];
                    const counting::PostingResult r =
                        again ? postOne(line, run, adjustments[k].attempt, found) : posted[k];
                    settle(line, r, found, run, result);
                    tried = true;
                } catch (const std::exception& e) {
                    const bool broken = HostConnection::SQLConnection().isBroken();
                    if (broken && !lost.isValid()) lost.start();
                    if (broken && lost.elapsed() < ReconnectSeconds * 1000 &&
                        !(stopRequested && stopRequested())) {
                        QThread::msleep(ReconnectPauseMs);
                        continue;
                    }
                    result.stoppedAt = batch[k];
                    result.failure = platform::describe(e);
                    return result;
                }
            if (progress) progress(++done, total);
        }
        if (stop) {
            result.stoppedAt = next;
            result.failure = QStringLiteral("stopped on request");
        }
    }
    return result;
}

} // namespace countwell::stocktake
