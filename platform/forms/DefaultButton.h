#pragma once

class QPushButton;
class QWidget;

namespace platform::forms {

// Which button Enter clicks in a dialog. Qt makes a dialog's first auto-default button its
// default when the dialog shows and brings it back whenever another auto-default button loses
// the focus; Enter in a line edit then clicks it, past every validation. In a managed window
// that never happens: a button is the default only while it has the focus itself (and is
// auto-default), or while the control it was tied to with whileFocused() has the focus.
class DefaultButton {
public:
    // While control (or a widget inside it) has the focus, button is the default: Enter clicks
    // it. Otherwise it is not. Manages the control's window.
    static void whileFocused(QWidget* control, QPushButton* button);

    // Manages form's window without tying any button to a control: Enter clicks only a focused
    // auto-default button. For forms where Enter means "next field".
    static void manage(QWidget* form);
};

} // namespace platform::forms
