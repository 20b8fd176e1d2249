#pragma once

// Runs one of the project's commands as a user does, for the tests of tests/db.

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
