#include "services/modMain.h"

#include "host/Context.h"
#include "host/HostConnection.h"
#include "platform/db/Connection.h"

namespace countwell::modMain {

void SaveUserLog(const QString& activity) {
    HostConnection::SQLConnection().callProcedure(QStringLiteral("Inventory"),
                                                  QStringLiteral("sp_Inv_SaveUserLog"),
                                                  {gUserID, QStringLiteral("Inventory"), activity});
}

} // namespace countwell::modMain
