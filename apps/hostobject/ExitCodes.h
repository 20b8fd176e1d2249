#pragma once

#include <exception>

// The exit status of every command, as the README's table gives it.
namespace exitcode {

inline constexpr int Done = 0;
inline constexpr int Refused = 1; // refused input (no such location, ...), or nothing to do
inline constexpr int Usage = 2;   // a mistake on the command line
inline constexpr int Failure = 3; // the database or a file failed

// The status a command ends with for a failure it caught: Failure when the database or a
// file failed (the engine's error, a file that cannot be read or written), Refused for
// the rest (what was asked for is not there or cannot be done).
int forFailure(const std::exception& e);

} // namespace exitcode
