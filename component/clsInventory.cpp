#include "component/clsInventory.h"

#include "adjust/frmAdjustCount.h"
#include "host/Context.h"
#include "host/HostConnection.h"
#include "platform/com/Errors.h"
#include "platform/com/Guard.h"
#include "platform/com/Result.h"
#include "platform/forms/Shell.h"
#include "platform/value/Error.h"

#include <QApplication>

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

bool hasDisplay() {
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// A host that is not a Qt program has no application object; the window needs one.
// It is made once and kept for the life of the process, since the host may call again.
void ensureApplication() {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        if (!qobject_cast<QApplication*>(app))
            throw platform::Error(platform::com::E_FAIL, QString(),
                                  QStringLiteral("The host's application object cannot show "
                                                 "windows (it is not a QApplication)"));
        return;
    }
    // Without a display Qt would end the host's process instead of failing the call.
    if (!hasDisplay())
        throw platform::Error(platform::com::E_FAIL, QString(),
                              QStringLiteral("No display to show the window on: set DISPLAY, "
                                             "or run the host under Xvfb (xvfb-run -a ...)"));
    static int argc = 1;
    static char name[] = "Countwell";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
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
    });
}

void clsInventory::Adjust() {
    exposed([] {
        ensureApplication();
        frmAdjustCount::instance().ShowModal();
    });
}

} // namespace countwell
