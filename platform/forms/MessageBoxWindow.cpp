#include "platform/forms/MessageBoxWindow.h"

#include "platform/forms/Activation.h"

#include "platform/forms/FocusRing.h"
#include "platform/forms/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace platform::forms {

namespace {

QMessageBox::StandardButtons standardButtons(MessageBox::Buttons b) {
    switch (b) {
    case MessageBox::OK:
        return QMessageBox::Ok;
    case MessageBox::OKCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageBox::AbortRetryIgnore:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case MessageBox::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MessageBox::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MessageBox::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

// The buttons of each set in the order they appear; the first is the default unless the
// caller names another.
QList<QMessageBox::StandardButton> orderedButtons(MessageBox::Buttons b) {
    switch (b) {
    case MessageBox::OK:
        return {QMessageBox::Ok};
    case MessageBox::OKCancel:
        return {QMessageBox::Ok, QMessageBox::Cancel};
    case MessageBox::AbortRetryIgnore:
        return {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore};
    case MessageBox::YesNoCancel:
        return {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
    case MessageBox::YesNo:
        return {QMessageBox::Yes, QMessageBox::No};
    case MessageBox::RetryCancel:
        return {QMessageBox::Retry, QMessageBox::Cancel};
    }
    return {QMessageBox::Ok};
}

QMessageBox::StandardButton defaultButtonOf(const MessageBox::Shown& s) {
    const QList<QMessageBox::StandardButton> order = orderedButtons(s.buttons);
    const int which = int(s.defaultButton);
    return which < order.size() ? order[which] : order.first();
}

QMessageBox::Icon standardIcon(MessageBox::Icon i) {
    switch (i) {
    case MessageBox::NoIcon:
        return QMessageBox::NoIcon;
    case MessageBox::Critical:
        return QMessageBox::Critical;
    case MessageBox::Question:
        return QMessageBox::Question;
    case MessageBox::Exclamation:
        return QMessageBox::Warning;
    case MessageBox::Information:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

MessageBox::Result resultOf(int button, MessageBox::Buttons set) {
    switch (button) {
    case QMessageBox::Ok:
        return MessageBox::Result::OK;
    case QMessageBox::Cancel:
        return MessageBox::Result::Cancel;
    case QMessageBox::Abort:
        return MessageBox::Result::Abort;
    case QMessageBox::Retry:
        return MessageBox::Result::Retry;
    case QMessageBox::Ignore:
        return MessageBox::Result::Ignore;
    case QMessageBox::Yes:
        return MessageBox::Result::Yes;
    case QMessageBox::No:
        return MessageBox::Result::No;
    }
    // Closed without a button (only where the set has no escape button): the safe answer.
    switch (set) {
    case MessageBox::OK:
        return MessageBox::Result::OK;
    case MessageBox::YesNo:
        return MessageBox::Result::No;
    case MessageBox::AbortRetryIgnore:
        return MessageBox::Result::Abort;
    default:
        return MessageBox::Result::Cancel;
    }
}

MessageBox::Result runRealBox(const MessageBox::Shown& s) {
    // Right after another box closed, the activation may not be back yet: the modal window
    // the clerk works in still owns the next box, so it is centred on it and stays above it.
    QPointer<QWidget> owner = QApplication::activeWindow();
    if (!owner) owner = QApplication::activeModalWidget();
    QMessageBox box(standardIcon(s.icon), s.title, s.prompt, standardButtons(s.buttons), owner);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setDefaultButton(defaultButtonOf(s));
    // Which answer Enter gives must be seen, not only the default button's faint frame.
    FocusRing::install(&box);
    const int clicked = box.exec();
    activateAfterDialog(owner);
    return resultOf(clicked, s.buttons);
}

} // namespace

void showMessageBoxesAsWindows() {
    MessageBox::setPresenter(runRealBox);
}

} // namespace platform::forms
