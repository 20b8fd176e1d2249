#include "platform/forms/Focus.h"

#include <QApplication>
#include <QWidget>

namespace platform::forms::detail {

namespace {

// focusNextPrevChild is protected; a pointer to it taken through a class that republishes it
// calls the real, virtual member on any widget.
struct FocusAccess : QWidget {
    using QWidget::focusNextPrevChild;
};

} // namespace

QWidget* focusFor(const QWidget* w) {
    if (QWidget* f = QApplication::focusWidget()) return f;
    return w ? w->window()->focusWidget() : nullptr;
}

void moveFocusLikeTab(QWidget* window, bool forward) {
    if (!window) return;
    bool (QWidget::*next)(bool) = &FocusAccess::focusNextPrevChild;
    (window->window()->*next)(forward);
}

} // namespace platform::forms::detail
