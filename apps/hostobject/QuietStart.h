#pragma once

// Before a command makes its application object: Qt warns on stderr that
// XDG_RUNTIME_DIR is not set (in cron jobs, su sessions, containers) and then uses
// /tmp/runtime-USER. This names that folder itself, made private to the user, so that a
// normal run prints nothing; a folder that exists but is not the user's own is left to
// Qt, which says so.
void nameRuntimeFolder();
