/*
 * Checks a counted sheet against the database, prints the variances and, when asked, posts them.
 * The check fills one ImportCheck, which the printing functions, the tally and the posting all
 * work from. Without --post the run ends after the report and records nothing. With it, counts
 * outside a stock-take are posted straight from the checked lines, while those of a stock-take are
 * first recorded on the document, which is then read again, tested for approval and handed to
 * postAndReport.
 */
#include "apps/countwell-count/ImportCommand.h"

#include "apps/countwell-count/CommandOutput.h"
#include "apps/countwell-count/CountSession.h"
#include "apps/countwell-count/DocumentCommands.h"
#include "counting/EntryRules.h"
#include "platform/value/Error.h"
#include "stocktake/CountPosting.h"
#include "stocktake/SheetImport.h"

#include <QLocale>

namespace {

using namespace countwell::stocktake;
using namespace countoutput;
using platform::DateTime;
using Status = CheckedLine::Status;

// --date in the window's form; none when not given. *problem says what is wrong with it.
std::optional<DateTime> givenDate(const CountOptions& o, QString* problem) {
    // An absent date and a bad one both return nothing, so the caller must look at *problem to
    // tell them apart.
    if (o.date.isEmpty()) return std::nullopt;
    // simplified() trims the ends and reduces runs of spaces to one, so extra blanks do not spoil
    // the match. The C locale keeps AM and PM readable whatever the machine's language: "3/7/2025
    // 2:05:00 PM" becomes 14:05 on March 7.
    const QDateTime d =
        QLocale::c().toDateTime(o.date.simplified(), QStringLiteral("M/d/yyyy h:mm:ss AP"));
    if (!d.isValid()) {
        *problem = QStringLiteral("--date \"%1\" is not a date in the form \"mm/dd/yyyy hh:mm:ss "
                                  "AM/PM\"")
                       .arg(o.date);
        return std::nullopt;
    }
    const DateTime when = DateTime::fromDateAndTime(d.date(), d.time());
    // The window refuses a count dated on a later day; so does the command.
    if (countwell::counting::isAfterToday(when, DateTime::today())) {
        *problem = QStringLiteral("--date %1 lies on a later day than today").arg(o.date);
        return std::nullopt;
    }
    return when;
}

QString label(const CheckedLine& l) {
    return QStringLiteral("line %1 (%2)")
        .arg(l.source.lineNumber)
        .arg(l.source.code.isEmpty() ? QStringLiteral("no code") : excerpt(l.source.code));
}

// `document` tells whether the sheet belongs to a stock-take; without one the Since column stays
// blank. Header and rows share their widths and must be changed together.
void printVariance(std::FILE* out, const std::vector<CheckedLine>& lines, bool document) {
    print(out, QStringLiteral("%1  %2  %3  %4  %5  %6  %7  %8  %9\n")
                   .arg(QStringLiteral("Line"), 5)
                   .arg(QStringLiteral("Code"), -14)
                   .arg(QStringLiteral("Name"), -36)
                   .arg(QStringLiteral("Computer"), 10)
                   .arg(QStringLiteral("Counted"), 10)
                   .arg(QStringLiteral("Since"), 8)
                   .arg(QStringLiteral("To post"), 10)
                   .arg(QStringLiteral("Difference"), 10)
                   .arg(QStringLiteral("Value"), 12));
    for (const CheckedLine& l : lines) {
        // Refused lines are left to printRefusedAndHeld, which gives the reason instead of
        // figures.
        if (l.status == Status::Refused) continue;
        // Each mark brings its own leading spaces, so several can follow one another and a line
        // without marks ends cleanly after its value.
        QString marks;
        if (l.movementsSince > 0) marks += QStringLiteral("  moved since the snapshot");
        if (l.status == Status::AlreadyPosted) marks += QStringLiteral("  already posted");
        if (l.status == Status::Held) marks += QStringLiteral("  held for a recount");
        if (l.recount) marks += QStringLiteral("  recount");
        print(out, QStringLiteral("%1  %2  %3  %4  %5  %6  %7  %8  %9%10\n")
                       .arg(l.source.lineNumber, 5)
                       .arg(l.itemID, -14)
                       .arg(l.name.left(36), -36)
                       .arg(quantity(l.onHand), 10)
                       .arg(l.countedText, 10)
                       .arg(document ? quantity(l.movedSince) : QString(), 8)
                       .arg(quantity(l.toPost()), 10)
                       .arg(quantity(l.difference()), 10)
                       .arg(money(l.differenceValue()), 12)
                       .arg(marks));
    }
}

// Held lines appear here as well as in the variance table, this time with their reason.
void printRefusedAndHeld(std::FILE* out, const std::vector<CheckedLine>& lines) {
    for (const CheckedLine& l : lines) {
        if (l.status == Status::Refused)
            print(out, QStringLiteral("refused: %1: %2\n").arg(label(l), l.reason));
        else if (l.status == Status::Held)
            print(out, QStringLiteral("held: %1: %2\n").arg(label(l), l.reason));
    }
}

void printUncounted(std::FILE* out, const ImportCheck& check) {
    for (const DocumentLine& l : check.uncounted)
        print(out, QStringLiteral("not counted: %1 %2\n").arg(l.itemID, l.name));
}

// `lines` is the sum of good, refused, already and held. `good` splits into unchanged, over and
// under, and includes the lines counted in `posted`.
struct Tally {
    int lines = 0, good = 0, unchanged = 0, over = 0, under = 0, refused = 0, already = 0,
        posted = 0, held = 0;
    double net = 0;
};

Tally tally(const std::vector<CheckedLine>& lines) {
    Tally t;
    for (const CheckedLine& l : lines) {
        ++t.lines;
        if (l.status == Status::Refused) {
            ++t.refused;
            continue;
        }
        // Already posted and held lines stay out of the over, under and net figures, which
        // describe only the good lines.
        if (l.status == Status::AlreadyPosted) {
            ++t.already;
            continue;
        }
        if (l.status == Status::Held) {
            ++t.held;
            continue;
        }
        if (l.status == Status::Posted) ++t.posted;
        ++t.good;
        // The sign picks the counter: a difference of 0 is unchanged, 3 is over and -2 is under.
        const double d = l.difference();
        (d == 0 ? t.unchanged : d > 0 ? t.over : t.under) += 1;
        // Values offset each other: differences worth 30 and -50 give a net of -20, so a small net
        // does not mean small differences.
        t.net += l.differenceValue();
    }
    return t;
}

void printSummary(std::FILE* out, const Tally& t, const ImportCheck& check) {
    print(out, QStringLiteral("%1 lines: %2 good (%3 unchanged, %4 over, %5 under), %6 refused, "
                              "%7 already posted, %8 held for a recount; net value of the "
                              "differences %9\n")
                   .arg(t.lines)
                   .arg(t.good)
                   .arg(t.unchanged)
                   .arg(t.over)
                   .arg(t.under)
                   .arg(t.refused)
                   .arg(t.already)
                   .arg(t.held)
                   .arg(money(t.net)));
    // Only a stock-take has a list of products to count, so loose counts get no such line.
    if (check.run.document)
        print(out, QStringLiteral("%1 products of stock-take %2 are not counted yet.\n")
                       .arg(check.uncounted.size())
                       .arg(check.run.document->number));
}

// Counts posted outside a stock-take, as before stock-takes were documents.
int postLoose(ImportCheck& check, std::FILE* out, std::FILE* err) {
    // A reference, because postCounts updates the status of these lines in place. The tally and
    // the flags below must therefore be taken before posting.
    std::vector<CheckedLine>& lines = check.lines;
    const Tally before = tally(lines);
    // Keeps, by index, which lines were good before posting, so that only new refusals are named
    // afterwards; the earlier ones have been printed already.
    std::vector<bool> wasGood;
    for (const CheckedLine& l : lines)
        wasGood.push_back(l.status == Status::Good);
    ProgressLine progress(err);
    PostingProgress posting;
    withStopRequest([&](const std::function<bool()>& stop) {
        posting = postCounts(lines, check.run, std::ref(progress), stop);
    });
    const Tally after = tally(lines);
    // stoppedAt is an index into `lines`, not a line number of the sheet; the messages take that
    // number from the line itself.
    if (posting.stoppedAt) {
        progress.finish();
        const CheckedLine& failed = lines[*posting.stoppedAt];
        print(err, QStringLiteral("countwell-count: posting stopped at line %1 (%2): %3\n")
                       .arg(failed.source.lineNumber)
                       .arg(failed.itemID, posting.failure));
        // Compares with the good lines counted before posting: if 10 were good and 4 went through,
        // it reads "4 of 10".
        print(out, QStringLiteral("Stopped at line %1: %2 of %3 good lines were posted, each "
                                  "whole; line %1 and the good lines after it were not posted.\n")
                       .arg(failed.source.lineNumber)
                       .arg(posting.posted)
                       .arg(before.good));
        printSummary(out, after, check);
        return kFailed;
    }
    // Lines refused by the posting itself (the stock row gone, a later count) are named too.
    for (size_t i = 0; i < lines.size(); ++i)
        if (wasGood[i] && lines[i].status == Status::Refused)
            print(out, QStringLiteral("refused: %1: %2\n").arg(label(lines[i]), lines[i].reason));
    printSummary(out, after, check);
    print(out, QStringLiteral("Posted %1 lines under document %2.\n")
                   .arg(posting.posted)
                   .arg(check.run.documentNumber));
    // Uses the tally taken after posting, so a line refused only during posting also turns the
    // status into kRefused.
    return after.refused + after.held > 0 ? kRefused : kDone;
}

} // namespace

int runImport(const CountOptions& o, std::FILE* out, std::FILE* err) {
    CountSession session(o, o.user);
    // Needs the session above for its database access, and also supplies the name for the heading.
    const QString locationName = checkLocation(o.location);
    QString problem;
    ImportRequest request;
    request.file = o.countFile;
    request.locationCode = o.location;
    request.documentNumber = o.document;
    request.justification = o.justification;
    request.countDate = givenDate(o, &problem);
    // Tests the message rather than the date, since a missing --date is allowed and leaves
    // countDate empty.
    if (!problem.isEmpty()) {
        print(err, QStringLiteral("countwell-count: %1\n").arg(problem));
        return kUsage;
    }
    request.allowLarge = o.allowLarge;
    // A percentage of 0 leaves the request's own default in place.
    if (!o.confirmVariance.isEmpty() && o.confirmVariance.toDouble() > 0)
        request.variancePercent = o.confirmVariance.toDouble();

    ImportCheck check = checkImport(request);
    // The check reports two kinds of objection to the whole sheet, each with its own exit status;
    // neither gets as far as the line reports.
    if (!check.usage.isEmpty()) {
        print(err, QStringLiteral("countwell-count: %1\n").arg(check.usage));
        return kUsage;
    }
    if (!check.refusal.isEmpty()) {
        print(err, QStringLiteral("countwell-count: %1\n").arg(check.refusal));
        return kRefused;
    }
    const bool document = check.run.document.has_value();
    print(out, QStringLiteral("Counted sheet %1 (%2) for %3 %4, %5 %6, dated %7%8\n")
                   .arg(o.countFile, check.content.encoding, o.location, locationName,
                        document ? QStringLiteral("stock-take") : QStringLiteral("document"),
                        check.run.documentNumber, dateText(platform::Value(check.run.countDate)),
                        document ? QStringLiteral(" (its snapshot)") : QString()));
    printVariance(out, check.lines, document);
    printRefusedAndHeld(out, check.lines);
    printUncounted(out, check);
    const Tally before = tally(check.lines);

    // A trial run still returns kRefused for refused or held lines, so a script can test a sheet
    // before posting it.
    if (!o.post) {
        printSummary(out, before, check);
        print(out, QStringLiteral("Nothing was posted (no --post).\n"));
        return before.refused + before.held > 0 ? kRefused : kDone;
    }
    // A stock-take is posted whole or not at all while a line of it is wrong.
    if (before.refused > 0 && !o.skipRefused) {
        // This applies to loose counts too, and comes before recordImport, so a sheet turned back
        // here leaves no counts on the document. Held lines do not stop the run.
        printSummary(out, before, check);
        print(out, QStringLiteral("Nothing was posted: %1 lines are refused. Mend them and run "
                                  "it again, or post the good lines with --skip-refused.\n")
                       .arg(before.refused));
        return kRefused;
    }
    if (!document) return postLoose(check, out, err);

    // Recording must come before the lookup and the posting: postAndReport passes on the
    // document's number, not the checked lines, and the approval test needs the document as it
    // stands after recording.
    recordImport(check);
    const Document d = findStockTake(check.run.document->number);
    // The counts stay recorded although the status is kRefused; after approval the post command
    // finishes the work without another import.
    if (d.approvalRequired && d.status != DocumentStatus::Approved) {
        printSummary(out, before, check);
        print(out, QStringLiteral("The counts are recorded on stock-take %1, which requires "
                                  "approval by a user who did not count it before it is posted "
                                  "(countwell-count approve, then countwell-count post).\n")
                       .arg(d.number));
        return kRefused;
    }
    QHash<QString, QString> labels;
    for (const CheckedLine& l : check.lines)
        if (l.status != Status::Refused) labels.insert(l.itemID, label(l));
    // Shows the tally from before posting; postAndReport adds its own totals afterwards and
    // decides the exit status.
    printSummary(out, before, check);
    return postAndReport(d, o, labels, out, err);
}
