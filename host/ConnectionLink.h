#pragma once

#include <QObject>
#include <optional>

namespace countwell {

// The optional members of the host connection object that say how the server connections
// wait and where they go. A host that has neither keeps the connection as it opened it.
struct ConnectionLink {
    // answertimeout: seconds a statement waits for the server's answer before the link is
    // taken for dead (a whole number, 0 for no limit); none: as the connection has it.
    std::optional<int> answerTimeoutSeconds;
    // behindpooler: a pooler in transaction mode stands in front of the server where the
    // connection cannot see it by itself.
    bool behindPooler = false;

    // Read from `host`. A member that makes no sense (no whole number, below 0, neither true
    // nor false) is an Error::TypeMismatch that names it.
    static ConnectionLink fromHost(QObject* host);
    // Gives gConnection's SQLConnection what its members say; nothing when it has neither.
    static void applyToHostConnection();
};

} // namespace countwell
