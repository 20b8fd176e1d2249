#include "services/modMain.h"

#include "host/HostConnection.h"
#include "platform/db/Connection.h"

namespace countwell::modMain {

QString GetItemIDByBarcode(const QString& code) {
    if (code.isEmpty()) return code;
    platform::db::RecordSet rs = HostConnection::SQLConnection().query(
        QStringLiteral(
            "SELECT ItemID FROM {Inventory.tbInvMaster} WHERE {name(Barcode)} = {name(?)}"),
        {code});
    // One row is enough to answer; a barcode shared by several items takes the first.
    if (!rs.hasAtLeast(1)) return code;
    return NullToDefault(rs.field("ItemID"), QString()).toText();
}

platform::Value NullToDefault(const platform::Value& value, const platform::Value& fallback) {
    return platform::nullTo(value, fallback);
}

} // namespace countwell::modMain
