#pragma once

#include <functional>

class QWidget;

namespace platform::forms {

// The validation event: a check that runs when the focus is about to leave a control for
// another control of the same window, and that can cancel leaving. A check that returns false
// keeps the focus where it is, and what would have moved it does not happen: the Tab key, the
// click on another control (a button's clicked() is never emitted), the access key of a
// button or label, and the Tab the shell sends (Shell::SendKeys).
//
//   Validation::attach(ui->txtManualCount, [this] { return checkManualCount(); });
//
// The check does not run when the window merely loses activation (another window, a message
// box) nor when code moves the focus with setFocus(). While a check runs, no other check does,
// so a check may show message boxes. A check that throws counts as false.
//
// A button's access key (Alt+letter) that passes the check also moves the focus to the button,
// as a click would, before the button acts.
class Validation {
public:
    using Check = std::function<bool()>;

    // One check per control; attaching again replaces it. The check is dropped with the control.
    static void attach(QWidget* control, Check check);
    static void detach(QWidget* control);

    // Runs the check of the control that holds the focus, as leaving it would.
    // true when the focus may go (also when that control has no check).
    static bool check();

    // Moves the focus on as Tab would (back as Shift+Tab with forward false), through the
    // check. false when the check kept the focus or nothing has the focus.
    static bool focusNext(bool forward = true);

    // Whether a check is running now.
    static bool isChecking();

    // While a check runs: where the focus is leaving for, when a click or an access key
    // decides it (the button that would act, or the control clicked); null for Tab and for
    // moves by code. A check may hold back a command that must not run yet.
    static QWidget* leavingFor();

    // A control that causes no validation (a button that must always work, such as one that
    // closes the window): clicking it or pressing its access key leaves the control that has
    // the focus without running its check. Controls cause validation unless told otherwise.
    static void setCausesValidation(QWidget* control, bool causes);
    static bool causesValidation(const QWidget* control);
};

} // namespace platform::forms
