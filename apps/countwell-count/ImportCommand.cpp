#include "apps/countwell-count/ImportCommand.h"

#include "apps/hostobject/ExitCodes.h"

#include "apps/countwell-count/CountSession.h"
#include "counting/EntryRules.h"
#include "platform/value/Conversions.h"
#include "platform/value/Error.h"
#include "services/Clock.h"
#include "stocktake/CountCheck.h"
#include "stocktake/CountFile.h"
#include "stocktake/CountPosting.h"

#include <QLocale>
#include <QRegularExpression>
#include <csignal>
#include <unistd.h>

namespace {

using countwell::stocktake::CheckedLine;
using platform::DateTime;
using Status = CheckedLine::Status;

constexpr int kRefused = exitcode::Refused, kUsage = exitcode::Usage, kStopped = exitcode::Failure;

// Ctrl+C during a long posting stops after the line being posted, so that the summary can
// say how far it got; a second one ends the program at once.
volatile std::sig_atomic_t gStopRequested = 0;

void requestStop(int signal) {
    gStopRequested = 1;
    std::signal(signal, SIG_DFL);
}

QString money(double v) {
    return QLocale::c().toString(v, 'f', 2);
}

QString quantity(double v) {
    return platform::format(platform::Value(v), QStringLiteral("#######0.00000"))
        .remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

void print(std::FILE* f, const QString& text) {
    std::fputs(text.toUtf8().constData(), f);
}

// The count's date: --date in the window's form, or the server's clock.
std::optional<DateTime> countDate(const CountOptions& o, QString* problem) {
    if (o.date.isEmpty()) return countwell::Clock::serverNow();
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
    if (countwell::counting::isAfterToday(when, countwell::Clock::workstationToday())) {
        *problem = QStringLiteral("--date %1 lies on a later day than today").arg(o.date);
        return std::nullopt;
    }
    return when;
}

void printVariance(std::FILE* out, const std::vector<CheckedLine>& lines) {
    print(out, QStringLiteral("%1  %2  %3  %4  %5  %6  %7\n")
                   .arg(QStringLiteral("Line"), 5)
                   .arg(QStringLiteral("Code"), -14)
                   .arg(QStringLiteral("Name"), -36)
                   .arg(QStringLiteral("Computer"), 10)
                   .arg(QStringLiteral("Counted"), 10)
                   .arg(QStringLiteral("Difference"), 10)
                   .arg(QStringLiteral("Value"), 12));
    for (const CheckedLine& l : lines) {
        if (l.status == Status::Refused) continue;
        QString name = l.name.left(36);
        print(out, QStringLiteral("%1  %2  %3  %4  %5  %6  %7%8\n")
                       .arg(l.source.lineNumber, 5)
                       .arg(l.itemID, -14)
                       .arg(name, -36)
                       .arg(quantity(l.onHand), 10)
                       .arg(l.countedText, 10)
                       .arg(quantity(l.difference()), 10)
                       .arg(money(l.differenceValue()), 12)
                       .arg(l.status == Status::AlreadyPosted ? QStringLiteral("  already posted")
                                                              : QString()));
    }
}

void printRefused(std::FILE* out, const std::vector<CheckedLine>& lines) {
    for (const CheckedLine& l : lines) {
        if (l.status != Status::Refused) continue;
        print(out, QStringLiteral("refused: line %1 (%2): %3\n")
                       .arg(l.source.lineNumber)
                       .arg(l.source.code.isEmpty() ? QStringLiteral("no code") : l.source.code,
                            l.reason));
    }
}

struct Tally {
    int lines = 0, good = 0, unchanged = 0, over = 0, under = 0, refused = 0, already = 0,
        posted = 0;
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
        if (l.status == Status::AlreadyPosted) {
            ++t.already;
            continue;
        }
        if (l.status == Status::Posted) ++t.posted;
        ++t.good;
        const double d = l.difference();
        (d == 0 ? t.unchanged : d > 0 ? t.over : t.under) += 1;
        t.net += l.differenceValue();
    }
    return t;
}

void printSummary(std::FILE* out, const Tally& t) {
    print(out, QStringLiteral("%1 lines: %2 good (%3 unchanged, %4 over, %5 under), %6 refused, "
                              "%7 already posted; net value of the differences %8\n")
                   .arg(t.lines)
                   .arg(t.good)
                   .arg(t.unchanged)
                   .arg(t.over)
                   .arg(t.under)
                   .arg(t.refused)
                   .arg(t.already)
                   .arg(money(t.net)));
}

} // namespace

int runImport(const CountOptions& o, std::FILE* out, std::FILE* err) {
    using countwell::stocktake::CountRun;
    CountSession session(o, o.user);
    CountRun run;
    run.locationCode = o.location;
    run.userID = o.user;
    run.documentNumber = o.document;
    run.defaultJustification = o.justification;
    const QString locationName = countwell::stocktake::checkLocation(o.location);
    QString problem;
    const std::optional<DateTime> when = countDate(o, &problem);
    if (!when) {
        print(err, QStringLiteral("countwell-count: %1\n").arg(problem));
        return kUsage;
    }
    run.countDate = *when;
    run.datedWhenPosted = o.date.isEmpty();

    const auto read = countwell::stocktake::readCountFile(o.countFile);
    std::vector<CheckedLine> lines = countwell::stocktake::checkCounts(read, run);
    print(out, QStringLiteral("Counted sheet %1 for %2 %3, document %4, dated %5\n")
                   .arg(o.countFile, o.location, locationName, o.document,
                        platform::format(platform::Value(run.countDate),
                                         QStringLiteral("mm/dd/yyyy hh:Nn:ss AM/PM"))));
    printVariance(out, lines);
    printRefused(out, lines);

    if (!o.post) {
        printSummary(out, tally(lines));
        print(out, QStringLiteral("Nothing was posted (no --post).\n"));
        return tally(lines).refused > 0 ? kRefused : 0;
    }

    const Tally before = tally(lines);
    std::vector<bool> wasGood;
    for (const CheckedLine& l : lines)
        wasGood.push_back(l.status == Status::Good);
    const bool terminal = isatty(fileno(err));
    int shownPercent = -1;
    auto progress = [&](int done, int total) {
        if (!terminal || total < 50) return;
        const int percent = done * 100 / total;
        if (percent == shownPercent && done != total) return;
        shownPercent = percent;
        print(err, QStringLiteral("\rposting: %1 of %2 lines (%3%)%4")
                       .arg(done)
                       .arg(total)
                       .arg(percent)
                       .arg(done == total ? QStringLiteral("\n") : QString()));
        std::fflush(err);
    };
    gStopRequested = 0;
    const auto previousInterrupt = std::signal(SIGINT, requestStop);
    const auto previousTerminate = std::signal(SIGTERM, requestStop);
    const auto posting =
        countwell::stocktake::postCounts(lines, run, progress, [] { return gStopRequested != 0; });
    std::signal(SIGINT, previousInterrupt);
    std::signal(SIGTERM, previousTerminate);
    const Tally after = tally(lines);
    if (posting.stoppedAt) {
        if (terminal && shownPercent >= 0) print(err, QStringLiteral("\n"));
        const CheckedLine& failed = lines[*posting.stoppedAt];
        print(err, QStringLiteral("countwell-count: posting stopped at line %1 (%2): %3\n")
                       .arg(failed.source.lineNumber)
                       .arg(failed.itemID, posting.failure));
        print(out, QStringLiteral("Stopped at line %1: %2 of %3 good lines were posted, each "
                                  "whole; line %1 and the good lines after it were not posted.\n")
                       .arg(failed.source.lineNumber)
                       .arg(posting.posted)
                       .arg(before.good));
        printSummary(out, after);
        return kStopped;
    }
    // Lines the posting refused (a stock row gone, a later count) are named too.
    for (size_t i = 0; i < lines.size(); ++i) {
        const CheckedLine& l = lines[i];
        if (wasGood[i] && l.status == Status::Refused)
            print(out, QStringLiteral("refused: line %1 (%2): %3\n")
                           .arg(l.source.lineNumber)
                           .arg(l.source.code, l.reason));
    }
    printSummary(out, after);
    print(
        out,
        QStringLiteral("Posted %1 lines under document %2.\n").arg(posting.posted).arg(o.document));
    return after.refused > 0 ? kRefused : 0;
}
