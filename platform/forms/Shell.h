#pragma once

#include <QString>

namespace platform::forms {

// The shell object's one keystroke. SendKeys("{Tab}") moves the focus to the next control of
// the active window's tab order, through the validation of the control it leaves
// (Validation). The move is posted: the key being handled when SendKeys is called reaches its
// control first (Enter still starts a new line in a text box), then the focus moves. This works
// for every kind of control, also those that take a Tab key as text or as a move inside them.
// Any other keys fail with Error::InvalidProcedureCall.
class Shell {
public:
    void SendKeys(const QString& keys);
};

} // namespace platform::forms
