#pragma once

#include "platform/value/DateTime.h"
#include "platform/value/Value.h"

#include <QString>
#include <optional>

// The rules behind the window's fields, apart from the widgets.
namespace countwell::counting {

// The text without its leading and trailing space characters.
QString trimBlanks(const QString& text);
// The text without its leading space characters.
QString trimLeadingBlanks(const QString& text);

// The manual count after its check: no value when the text is no number by the
// workstation's rules, read in full (empty text is none, "1,000" is a thousand where the
// comma groups digits) or lies past the number range; "0" when it is below 0; otherwise the
// nearest whole number.
std::optional<QString> checkedManualCount(const QString& text);

// A count as long as a code: 7 or more digits before the decimal separator, as typed or in
// its value. No quantity counted on a shelf is that large; a scanned barcode is.
bool hasCodeLength(const QString& count);

// The counted quantity a posting stores: the number in the text, 0 when it is none.
double countedQuantity(const QString& text);

// The expiry a posting stores: null for the empty mask or a text that is no date in the
// box's order (mm/dd/yyyy), otherwise the date without a time.
platform::Value expiryValue(const QString& maskText);

// Whether the expiration box holds what a posting may store: the empty mask (no expiry) or a
// real date in the box's order.
bool isAcceptedExpiry(const QString& maskText);

// Whether a count dated countDate lies on a later day than today. Any time of today passes.
bool isAfterToday(platform::DateTime countDate, platform::DateTime today);

// A justification that says nothing: blanks and line breaks only.
bool isBlankJustification(const QString& text);

// The figures a product check shows, as text.
QString onHandText(double onHand);
QString lastCountText(platform::DateTime lastCount); // empty for the zero date-time; the
                                                     // window's date and time
QString expiryText(platform::DateTime expiry);       // the empty mask for the zero date-time

inline const QString kEmptyDateMask = QStringLiteral("  /  /    ");
// The window's date and time: "03/31/2025 05:00:00 PM".
inline const QString kWindowDateTime = QStringLiteral("mm/dd/yyyy hh:Nn:ss AM/PM");

} // namespace countwell::counting
