#pragma once

#include "apps/countwell-count/CountOptions.h"

#include <memory>

class HostConnectionObject;

// The database the options name, handed to the library as a host hands it over: the host
// connection object set as gConnection, with the user and the user's access code. Lives as
// long as the command runs.
class CountSession {
public:
    // platform::Error with a printable description when the database cannot be opened or
    // the user is unknown. `user` may be empty (the sheet needs no user).
    CountSession(const CountOptions& options, const QString& user);
    ~CountSession();

    HostConnectionObject& host() { return *m_host; }

private:
    std::unique_ptr<HostConnectionObject> m_host;
};
