#pragma once

#include "apps/hostobject/CommandLine.h"
#include "platform/db/ConnectionInfo.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace countwell::dbtool {

// What `countwell-db upgrade` was asked to do.
struct UpgradeRequest {
    platform::db::Engine engine = platform::db::Engine::SQLite;
    QString target;                // the SQLite file, or the PostgreSQL connection string
    QString password;              // PostgreSQL, from PGPASSWORD; never shown
    commandline::LinkOptions link; // --answer-timeout, --behind-pooler
};

// Reads the options after the word "upgrade"; an error text when they are wrong.
QString parseUpgrade(const QStringList& options, UpgradeRequest& request);

// Brings an existing database to this build's schema in one transaction, keeping every
// row; a current one gets only the procedures anew. Progress goes to `out`, failures to `err`; the
// result is the process's exit code.
int upgrade(const UpgradeRequest& request, QTextStream& out, QTextStream& err);

} // namespace countwell::dbtool
