#include "component/Lifetime.h"

#include "component/Application.h"
#include "host/Context.h"
#include "platform/forms/ApplicationScope.h"

#include <QCoreApplication>
#include <QThread>

namespace countwell::lifetime {

namespace {

bool showing = false;
QString showingCaption;
bool releaseWaiting = false;

bool onWindowThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

} // namespace

int held() {
    return platform::forms::ApplicationScope::count() + contextsHeld() +
           (application::madeHere() ? 1 : 0);
}

void release() {
    // Widgets may only be touched on their own thread; elsewhere they stay, and the
    // component says it cannot be unloaded.
    if (!onWindowThread()) {
        releaseContext();
        return;
    }
    // The open window still logs its closing through the context.
    if (showing) {
        releaseWaiting = true;
        return;
    }
    releaseContext();
    platform::forms::ApplicationScope::releaseAll();
    application::release();
}

Showing::Showing(const QString& caption) {
    showing = true;
    showingCaption = caption;
}

Showing::~Showing() {
    showing = false;
    showingCaption.clear();
    if (releaseWaiting) {
        releaseWaiting = false;
        release();
    }
}

bool Showing::active() {
    return showing;
}

QString Showing::caption() {
    return showing ? showingCaption : QString();
}

} // namespace countwell::lifetime
