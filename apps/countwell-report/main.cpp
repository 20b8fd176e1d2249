// countwell-report: the correction report as a file, for scripted printing at the sites
// and for checking the exports. See ReportOptions::usage().

#include "apps/countwell-report/ReportExport.h"
#include "apps/countwell-report/ReportOptions.h"
#include "apps/hostobject/ExitCodes.h"
#include "apps/hostobject/FailoverWait.h"
#include "apps/hostobject/QuietStart.h"
#include "apps/version/BuildVersion.h"
#include "platform/value/Error.h"

#include <QGuiApplication>

#include <cstdio>

namespace {

void complain(const QString& text) {
    QString shown = text;
    // The engine keeps the password out of its texts; this is the last guard.
    const QString password = qEnvironmentVariable("PGPASSWORD");
    if (!password.isEmpty()) shown.replace(password, QStringLiteral("********"));
    std::fprintf(stderr, "countwell-report: %s\n", qPrintable(shown));
}

} // namespace

int main(int argc, char** argv) {
    if (countwell::version::answer(argc, argv, "countwell-report")) return 0;
    // Fonts are needed to lay out the pages, a screen is not.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    nameRuntimeFolder();
    QGuiApplication app(argc, argv);
    waitThroughFailovers();

    QString problem;
    const auto options = ReportOptions::parse(app.arguments().mid(1), &problem);
    if (!options) {
        complain(problem);
        std::fputs(ReportOptions::usage().toUtf8().constData(), stderr);
        return exitcode::Usage;
    }
    if (options->help) {
        std::fputs(ReportOptions::usage().toUtf8().constData(), stdout);
        return exitcode::Done;
    }
    try {
        const auto result = ReportExport::run(*options, ReportExport::correctionReportFile());
        std::printf("countwell-report: %s written: %d corrections, %d pages\n",
                    qPrintable(options->exportFile), result.rows, result.pages);
        return exitcode::Done;
    } catch (const std::exception& e) {
        complain(platform::describe(e));
        return exitcode::forFailure(e);
    }
}
