#pragma once

#include "platform/value/Error.h"

#include <optional>

namespace platform::com {

// The current thread's error info: what the last call into a component raised. A
// component's exposed methods store it (see guarded()), and the host's call by name
// takes it and raises it again, so that no exception unwinds through Qt's meta-call.
void setErrorInfo(const Error& error);
std::optional<Error> takeErrorInfo();
void clearErrorInfo();

} // namespace platform::com
