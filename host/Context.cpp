#include "host/Context.h"

namespace countwell {

thread_local QPointer<QObject> gConnection;
thread_local QString gUserID;
thread_local std::shared_ptr<platform::forms::Shell> gShell;
thread_local QString gAccessCode;
thread_local QString gServerDate;
thread_local platform::Value gLookupResult;
thread_local std::shared_ptr<platform::report::Report> gReport;

} // namespace countwell
