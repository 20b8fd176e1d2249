/*
 * Requests activation at once and again from the event loop, provided the window is still visible
 * and no window of the application is active.
 */
#include "platform/forms/Activation.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace platform::forms {

void activateAfterDialog(QWidget* window) {
    if (!window) return;
    const auto activate = [w = QPointer<QWidget>(window)] {
        if (!w || !w->isVisible() || QApplication::activeWindow()) return;
        // Not from under a dialog that has opened since.
        const QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == w->window()) w->activateWindow();
    };
    activate();
    // With window as context, the call is dropped if it is destroyed first.
    QTimer::singleShot(0, window, activate);
}

} // namespace platform::forms
