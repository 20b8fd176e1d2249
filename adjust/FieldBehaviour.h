#pragma once

#include <QPalette>
#include <QString>

class QAbstractSpinBox;
class QDateTimeEdit;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

// How the window's controls behave beyond their settings in the design.
namespace countwell::adjust {

// The form-wide keys: Enter moves on to the next control (the Enter still reaches the
// control), letters become upper case and the apostrophe cannot be typed, also by paste.
// Command buttons are left alone.
void installEntryKeys(QWidget* form);

// Tab and Shift+Tab leave a date-time box like any other control, instead of moving between
// its sections (the arrow keys still do that).
void leaveOnTab(QAbstractSpinBox* box);

// "A" and "P" typed in the AM/PM part set the morning and the afternoon (the box on its own
// shows the letter and then falls back to what it held).
void typeAmPm(QDateTimeEdit* box);

// Entering the box selects its whole text, with the caret at the start.
void selectOnEntry(QLineEdit* box);

// A plain text box that takes at most maxLength characters: typing or pasting past it
// inserts only what still fits.
void limitLength(QPlainTextEdit* box, int maxLength);

// A box at least as wide as the longest text a date-time pattern gives (two-digit months,
// days and hours, either half of the day), so that no digit is cut.
void fitDateTime(QLineEdit* box, const QString& pattern);

// A read-only box drawn with another background, so it does not look like a field to fill.
void showReadOnly(QLineEdit* box, QPalette::ColorRole background, QPalette::ColorRole text);

} // namespace countwell::adjust
