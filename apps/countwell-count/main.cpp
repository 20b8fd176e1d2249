// countwell-count: the stock-take of a location, from the count sheet to the posted
// counts. See CountOptions::usage().

#include "apps/countwell-count/CountOptions.h"
#include "apps/countwell-count/DocumentCommands.h"
#include "apps/countwell-count/ImportCommand.h"
#include "apps/countwell-count/SheetCommand.h"
#include "apps/hostobject/ExitCodes.h"
#include "apps/hostobject/FailoverWait.h"
#include "apps/hostobject/QuietStart.h"
#include "apps/version/BuildVersion.h"
#include "platform/value/Error.h"

#include <QGuiApplication>

#include <cstdio>

namespace {

// Database errors may repeat connection details, so the value of PGPASSWORD is masked wherever it
// occurs in the text before it reaches stderr.
void complain(const QString& text) {
    QString shown = text;
    const QString password = qEnvironmentVariable("PGPASSWORD");
    // Replacing an empty text would put the asterisks between all the characters, hence the test.
    if (!password.isEmpty()) shown.replace(password, QStringLiteral("********"));
    std::fprintf(stderr, "countwell-count: %s\n", shown.toUtf8().constData());
}

} // namespace

int main(int argc, char** argv) {
    // Works on the raw arguments, so a request it answers needs no Qt application.
    if (countwell::version::answer(argc, argv, "countwell-count")) return 0;
    // Fonts are needed to lay out a sheet, a screen is not.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    nameRuntimeFolder();
    // The constructor picks the platform plugin, so QT_QPA_PLATFORM has to be settled before it; a
    // value already in the environment is kept.
    QGuiApplication app(argc, argv);
    waitThroughFailovers();

    QString problem;
    // The first argument is the program's name, which the parser must not take for a command.
    const auto options = CountOptions::parse(app.arguments().mid(1), &problem);
    if (!options) {
        complain(problem);
        std::fputs(CountOptions::usage().toUtf8().constData(), stderr);
        return exitcode::Usage;
    }
    // Help that was asked for goes to stdout with a good status, while the usage after a mistake
    // goes to stderr.
    if (options->help) {
        const QString usage =
            options->commandGiven ? CountOptions::usage(options->command) : CountOptions::usage();
        std::fputs(usage.toUtf8().constData(), stdout);
        return exitcode::Done;
    }
    // The commands let their failures out as exceptions. They end here, where the kind of
    // exception decides the exit status.
    try {
        using Command = CountOptions::Command;
        switch (options->command) {
        case Command::Sheet:
            return runSheet(*options, stdout);
        case Command::Import:
            return runImport(*options, stdout, stderr);
        case Command::Open:
            return runOpen(*options, stdout, stderr);
        case Command::Status:
            return runStatus(*options, stdout, stderr);
        case Command::Approve:
            return runApprove(*options, stdout, stderr);
        case Command::Post:
            return runPost(*options, stdout, stderr);
        case Command::Cancel:
            return runCancel(*options, stdout, stderr);
        }
        // Reached when the command matches none of the cases; without a default label a compiler
        // can warn of an enumerator that was left out.
        return exitcode::Usage;
    } catch (const std::exception& e) {
        complain(platform::describe(e));
        return exitcode::forFailure(e);
    }
}
