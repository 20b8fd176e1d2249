/*
 * Carries out the commands on a stock-take document and turns the library's results into printed
 * lines and exit statuses. Each command first builds a CountSession, which must stay alive while
 * the library works through the global connection. Status, approve, cancel and post then find
 * their document through one shared lookup, while open creates a new one. When opening, changing
 * or posting raises an error that counts as a refusal, the command prints it and returns kRefused;
 * other errors go on to the caller.
 */
#include "apps/countwell-count/DocumentCommands.h"

#include "apps/countwell-count/CommandOutput.h"
#include "apps/countwell-count/CountSession.h"
#include "platform/value/Error.h"

#include <QDate>

namespace {

using namespace countwell::stocktake;
using namespace countoutput;
using Outcome = PostedLine::Outcome;

// The stock-take the options name: by number, or the location's in progress.
std::optional<Document> named(const CountOptions& o, std::FILE* err) {
    // A given number wins, and the location is then not consulted.
    if (!o.document.isEmpty()) return findStockTake(o.document);
    if (auto d = stockTakeInProgress(o.location)) return d;
    print(err, QStringLiteral("countwell-count: location %1 has no stock-take in progress\n")
                   .arg(o.location));
    return std::nullopt;
}

// A request the document's state does not allow is refused input, not a failure.
int refused(const platform::Error& e, std::FILE* err) {
    print(err, QStringLiteral("countwell-count: %1\n").arg(e.description()));
    return kRefused;
}

// This one error number separates a request the document cannot accept from a real failure, which
// callers rethrow.
bool isRefusal(const platform::Error& e) {
    return e.number() == platform::Error::InvalidProcedureCall;
}

// Wait leaves the switch and meets the final return, so a value without a case of its own would
// also be treated as Wait, the setting the options start with.
Uncounted uncountedOf(const CountOptions& o) {
    switch (o.uncounted) {
    case CountOptions::Uncounted::Zero:
        return Uncounted::Zero;
    case CountOptions::Uncounted::Leave:
        return Uncounted::Leave;
    case CountOptions::Uncounted::Wait:
        break;
    }
    return Uncounted::Wait;
}

// Approve or cancel: one change of the stock-take's status by the user.
int changeStatus(const CountOptions& o, std::FILE* out, std::FILE* err,
                 void (*change)(const QString&), const QString& done) {
    CountSession session(o, o.user);
    const std::optional<Document> d = named(o, err);
    if (!d) return kRefused;
    // Only the change itself is guarded: an error from the session or the lookup reaches the
    // caller even if isRefusal would match it.
    try {
        change(d->number);
    } catch (const platform::Error& e) {
        if (isRefusal(e)) return refused(e, err);
        throw;
    }
    print(out, QStringLiteral("Stock-take %1 %2 by %3.\n").arg(d->number, done, o.user));
    return kDone;
}

} // namespace

int runOpen(const CountOptions& o, std::FILE* out, std::FILE* err) {
    CountSession session(o, o.user);
    OpenRequest request;
    request.locationCode = o.location;
    request.blind = o.blind;
    request.approvalRequired = o.approval;
    // Without the option the request keeps its own default limit. A given 0 is passed on here,
    // whereas the import ignores it.
    if (!o.confirmVariance.isEmpty()) request.varianceLimit = o.confirmVariance.toDouble();
    if (!o.group.isEmpty()) {
        // The whole text must be a number: "12" gives 12, while "12a" clears `ok` and ends in a
        // usage error before anything is opened.
        bool ok = false;
        request.filter.groupCode = o.group.toInt(&ok);
        if (!ok) {
            print(err, QStringLiteral("countwell-count: --group takes a product group's code (a "
                                      "number), not \"%1\"\n")
                           .arg(o.group));
            return kUsage;
        }
    }
    if (!o.expiringBefore.isEmpty()) {
        const QDate day = QDate::fromString(o.expiringBefore, QStringLiteral("M/d/yyyy"));
        // Impossible days fail as well as malformed text: 2/30/2025 matches the pattern but gives
        // an invalid date.
        if (!day.isValid()) {
            print(err, QStringLiteral("countwell-count: --expiring-before \"%1\" is no date "
                                      "(mm/dd/yyyy)\n")
                           .arg(o.expiringBefore));
            return kUsage;
        }
        request.filter.expiryBefore = day;
    }
    try {
        const Document d = openStockTake(request);
        print(out, documentLine(d) + QStringLiteral("\n"));
        // The number is repeated alone on the last line, where a script can read it without taking
        // the description apart.
        print(out, QStringLiteral("%1\n").arg(d.number));
        return kDone;
    } catch (const platform::Error& e) {
        if (isRefusal(e)) return refused(e, err);
        throw;
    }
}

int runStatus(const CountOptions& o, std::FILE* out, std::FILE* err) {
    CountSession session(o, o.user);
    const std::optional<Document> d = named(o, err);
    if (!d) return kRefused;
    print(out, documentLine(*d) + QStringLiteral("\n"));
    if (d->approvalRequired)
        print(out, d->approvedBy.isEmpty()
                       ? QStringLiteral("Requires approval by a user who did not count it.\n")
                       : QStringLiteral("Approved by %1 on %2.\n")
                             .arg(d->approvedBy, dateText(d->approvedDate)));
    // A closed document is reported as either posted or cancelled; any status other than Posted
    // gets the second word.
    if (!d->closedBy.isEmpty())
        print(out, QStringLiteral("%1 by %2 on %3.\n")
                       .arg(d->status == DocumentStatus::Posted ? QStringLiteral("Posted")
                                                                : QStringLiteral("Cancelled"),
                            d->closedBy, dateText(d->closedDate)));
    if (!o.listLines) return kDone;
    // Negative widths align left and positive ones right. The rows below use the same widths, so
    // change both together.
    print(out, QStringLiteral("%1  %2  %3  %4  %5  %6\n")
                   .arg(QStringLiteral("Code"), -14)
                   .arg(QStringLiteral("Name"), -36)
                   .arg(QStringLiteral("Computer"), 10)
                   .arg(QStringLiteral("Counted"), 10)
                   .arg(QStringLiteral("By"), -8)
                   .arg(QStringLiteral("State")));
    // The states are independent and may be combined, as in "held for a recount, moved since the
    // snapshot".
    for (const DocumentLine& l : stockTakeLines(d->number)) {
        QStringList state;
        if (l.posted) state << QStringLiteral("posted");
        if (l.heldForRecount) state << QStringLiteral("held for a recount");
        if (l.recounted) state << QStringLiteral("recounted");
        if (l.movementsSince > 0) state << QStringLiteral("moved since the snapshot");
        // A blind stock-take leaves the computer's quantity empty, so the listing does not give it
        // away. An empty Counted column means no count yet, while a count of zero is printed as a
        // quantity.
        print(out, QStringLiteral("%1  %2  %3  %4  %5  %6\n")
                       .arg(l.itemID, -14)
                       .arg(l.name.left(36), -36)
                       .arg(d->blind ? QString() : quantity(l.snapshotOnHand), 10)
                       .arg(l.counted ? quantity(*l.counted) : QString(), 10)
                       .arg(l.countedBy, -8)
                       .arg(state.join(QStringLiteral(", "))));
    }
    return kDone;
}

int runApprove(const CountOptions& o, std::FILE* out, std::FILE* err) {
    return changeStatus(o, out, err, approveStockTake, QStringLiteral("approved"));
}

int runCancel(const CountOptions& o, std::FILE* out, std::FILE* err) {
    return changeStatus(o, out, err, cancelStockTake, QStringLiteral("cancelled"));
}

int runPost(const CountOptions& o, std::FILE* out, std::FILE* err) {
    CountSession session(o, o.user);
    const std::optional<Document> d = named(o, err);
    if (!d) return kRefused;
    // With no labels, postAndReport falls back to naming each line by its item code.
    return postAndReport(*d, o, {}, out, err);
}

int postAndReport(const Document& d, const CountOptions& o, const QHash<QString, QString>& labels,
                  std::FILE* out, std::FILE* err) {
    PostRequest request;
    request.justification = o.justification;
    request.uncounted = uncountedOf(o);
    // Passed below by std::ref, so that finish() acts on the same object that received the
    // progress calls and not on a copy.
    ProgressLine progress(err);
    PostRun run;
    try {
        // The result leaves the lambda through `run`. If posting throws, `run` is still empty, and
        // both handlers leave the function before it is read.
        withStopRequest([&](const std::function<bool()>& stop) {
            run = postStockTake(d.number, request, std::ref(progress), stop);
        });
    } catch (const platform::Error& e) {
        if (isRefusal(e)) return refused(e, err);
        throw;
    }
    int already = 0, held = 0, uncounted = 0, refusedLines = 0;
    for (const PostedLine& l : run.lines) {
        const QString label = labels.value(l.itemID, l.itemID);
        switch (l.outcome) {
        case Outcome::Posted:
            // Not counted here, because run.posted already holds the number for the summary.
            break;
        case Outcome::AlreadyPosted:
            ++already;
            break;
        case Outcome::Held:
            ++held;
            print(out, QStringLiteral(
                           "held: %1: held for a recount; posted once counted again or approved\n")
                           .arg(label));
            break;
        case Outcome::Uncounted:
            ++uncounted;
            break;
        case Outcome::Refused:
            ++refusedLines;
            print(out, QStringLiteral("refused: %1: %2\n").arg(label, l.reason));
            break;
        }
    }
    // A stop does not return yet: the lines posted before it still belong in the summary. The
    // progress line is finished first so the message does not run into it.
    if (run.stopped) {
        progress.finish();
        print(err, QStringLiteral("countwell-count: posting stopped: %1\n").arg(run.failure));
    }
    // Placeholder %2 appears twice and both places receive the document number. %7 is empty unless
    // uncounted lines are left as they are.
    print(out,
          QStringLiteral("Posted %1 lines under stock-take %2 (dated at its snapshot, %3); "
                         "%4 already posted, %5 held, %6 not counted%7, %8 refused. "
                         "Stock-take %2 is %9.\n")
              .arg(run.posted)
              .arg(d.number, dateText(platform::Value(d.snapshotDate)))
              .arg(already)
              .arg(held)
              .arg(uncounted)
              .arg(request.uncounted == Uncounted::Leave ? QStringLiteral(" (left as they are)")
                                                         : QString())
              .arg(refusedLines)
              .arg(statusText(run.status)));
    // Tested before held and refused lines, so a stopped run returns kFailed whatever else
    // happened.
    if (run.stopped) {
        print(out, QStringLiteral("Stopped: every line posted is whole; run it again to post the "
                                  "rest.\n"));
        return kFailed;
    }
    // Uncounted lines do not affect the status: 3 uncounted with none held or refused gives kDone,
    // while a single held line gives kRefused.
    return held + refusedLines > 0 ? kRefused : kDone;
}
