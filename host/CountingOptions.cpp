/*
 * Reads two optional rules from the host object in this thread's gConnection, starting from
 * defaults that leave both off. A value that is present but unusable ends in refuse(), whose error
 * names the member, so the caller gets either complete options or an exception.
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
    QObject* host = gConnection.data();
    // Without a host object hasMember() is false, so the defaults apply and no error is raised.
    return HostConnection::hasMember(host, name) ? HostConnection::member(host, name) : Value();
}

[[noreturn]] void refuse(const char* name, const Value& value, const char* wanted) {
    throw Error(Error::TypeMismatch, QString(),
                QStringLiteral("The host connection object's member %1 must be %2, not \"%3\"")
                    .arg(QLatin1String(name), QLatin1String(wanted), value.toText()));
}

} // namespace

CountingOptions CountingOptions::fromHost() {
    CountingOptions options;
    const Value blind = optionalMember("blindcount");
    if (!blind.isEmpty() && !blind.isNull()) {
        try {
            options.blindCount = blind.toBool();
        } catch (const Error&) {
            // Replaces the conversion's own error, which would not say which member was wrong.
            refuse("blindcount", blind, "true or false");
        }
    }
    const Value percent = optionalMember("varianceconfirm");
    if (!percent.isEmpty() && !percent.isNull()) {
        if (!platform::isNumeric(percent)) refuse("varianceconfirm", percent, "a percentage");
        options.varianceConfirm = percent.toDouble();
        // NaN compares false with 0, so the sign test alone would let it through, and infinity
        // too. 0 is accepted and -5 refused.
        if (!std::isfinite(options.varianceConfirm) || options.varianceConfirm < 0)
            refuse("varianceconfirm", percent, "a percentage of 0 or more");
    }
    return options;
}

} // namespace countwell
