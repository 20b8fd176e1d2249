#pragma once

#include <QString>

namespace countwell::application {

// Raises a clear error when the calling thread cannot show windows: it must be the
// application object's thread, or the process's first thread while there is none. The
// error names the method called.
void requireWindowThread(const QString& method);

// Makes the application object the window needs when the host has none, after
// checking that its display answers; raises a clear error when the host's application
// object cannot show windows or no display can be used.
void ensure();

// Whether the application object was made here and is still alive.
bool madeHere();

// Ends the application object made here, if any.
void release();

} // namespace countwell::application
