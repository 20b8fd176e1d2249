#include "component/clsInventory.h"

#include "adjust/frmAdjustCount.h"
#include "component/Application.h"
#include "component/Lifetime.h"
#include "host/Context.h"
#include "host/HostConnection.h"
#include "platform/com/Errors.h"
#include "platform/com/Guard.h"
#include "platform/com/Result.h"
#include "platform/forms/Shell.h"
#include "platform/value/Error.h"

namespace countwell {

namespace {

platform::Error fromThisClass(const platform::Error& e) {
    return platform::Error(e.number(), QString::fromLatin1(clsInventory::kProgId), e.description());
}

// The body of an exposed method: an error that names no source is the class's own.
template <typename Body> void exposed(Body&& body) {
    platform::com::guarded([&] {
        try {
            body();
        } catch (const platform::Error& e) {
            if (!e.source().isEmpty()) throw;
            throw fromThisClass(e);
        } catch (const std::exception& e) {
            throw fromThisClass(platform::com::unexpectedError(e.what()));
        }
    });
}

} // namespace

clsInventory::clsInventory(QObject* parent) : QObject(parent) {}

void clsInventory::setConnection(QObject* con) {
    exposed([&] {
        gConnection = con;
        // Only a host that says so grants every location; the rest are checked against
        // the user's assignments.
        gAccessCode = HostConnection::hasMember(con, "accesscode")
                          ? HostConnection::member(con, "accesscode").toText()
                          : QString();
        gUserID = HostConnection::member(con, "employeecode").toText();
        gShell = std::make_shared<platform::forms::Shell>();
        holdContext();
    });
}

void clsInventory::Adjust() {
    exposed([] {
        application::requireWindowThread();
        // A second showing would run the opening again on the visible window.
        if (lifetime::Showing::active())
            throw platform::Error(platform::com::E_FAIL, QString(),
                                  QStringLiteral("Adjust is already showing \"Adjust Physical "
                                                 "Count\": it can be called again once that "
                                                 "window has closed"));
        application::ensure();
        const lifetime::Showing showing;
        frmAdjustCount::instance().ShowModal();
    });
}

} // namespace countwell
