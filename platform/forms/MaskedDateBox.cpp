#include "platform/forms/MaskedDateBox.h"

#include <QKeyEvent>

namespace platform::forms {

MaskedDateBox::MaskedDateBox(QWidget* parent) : QLineEdit(parent) {
    setInputMask(QStringLiteral("99/99/9999; "));
}

void MaskedDateBox::keyPressEvent(QKeyEvent* event) {
    // A masked line edit drops the selection before it refuses a character the mask does
    // not take, so a stray letter would erase the whole date.
    const QString text = event->text();
    const bool printable = !text.isEmpty() && text.at(0).isPrint();
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (printable && !command) {
        for (QChar c : text) {
            if (c < u'0' || c > u'9') {
                event->accept();
                return;
            }
        }
    }
    QLineEdit::keyPressEvent(event);
}

void MaskedDateBox::selectAllText() {
    setSelection(Text().size(), -Text().size());
}

} // namespace platform::forms
