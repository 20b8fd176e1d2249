#pragma once

#include "platform/value/Error.h"

#include <QString>

namespace platform::report {

// Numbers of the engine's own failures. Where a classic number fits (file not found,
// type mismatch, path/file access) it is used instead, so callers can compare either.
namespace errors {
constexpr int32_t FileNotFound = Error::FileNotFound;
constexpr int32_t TypeMismatch = Error::TypeMismatch;
constexpr int32_t FileAccess = 75; // "Path/File access error"
constexpr int32_t ObjectNotSet = Error::ObjectNotSet;
constexpr int32_t InvalidReportFile = Error::ObjectErrorBase + 0x1001;
constexpr int32_t InvalidLocation = Error::ObjectErrorBase + 0x1002;
constexpr int32_t MissingParameterValue = Error::ObjectErrorBase + 0x1003;
constexpr int32_t NoLogOn = Error::ObjectErrorBase + 0x1004;
constexpr int32_t DataError = Error::ObjectErrorBase + 0x1005;
constexpr int32_t InvalidExportOptions = Error::ObjectErrorBase + 0x1006;
constexpr int32_t TooManyRows = Error::ObjectErrorBase + 0x1007;
} // namespace errors

// Every error the engine raises names itself as its source.
inline Error reportError(int32_t number, const QString& description) {
    return Error(number, QStringLiteral("ReportEngine"), description);
}

} // namespace platform::report
