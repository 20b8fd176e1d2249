#pragma once

#include "platform/value/Value.h"

#include <QPointer>
#include <QString>
#include <memory>

namespace platform::forms {
class Shell;
}
namespace platform::report {
class Report;
}

namespace countwell {

// The connection context: one set per thread that uses the library, empty until
// setConnection runs; cleared only when the component lets go of everything
// (releaseContext), as its last object goes.
//
// Threads: setConnection may run on any thread and sets that thread's context.
// Adjust, and everything that shows a window (the lookup dialogs, the report viewer),
// runs only on the thread that runs the host's windows: the application object's
// thread, or the process's first thread while there is no application object. It
// reads that thread's context. Adjust on another thread is refused at once.
extern thread_local QPointer<QObject> gConnection; // the host connection object
extern thread_local QString gUserID;               // the current user's code
extern thread_local std::shared_ptr<platform::forms::Shell> gShell;
extern thread_local QString gAccessCode;           // "A" grants every location
extern thread_local QString gServerDate;           // set by GetServerDate
extern thread_local platform::Value gLookupResult; // the last lookup dialog's choice
extern thread_local std::shared_ptr<platform::report::Report> gReport;

// Marks this thread's context as set (setConnection), so that the component is not
// unloaded under it.
void holdContext();
// Empties this thread's context and drops its mark.
void releaseContext();
// How many threads hold a context: marked and neither released nor ended.
int contextsHeld();

} // namespace countwell
