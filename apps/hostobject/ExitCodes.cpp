#include "apps/hostobject/ExitCodes.h"

#include "platform/value/Error.h"

namespace exitcode {

namespace {

// The report engine's numbers for a file it cannot read or write, a logon the server
// refuses and a statement that fails.
constexpr int32_t FileAccess = 75;
constexpr int32_t ReportLogOn = platform::Error::ObjectErrorBase + 0x1004;
constexpr int32_t ReportData = platform::Error::ObjectErrorBase + 0x1005;

} // namespace

int forFailure(const std::exception& e) {
    const auto* error = dynamic_cast<const platform::Error*>(&e);
    if (!error) return Failure;
    switch (error->number()) {
    case platform::Error::DatabaseError:
    case platform::Error::LockTimeout:
    case platform::Error::FileNotFound:
    case platform::Error::PathNotFound:
    case FileAccess:
    case ReportLogOn:
    case ReportData:
        return Failure;
    default:
        return Refused;
    }
}

} // namespace exitcode
