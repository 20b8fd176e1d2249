#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

// What a screen reader says of a control beyond its caption, and how a required field looks.
namespace platform::forms {

// The red of a required field's caption: 6.2:1 on the usual window grey (#ECECEC), where a
// pure red is 3.4:1 and hard to read for many.
QColor requiredCaptionColor();

// A control's accessible description is made of parts kept apart, so that one of them changes
// without the others; the parts are said in this order.
enum class DescriptionPart {
    Problem, // what is wrong with the field now ("Unknown location")
    Figures, // the figures the clerk would read beside it
    Required,
};

// Sets one part (empty text removes it) and the description made of them.
void setDescriptionPart(QWidget* control, DescriptionPart part, const QString& text);

// Draws the caption in the required red and says of its buddy that it is required.
void markRequired(QLabel* caption);

// A caption's text as spoken: without the access key's ampersand.
QString spokenCaption(const QLabel* caption);

// Names the text box inside each editable combo of the window after the combo's caption
// (its buddy label), which a screen reader otherwise reads as an unnamed text.
void nameComboEditors(QWidget* window);

} // namespace platform::forms
