#pragma once

#include "platform/value/DateTime.h"

#include <optional>

// Where the system reads the time: the database server's clock through the session, the
// workstation's only where that is the answer (the fallback when the server cannot tell,
// the expiry of a scan, the check that a count is not dated after today). Tests set the
// time here instead of waiting for it. One thread at a time, as the context.
namespace countwell::Clock {

// The server's current date-time to the second, read through the host connection; the
// workstation's date without a time when the server cannot tell. Never fails.
platform::DateTime serverNow();

// The workstation's present moment to the second, and its date.
platform::DateTime workstationNow();
platform::DateTime workstationToday();

// While set, every reading above gives this moment (its date for today) and the server is
// not asked; nullopt goes back to the real clocks.
void setForTests(std::optional<platform::DateTime> moment);

} // namespace countwell::Clock
