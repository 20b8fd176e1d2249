/*
 * Checks whether a display is configured and turns Qt's fatal message about an unreachable one
 * into advice and exit status 2. explainUnreachable() has to run before the application object is
 * built, because Qt loads its platform plugin there.
 */
#include "apps/countwell-host/HostDisplay.h"

#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace HostDisplay {

namespace {

QtMessageHandler qtHandler = nullptr;

void withHint(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // The earlier handler goes first, so Qt's own text stays above the hint. Other fatal messages
    // return to Qt, which then aborts.
    if (qtHandler) qtHandler(type, context, message);
    if (type == QtFatalMsg && message.contains(QLatin1String("platform plugin"))) {
        std::fprintf(stderr, "countwell-host: cannot reach the display.\n%s",
                     howToRunWithout().toLocal8Bit().constData());
        // A missing display is the user's setup, not a crash: no core dump.
        std::_Exit(2);
    }
}

} // namespace

bool available() {
    // Looks at the variables only; no connection is tried.
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

QString howToRunWithout() {
    return QStringLiteral(
        "The \"Adjust Physical Count\" window needs a display. On a machine without a\n"
        "screen, run the host under Xvfb:\n"
        "  xvfb-run -a countwell-host [--sqlite FILE | --postgres CONNINFO] [--user CODE]\n"
        "or start one yourself:\n"
        "  Xvfb :99 -screen 0 1280x1024x24 &\n"
        "  DISPLAY=:99 countwell-host ...\n");
}

void explainUnreachable() {
    // Install once: a second call would store withHint() as its own predecessor and recurse
    // without end.
    qtHandler = qInstallMessageHandler(withHint);
}

} // namespace HostDisplay
