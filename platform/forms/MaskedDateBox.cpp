#include "platform/forms/MaskedDateBox.h"

namespace platform::forms {

MaskedDateBox::MaskedDateBox(QWidget* parent) : QLineEdit(parent) {
    setInputMask(QStringLiteral("99/99/9999; "));
}

void MaskedDateBox::selectAllText() {
    setSelection(Text().size(), -Text().size());
}

} // namespace platform::forms
