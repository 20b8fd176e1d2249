#pragma once

class QWidget;

namespace platform::forms {

// Gives the activation back to window after a dialog or a window of its has closed. Without a
// window manager nothing else does, and a window that is not active runs no access keys: Alt+letter
// then reaches the focused text box as the letter. Asked in the same turn of the event loop
// that hid the dialog, X drops the request, so it is asked once that turn is over.
void activateAfterDialog(QWidget* window);

} // namespace platform::forms
