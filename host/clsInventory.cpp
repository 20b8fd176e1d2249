#include "host/clsInventory.h"

#include "adjust/frmAdjustCount.h"
#include "host/Context.h"
#include "host/HostConnection.h"
#include "platform/forms/Shell.h"

namespace countwell {

clsInventory::clsInventory(QObject* parent) : QObject(parent) {}

void clsInventory::setConnection(QObject* con) {
    gConnection = con;
    // Only a host that says so grants every location; the rest are checked against
    // the user's assignments.
    gAccessCode = HostConnection::hasMember(con, "accesscode")
                      ? HostConnection::member(con, "accesscode").toText()
                      : QString();
    gUserID = HostConnection::member(con, "employeecode").toText();
    gShell = std::make_shared<platform::forms::Shell>();
}

void clsInventory::Adjust() {
    frmAdjustCount::instance().ShowModal();
}

} // namespace countwell
