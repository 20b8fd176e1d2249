/*
 * Turns figures, dates and stock-takes into the text the commands print, and lets a long run be
 * stopped between two lines. A signal only sets a flag, which the work polls through the function
 * withStopRequest hands it. ProgressLine rewrites one terminal line as the work reports, and
 * finish must follow a run that may have stopped early.
 */
#include "apps/countwell-count/CommandOutput.h"

#include "platform/value/Conversions.h"

#include <QLocale>
#include <QRegularExpression>
#include <csignal>
#include <unistd.h>

namespace countoutput {

namespace {

// A volatile sig_atomic_t is what a signal handler may portably write.
volatile std::sig_atomic_t gStopRequested = 0;

void requestStop(int signal) {
    gStopRequested = 1;
    std::signal(signal, SIG_DFL);
}

} // namespace

void print(std::FILE* f, const QString& text) {
    std::fputs(text.toUtf8().constData(), f);
}

QString money(double v) {
    return QLocale::c().toString(v, 'f', 2);
}

// Five decimals, then trailing zeros and a bare point go: 12.50000 gives 12.5 and 100.00000 gives
// 100.
QString quantity(double v) {
    return platform::format(platform::Value(v), QStringLiteral("#######0.00000"))
        .remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

QString dateText(const platform::Value& v) {
    if (v.isNull() || v.isEmpty()) return QString();
    return platform::format(v, QStringLiteral("mm/dd/yyyy hh:Nn:ss AM/PM"));
}

QString documentLine(const countwell::stocktake::Document& d) {
    return QStringLiteral("Stock-take %1 of location %2: %3; opened by %4 on %5 (the snapshot); "
                          "%6 lines, %7 counted, %8 held for a recount, %9 posted")
               .arg(d.number, d.locationCode, countwell::stocktake::statusText(d.status),
                    d.openedBy.isEmpty() ? QStringLiteral("(no user)") : d.openedBy,
                    dateText(platform::Value(d.snapshotDate)))
               .arg(d.lines)
               .arg(d.counted)
               .arg(d.held)
               .arg(d.posted) +
           (d.varianceLimit ? QStringLiteral("; its own variance limit %1%")
                                  .arg(QLocale::c().toString(*d.varianceLimit))
                            : QString());
}

// The earlier handlers come back even when the work throws, and the flag is cleared first so an
// old request cannot stop a new run.
void withStopRequest(const std::function<void(const std::function<bool()>&)>& work) {
    gStopRequested = 0;
    const auto previousInterrupt = std::signal(SIGINT, requestStop);
    const auto previousTerminate = std::signal(SIGTERM, requestStop);
    try {
        work([] { return gStopRequested != 0; });
    } catch (...) {
        std::signal(SIGINT, previousInterrupt);
        std::signal(SIGTERM, previousTerminate);
        throw;
    }
    std::signal(SIGINT, previousInterrupt);
    std::signal(SIGTERM, previousTerminate);
}

ProgressLine::ProgressLine(std::FILE* err) : m_err(err), m_terminal(isatty(fileno(err))) {}

// The lower limit of 50 also keeps the division from a total of 0.
void ProgressLine::operator()(int done, int total) {
    if (!m_terminal || total < 50) return;
    const int percent = done * 100 / total;
    // Of 400 lines, 120 to 123 all give 30%, so only the first is written. The last line always
    // is, for its line break.
    if (percent == m_shown && done != total) return;
    m_shown = percent;
    print(m_err, QStringLiteral("\rposting: %1 of %2 lines (%3%)%4")
                     .arg(done)
                     .arg(total)
                     .arg(percent)
                     .arg(done == total ? QStringLiteral("\n") : QString()));
    std::fflush(m_err);
}

void ProgressLine::finish() {
    // -1 means nothing was written, and 100 has ended its own line.
    if (m_terminal && m_shown >= 0 && m_shown < 100) print(m_err, QStringLiteral("\n"));
}

} // namespace countoutput
