#pragma once

#include <string_view>

struct sqlite3;

namespace platform::db {

// Replaces the engine's LIKE on one connection by one that folds the case of every
// letter, not only of ASCII ones, as the server engines do. The pattern keeps the
// engine's meaning: % any run of characters, _ one character, and with ESCAPE the
// escape character takes the next one literally. Fails with the engine's error text.
void registerSqliteFunctions(sqlite3* db);

// The matcher behind it, on UTF-8 texts; escape 0 means none.
bool likeMatches(std::string_view pattern, std::string_view text, char32_t escape = 0);

} // namespace platform::db
