/*
 * Runs a program to its end with Qt set to draw offscreen, and returns its exit code with both
 * output streams read as UTF-8.
 */
#include "tests/support/RunCommand.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace countwell::testing {

Outcome runCommand(const QString& program, const QStringList& args, const QString& pgPassword) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Removes a PGPASSWORD inherited from the test's own environment, so the command gets a
    // password only when the caller passes one.
    if (pgPassword.isEmpty())
        env.remove(QStringLiteral("PGPASSWORD"));
    else
        env.insert(QStringLiteral("PGPASSWORD"), pgPassword);
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(120000)) p.kill();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace countwell::testing
