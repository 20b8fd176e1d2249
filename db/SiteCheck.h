#pragma once

// A site's own look at a PostgreSQL setup, as a workstation's login sees it: one line per
// subject, fine or what to do. The rights and indexes it expects are read from the kit's
// own scripts (db/postgres/grant.sql, indexes.sql), so they follow the kit.

#include <QString>
#include <vector>

namespace platform::db {
class Connection;
}

namespace countwell::kit {

struct SiteCheckLine {
    bool ok = false;
    QString subject; // "server", "TLS", "rights", ...
    QString text;    // what was found, and when not ok what to do
};

// Reads only; throws platform::Error when the server cannot be asked at all.
std::vector<SiteCheckLine> checkSite(platform::db::Connection& c);

} // namespace countwell::kit
