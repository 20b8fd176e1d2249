/*
 * Both functions send one activity line to the same stored procedure, under gUserID as it stands
 * at the call; they differ only in when the line is sent.
 */
#include "services/modMain.h"

#include "host/Context.h"
#include "host/HostConnection.h"
#include "platform/db/Connection.h"

namespace countwell::modMain {

namespace {

const QString kDatabase = QStringLiteral("Inventory");
const QString kProcedure = QStringLiteral("sp_Inv_SaveUserLog");

// The procedure takes these by position: user, application, activity.
platform::db::Parameters logLine(const QString& activity) {
    return {gUserID, QStringLiteral("Inventory"), activity};
}

} // namespace

void SaveUserLog(const QString& activity) {
    HostConnection::SQLConnection().callProcedure(kDatabase, kProcedure, logLine(activity));
}

void SaveUserLogLater(const QString& activity) {
    HostConnection::SQLConnection().callProcedureLater(kDatabase, kProcedure, logLine(activity));
}

} // namespace countwell::modMain
