/*
 * Answers each reading from one stored moment while it is set; otherwise the server's time comes
 * from a query and the workstation's from the local clock.
 */
#include "services/Clock.h"

#include "host/HostConnection.h"
#include "platform/db/Connection.h"

namespace countwell::Clock {

namespace {
std::optional<platform::DateTime> g_setForTests;
}

platform::DateTime serverNow() {
    if (g_setForTests) return *g_setForTests;
    try {
        auto& connection = HostConnection::SQLConnection();
        platform::db::RecordSet rs = connection.query(connection.dialect().serverDateStatement());
        // eof and bof together mean no rows: the call then leaves the try block without an
        // exception and reaches the local date too.
        if (!(rs.eof() && rs.bof())) return rs.field("CurDate").toDate().roundedToSecond();
    } catch (const std::exception&) {
        // The local date below is the documented answer to any failure.
    }
    return platform::DateTime::today();
}

platform::DateTime workstationNow() {
    return g_setForTests ? *g_setForTests : platform::DateTime::now();
}

platform::DateTime workstationToday() {
    return workstationNow().datePart();
}

void setForTests(std::optional<platform::DateTime> moment) {
    g_setForTests = moment;
}

} // namespace countwell::Clock
