#pragma once

#include "apps/countwell-host/HostOptions.h"

#include <QString>
#include <memory>

namespace platform::db {
class Connection;
}

// The database the demo host works on and the user working, as a hospital system
// would have them at hand. Failures raise platform::Error with a description that
// tells the user what to do.
namespace HostDatabase {

// Where the embedded database lives when no --sqlite is given.
QString defaultSqliteFile();

// Opens the database the options name. A missing SQLite file is made with the demo
// data only at the default place or with --demo (and *created is set); any other
// missing file is refused, naming it, since it is most likely mistyped. The schema must
// be this build's. The PostgreSQL password comes from PGPASSWORD.
std::unique_ptr<platform::db::Connection> open(const HostOptions& options, bool* created);

// The user's access code, or an error naming the known users when the database has
// no such user.
QString accessCodeOf(platform::db::Connection& connection, const QString& user);

} // namespace HostDatabase
