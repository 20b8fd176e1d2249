/*
 * Keeps at most one override cursor of its own on QApplication's stack, with a single flag shared
 * by the setters, current() and the scoped Busy.
 */
#include "platform/forms/MousePointer.h"

#include <QApplication>
#include <QCursor>

namespace platform::forms {

namespace {
// Whether the override cursor we pushed is on QApplication's stack.
bool g_pushed = false;
} // namespace

void MousePointer::setHourglass() {
    if (g_pushed) return;
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    g_pushed = true;
}

void MousePointer::setDefault() {
    if (!g_pushed) return;
    QApplication::restoreOverrideCursor();
    g_pushed = false;
}

MousePointer::Shape MousePointer::current() {
    return g_pushed ? Shape::Hourglass : Shape::Default;
}

MousePointer::Busy::Busy() : m_before(current()) {
    setHourglass();
}

MousePointer::Busy::~Busy() {
    // A nested Busy found the hourglass already set and leaves it for the outer one to remove.
    if (m_before == Shape::Default) setDefault();
}

} // namespace platform::forms
