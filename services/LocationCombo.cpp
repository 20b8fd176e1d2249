#include "services/modMain.h"

#include "host/Context.h"
#include "host/HostConnection.h"
#include "platform/db/Connection.h"
#include "platform/forms/DataCombo.h"
#include "platform/forms/MessageBox.h"
#include "platform/value/Error.h"

namespace countwell::modMain {

using platform::forms::MessageBox;

void LoadLocation(platform::forms::DataCombo& combo) {
    try {
        auto& connection = HostConnection::SQLConnection();
        combo.setTag(QString());
        platform::db::RecordSet rs = connection.callProcedure(
            QStringLiteral("Inventory"), QStringLiteral("sp_Inv_UserLocation"), {gUserID});
        // No rows: the list stays as it was.
        if (rs.hasAtLeast(1)) combo.setRowSource(rs, QStringLiteral("Location"));
        // No site supplies a default location, so nothing is preselected.
    } catch (const std::exception& e) {
        MessageBox::show(QStringLiteral("Called from: Sub LoadLocation -") + platform::describe(e),
                         MessageBox::OK, MessageBox::NoIcon);
    }
}

} // namespace countwell::modMain
