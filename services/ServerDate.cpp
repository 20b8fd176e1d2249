#include "services/modMain.h"

#include "host/Context.h"
#include "host/HostConnection.h"
#include "platform/db/Connection.h"

namespace countwell::modMain {

void GetServerDate() {
    using platform::Value;
    try {
        auto& connection = HostConnection::SQLConnection();
        platform::db::RecordSet rs = connection.query(connection.dialect().serverDateStatement());
        if (!(rs.eof() && rs.bof())) {
            // Through a date, so every engine's column gives the workstation's text form.
            gServerDate = Value(rs.field("CurDate").toDate()).toText();
            return;
        }
    } catch (const std::exception&) {
        // The local date below is the documented answer to any failure.
    }
    gServerDate = Value(platform::DateTime::today()).toText();
}

} // namespace countwell::modMain
