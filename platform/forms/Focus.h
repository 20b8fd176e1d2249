#pragma once

class QWidget;

// Focus helpers shared by the classes of this folder; not for windows.
namespace platform::forms::detail {

// The widget that has the keyboard focus as far as w is concerned: the application's focus
// widget, or, while no window of the application is active (a test may send events to a
// window that is not), the focus widget of w's own window.
QWidget* focusFor(const QWidget* w);

// Moves the focus as Tab (forward) or Shift+Tab would, from the focus widget of window.
// Calls the window's focusNextPrevChild, so a text box that takes Tab as text still lets the
// focus go.
void moveFocusLikeTab(QWidget* window, bool forward);

} // namespace platform::forms::detail
