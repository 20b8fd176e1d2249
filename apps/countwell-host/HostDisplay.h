#pragma once

#include <QString>

// The window needs a display; a machine without one runs the host under Xvfb.
namespace HostDisplay {

// Whether Qt has somewhere to show windows: an X or Wayland display, or a platform
// chosen explicitly (QT_QPA_PLATFORM, such as offscreen).
bool available();

// What to tell a user without a display.
QString howToRunWithout();

// Qt ends the process when the display it was given cannot be reached; this makes it
// say how to run under Xvfb and end with status 2 instead.
void explainUnreachable();

} // namespace HostDisplay
