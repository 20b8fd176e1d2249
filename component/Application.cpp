#include "component/Application.h"

#include "platform/com/Result.h"
#include "platform/forms/DisplayProbe.h"
#include "platform/value/Error.h"

#include <QApplication>
#include <QPointer>
#include <QThread>

#include <unistd.h>

namespace countwell::application {

namespace {

// Becomes null by itself when the object is destroyed elsewhere, so release() cannot delete it
// twice.
QPointer<QApplication> made;

// The source stays empty so that clsInventory can fill in its own name.
platform::Error failure(const QString& description) {
    return platform::Error(platform::com::E_FAIL, QString(), description);
}

} // namespace

void requireWindowThread(const QString& method) {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        // Qt's windows answer only on their own thread; elsewhere the call would hang.
        if (QThread::currentThread() != app->thread())
            throw failure(QStringLiteral("%1 was called on a thread that does not run the "
                                         "host's windows: call it on the application "
                                         "object's thread")
                              .arg(method));
        return;
    }
    if (gettid() != getpid())
        throw failure(QStringLiteral("%1 was called on a thread other than the process's "
                                     "first one: with no application object yet, the window "
                                     "can only be made there")
                          .arg(method));
}

void ensure() {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        if (!qobject_cast<QApplication*>(app))
            throw failure(QStringLiteral("The host's application object cannot show "
                                         "windows (it is not a QApplication)"));
        return;
    }
    // Qt ends the process, rather than failing, when it cannot open its display. The
    // probe's connection stays open until Qt holds its own.
    const platform::forms::DisplayProbe probe;
    if (!probe.problem().isEmpty()) throw failure(probe.problem());
    static int argc = 1;
    static char name[] = "Countwell";
    static char* argv[] = {name, nullptr};
    made = new QApplication(argc, argv);
}

bool madeHere() {
    return !made.isNull();
}

void release() {
    delete made.data();
}

} // namespace countwell::application
