/*
 * Builds the counting options from the host connection object of the calling thread. Each rule
 * starts switched off and changes only when its member holds a value. A member that makes no sense
 * throws, so the caller never receives half-read options.
 */
#include "host/CountingOptions.h"

#include "host/Context.h"
#include "host/HostConnection.h"
#include "platform/value/Conversions.h"
#include "platform/value/Error.h"

#include <cmath>

namespace countwell {

namespace {

using platform::Error;
using platform::Value;

// Absent, empty and null all leave the rule off.
Value optionalMember(const char* name) {
    return HostConnection::optionalMember(gConnection.data(), name);
}

// The attribute holds because refuseMember() does nothing but throw; the checks below rely on not
// coming back from here.
[[noreturn]] void refuse(const char* name, const Value& value, const char* wanted) {
    HostConnection::refuseMember(name, value, wanted);
}

} // namespace

CountingOptions CountingOptions::fromHost() {
    CountingOptions options;
    const Value blind = optionalMember("blindcount");
    if (!blind.isEmpty() && !blind.isNull()) {
        try {
            options.blindCount = blind.toBool();
        } catch (const Error&) {
            refuse("blindcount", blind, "true or false");
        }
    }
    const Value percent = optionalMember("varianceconfirm");
    if (!percent.isEmpty() && !percent.isNull()) {
        if (!platform::isNumeric(percent)) refuse("varianceconfirm", percent, "a percentage");
        options.varianceConfirm = percent.toDouble();
        // Infinity would pass the test for negative numbers, and so would NaN, hence isfinite(). 0
        // is accepted and leaves the question off.
        if (!std::isfinite(options.varianceConfirm) || options.varianceConfirm < 0)
            refuse("varianceconfirm", percent, "a percentage of 0 or more");
    }
    return options;
}

} // namespace countwell
