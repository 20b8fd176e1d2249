#pragma once

#include <QLineEdit>

namespace platform::forms {

// A date box with the mask "99/99/9999" and a blank as the prompt character. Read it with
// Text(): the text as shown, blanks included, so an empty box reads "  /  /    " and a
// half-typed one "12/3 /    ". QLineEdit::text() drops the blanks ("//", "12/3/") and is not
// what the box holds. setText() fills the mask from the left: "  /  /    " or "" clear it,
// "12/31/2024" and "12312024" both read "12/31/2024".
//
// Only digits, editing and moving keys change the text: any other character typed (a letter,
// a blank, an Alt combination that is no shortcut) changes nothing, not even a selection.
class MaskedDateBox : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE setText)
public:
    static constexpr const char* kEmptyText = "  /  /    ";

    explicit MaskedDateBox(QWidget* parent = nullptr);

    QString Text() const { return displayText(); }
    bool isBlank() const { return Text() == QLatin1String(kEmptyText); }

    // Selects the whole text with the caret at the start, so typing replaces it.
    void selectAllText();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace platform::forms
