#pragma once

// A command runs on its own, with nobody at a window to try again: when its server goes
// away between two statements (a failover, a restart), each of its connections waits this
// long for a server to take it again before the statement fails.
constexpr int CommandReconnectSeconds = 60;

// Call once, before the command opens a database.
void waitThroughFailovers();
