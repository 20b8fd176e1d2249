#pragma once

#include "platform/db/Connection.h"

namespace countwell::kit::detail {

// The code lists, the first `locationCount` locations, the users and their locations
// (the default user at every one): what the demo data and the generator share.
void insertReferenceData(platform::db::Connection& c, int locationCount);

// The kit's parts, in the order a database is made.
void createTables(platform::db::Connection& c);
void createIndexes(platform::db::Connection& c);
void createStockTakeTables(platform::db::Connection& c);
void createProcedures(platform::db::Connection& c);

} // namespace countwell::kit::detail
