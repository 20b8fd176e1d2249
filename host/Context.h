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
// setConnection runs, never cleared by the library.
extern thread_local QPointer<QObject> gConnection;  // the host connection object
extern thread_local QString gUserID;                // the current user's code
extern thread_local std::shared_ptr<platform::forms::Shell> gShell;
extern thread_local QString gAccessCode;            // "A" grants every location
extern thread_local QString gServerDate;            // set by GetServerDate
extern thread_local platform::Value gLookupResult;  // the last lookup dialog's choice
extern thread_local std::shared_ptr<platform::report::Report> gReport;

} // namespace countwell
