#include "apps/countwell-host/DemoTitle.h"

#include <QEvent>
#include <QWidget>

DemoTitle::DemoTitle(QObject* parent) : QObject(parent) {}

QString DemoTitle::suffix() {
    return QStringLiteral(" (demo data)");
}

bool DemoTitle::eventFilter(QObject* watched, QEvent* event) {
    // The show event comes before the window is mapped, so the title is right at once.
    if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("frmAdjustCount")) {
        auto* window = qobject_cast<QWidget*>(watched);
        if (window && window->isWindow() && !window->windowTitle().endsWith(suffix()))
            window->setWindowTitle(window->windowTitle() + suffix());
    }
    return QObject::eventFilter(watched, event);
}
