/*
 * Takes the host's wishes for the server link and passes them to its database connection.
 * fromHost() only reads and checks, so a member that makes no sense throws before
 * applyToHostConnection() has changed anything.
 */
#include "host/ConnectionLink.h"

#include "host/Context.h"
#include "host/HostConnection.h"
#include "platform/db/Connection.h"
#include "platform/value/Conversions.h"
#include "platform/value/Error.h"

#include <cmath>
#include <limits>

namespace countwell {

using platform::Error;
using platform::Value;

ConnectionLink ConnectionLink::fromHost(QObject* host) {
    ConnectionLink link;
    const Value seconds = HostConnection::optionalMember(host, "answertimeout");
    if (!seconds.isEmpty() && !seconds.isNull()) {
        // Text that is no number becomes -1, so the test below refuses it too; !(d >= 0) also
        // catches NaN. The upper bound keeps int(d) defined. 30 passes, 2.5 does not.
        const double d = platform::isNumeric(seconds) ? seconds.toDouble() : -1;
        if (!(d >= 0) || d != std::floor(d) || d > std::numeric_limits<int>::max())
            HostConnection::refuseMember("answertimeout", seconds,
                                         "a whole number of seconds, 0 or more");
        link.answerTimeoutSeconds = int(d);
    }
    const Value pooler = HostConnection::optionalMember(host, "behindpooler");
    if (!pooler.isEmpty() && !pooler.isNull()) {
        try {
            link.behindPooler = pooler.toBool();
        } catch (const Error&) {
            HostConnection::refuseMember("behindpooler", pooler, "true or false");
        }
    }
    return link;
}

void ConnectionLink::applyToHostConnection() {
    const ConnectionLink link = fromHost(gConnection.data());
    // A timeout of 0 still counts as given, since the optional then holds a value.
    if (!link.answerTimeoutSeconds && !link.behindPooler) return;
    platform::db::Connection& c = HostConnection::SQLConnection();
    c.setLink(link.answerTimeoutSeconds.value_or(c.info().answerTimeoutSeconds), link.behindPooler);
}

} // namespace countwell
