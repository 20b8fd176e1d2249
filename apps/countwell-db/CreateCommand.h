#pragma once

#include "apps/hostobject/CommandLine.h"
#include "db/Kit.h"
#include "platform/db/ConnectionInfo.h"

#include <QString>
#include <QTextStream>

namespace countwell::dbtool {

// What `countwell-db create` was asked to do.
struct CreateRequest {
    platform::db::Engine engine = platform::db::Engine::SQLite;
    QString target;                // the SQLite file, or the PostgreSQL connection string
    QString password;              // PostgreSQL, from PGPASSWORD; never shown
    commandline::LinkOptions link; // --answer-timeout, --behind-pooler
    bool demo = false;
    bool force = false;
    kit::GeneratorOptions generator;
};

// Makes the database. An existing one (the SQLite file, the PostgreSQL schema
// inventory) is replaced only with `force`, and only once the new one is complete: a
// failure leaves what was there. Progress goes to `out`, failures to `err`; the result
// is the process's exit code.
int create(const CreateRequest& request, QTextStream& out, QTextStream& err);

} // namespace countwell::dbtool
