/*
 * Records user activity through one stored procedure, at once or deferred. SaveUserLog and
 * SaveUserLogLater pass the same logLine parameters to the connection's two kinds of call, and
 * SaveWindowLog goes through SaveUserLog unless the connection is read-only.
 */
#include "services/modMain.h"

#include "host/Context.h"
#include "host/HostConnection.h"
#include "platform/db/Connection.h"
#include "platform/forms/MessageBox.h"

namespace countwell::modMain {

namespace {

const QString kDatabase = QStringLiteral("Inventory");
const QString kProcedure = QStringLiteral("sp_Inv_SaveUserLog");

// gUserID is read when the line is built, so a deferred line names the user at the time of the
// call, not of the sending.
platform::db::Parameters logLine(const QString& activity) {
    return {gUserID, QStringLiteral("Inventory"), activity};
}

} // namespace

void SaveUserLog(const QString& activity) {
    HostConnection::SQLConnection().callProcedure(kDatabase, kProcedure, logLine(activity));
}

void SaveWindowLog(const QString& activity, bool opening) {
    const platform::db::Connection& c = HostConnection::SQLConnection();
    if (!c.isReadOnly()) {
        SaveUserLog(activity);
        return;
    }
    using platform::forms::MessageBox;
    // On closing, a read-only database is passed over in silence.
    if (opening)
        MessageBox::show(QStringLiteral("The database file '%1' is read-only: products and counts "
                                        "can be looked up and reports printed, but nothing can "
                                        "be saved.")
                             .arg(c.info().target),
                         MessageBox::OK, MessageBox::Exclamation);
}

void SaveUserLogLater(const QString& activity) {
    HostConnection::SQLConnection().callProcedureLater(kDatabase, kProcedure, logLine(activity));
}

} // namespace countwell::modMain
