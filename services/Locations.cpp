/*
 * Resolves location names to codes and decides whether the current user may use them.
 * ValidateLocation looks the name up first, then, if asked, passes the code found to
 * UserMayUseLocation. Both helpers query the host's connection and let errors through;
 * ValidateLocation turns them into a message and false.
 */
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

std::optional<QString> LocationCodeByName(const QString& locationName) {
    platform::db::RecordSet rs = HostConnection::SQLConnection().query(
        QStringLiteral(
            "SELECT * FROM {Inventory.tbInvLocation} WHERE {name(Location)} = {name(?)}"),
        {locationName});
    if (rs.eof()) return std::nullopt;
    // A null LocationID gives empty text, which still counts as found; only a missing row gives
    // nullopt.
    return NullToDefault(rs.field("LocationID"), QString()).toText();
}

bool ValidateLocation(const QString& locationName, QString& locationCode, bool checkAccess) {
    try {
        const std::optional<QString> code = LocationCodeByName(locationName);
        if (!code) {
            // An unknown name fails without a message, unlike a refused access.
            locationCode.clear();
            return false;
        }
        if (checkAccess && !UserMayUseLocation(*code)) {
            locationCode.clear();
            MessageBox::show(
                QStringLiteral("You are not assigned to location %1.").arg(locationName),
                MessageBox::OK, MessageBox::Exclamation);
            return false;
        }
        locationCode = *code;
        return true;
    } catch (const std::exception& e) {
        // After an error locationCode keeps the caller's value, so the return value must be
        // checked before using it.
        MessageBox::show(platform::describe(e), MessageBox::OK, MessageBox::NoIcon);
        return false;
    }
}

} // namespace countwell::modMain
