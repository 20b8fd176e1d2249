#include "services/modMain.h"

#include "host/Context.h"
#include "host/HostConnection.h"
#include "platform/db/Connection.h"
#include "platform/forms/MessageBox.h"
#include "platform/value/Error.h"

namespace countwell::modMain {

namespace {

using platform::forms::MessageBox;

} // namespace

bool UserMayUseLocation(const QString& locationCode) {
    if (gAccessCode == QLatin1String("A")) return true;
    platform::db::RecordSet rs = HostConnection::SQLConnection().callProcedure(
        QStringLiteral("Inventory"), QStringLiteral("sp_Inv_UserLocation"), {gUserID});
    for (; !rs.eof(); rs.moveNext()) {
        if (NullToDefault(rs.field("LocationID"), QString()).toText() == locationCode) return true;
    }
    return false;
}

bool ValidateLocation(const QString& locationName, QString& locationCode, bool checkAccess) {
    try {
        auto& connection = HostConnection::SQLConnection();
        platform::db::RecordSet rs = connection.query(
            QStringLiteral(
                "SELECT * FROM {Inventory.tbInvLocation} WHERE {name(Location)} = {name(?)}"),
            {locationName});
        if (rs.eof()) {
            locationCode.clear();
            return false;
        }
        const QString code = NullToDefault(rs.field("LocationID"), QString()).toText();
        rs.close();
        if (checkAccess && !UserMayUseLocation(code)) {
            locationCode.clear();
            MessageBox::show(
                QStringLiteral("You are not assigned to location %1.").arg(locationName),
                MessageBox::OK, MessageBox::Exclamation);
            return false;
        }
        locationCode = code;
        return true;
    } catch (const std::exception& e) {
        MessageBox::show(platform::describe(e), MessageBox::OK, MessageBox::NoIcon);
        return false;
    }
}

} // namespace countwell::modMain
