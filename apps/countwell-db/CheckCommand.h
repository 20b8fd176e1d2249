#pragma once

#include "apps/hostobject/CommandLine.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace countwell::dbtool {

// What `countwell-db check` was asked to look at.
struct CheckRequest {
    QString target;                // a PostgreSQL connection string, best a workstation's login
    QString password;              // from PGPASSWORD; never shown
    commandline::LinkOptions link; // --answer-timeout, --behind-pooler
};

// Reads the options after the word "check"; an error text when they are wrong.
QString parseCheck(const QStringList& options, CheckRequest& request);

// One line per subject on `out` ("ok: ..." or "to do: ..."); the exit code: 0 all fine,
// 1 something to do, 3 the server could not be asked.
int check(const CheckRequest& request, QTextStream& out, QTextStream& err);

} // namespace countwell::dbtool
