#pragma once

#include "apps/hostobject/CommandLine.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace countwell::dbtool {

// What `countwell-db grant` was asked to do.
struct GrantRequest {
    QString target;                // the PostgreSQL connection string of the schema's owner
    QString password;              // from PGPASSWORD; never shown
    commandline::LinkOptions link; // --answer-timeout, --behind-pooler
    QString role;
    bool login = false;
};

// Reads the options after the word "grant"; an error text when they are wrong.
QString parseGrant(const QStringList& options, GrantRequest& request);

// Gives the role a workstation's rights on the schema inventory, making the role when it
// is missing. Progress goes to `out`, failures to `err`; the result is the exit code.
int grant(const GrantRequest& request, QTextStream& out, QTextStream& err);

} // namespace countwell::dbtool
