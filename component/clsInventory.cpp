#include "component/clsInventory.h"

#include "adjust/frmAdjustCount.h"
#include "component/Application.h"
#include "component/Lifetime.h"
#include "host/ConnectionLink.h"
#include "host/Context.h"
#include "host/HostConnection.h"
#include "platform/com/Errors.h"
#include "platform/com/Guard.h"
#include "platform/com/Result.h"
#include "platform/forms/Shell.h"
#include "platform/value/Error.h"
#include "stocktakewin/frmStockTake.h"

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
        ConnectionLink::applyToHostConnection();
        gShell = std::make_shared<platform::forms::Shell>();
        holdContext();
    });
}

namespace {

// Opens one of the windows: on the window thread only, and not while one is showing, which
// would run the opening again on a visible window.
template <typename Show> void showWindow(const char* method, const char* caption, Show&& show) {
    exposed([&] {
        application::requireWindowThread(QString::fromLatin1(method));
        if (const QString open = lifetime::Showing::caption(); !open.isEmpty())
            throw platform::Error(platform::com::E_FAIL, QString(),
                                  QStringLiteral("%1 is already showing \"%2\": it can be "
                                                 "called again once that window has closed")
                                      .arg(QString::fromLatin1(method), open));
        application::ensure();
        const lifetime::Showing showing(QString::fromLatin1(caption));
        show();
    });
}

} // namespace

void clsInventory::Adjust() {
    showWindow("Adjust", "Adjust Physical Count", [] { frmAdjustCount::instance().ShowModal(); });
}

void clsInventory::StockTake() {
    showWindow("StockTake", "Stock-Take",
               [] { stocktakewin::frmStockTake::instance().ShowModal(); });
}

} // namespace countwell
