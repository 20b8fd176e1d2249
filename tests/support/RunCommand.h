#pragma once

// Runs a command in a process of its own, as a user does: the project's commands and the
// readers that check their files.

#include <QString>
#include <QStringList>

namespace countwell::testing {

struct Outcome {
    int exitCode = -1; // -1: it crashed or did not finish
    QString out;
    QString err;
    QString all() const { return out + err; }
};

// PGPASSWORD is the given password, or unset when it is empty.
Outcome runCommand(const QString& program, const QStringList& args, const QString& pgPassword = {});

} // namespace countwell::testing
