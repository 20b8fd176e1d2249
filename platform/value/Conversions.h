#pragma once

#include "platform/value/Value.h"

#include <QString>

namespace platform {

// "Is a number" by the workstation's rules: optional blanks, sign, digits with group
// separators, one decimal separator, an exponent. Empty text is not a number.
bool isNumeric(const QString& text);
bool isNumeric(const Value& v); // numbers yes, null and empty no, text by the rule above

// The value of the leading number of a text, the period as decimal separator, blanks
// ignored; 0 when the text does not start with a number.
double leadingNumber(const QString& text);

// Reads a date in the workstation's short or general form, or in the canonical form
// "yyyy-MM-dd HH:mm:ss" (time optional). false when the text is no date.
bool parseDate(const QString& text, DateTime& out);
bool isDate(const Value& v);

// The text forms the system uses. Patterns:
//   "#########0", "#######0.00000", "######0.00000" (halves away from zero),
//   "mm/dd/yyyy", "mm/dd/yyyy Hh:Nn:ss AM/PM", "mm/dd/yyyy hh:Nn:ss AM/PM",
//   "yyyy/mm/dd", "General Date", "Short Date".
// Error::InvalidProcedureCall for any other pattern.
QString format(const Value& v, const QString& pattern);
// Value(format(v, pattern)).toDouble(), without writing the text for a number.
double formatAsNumber(const Value& v, const QString& pattern);

QString formatGeneralDate(DateTime d); // date, time, or both, as the workstation shows them
QString formatShortDate(DateTime d);   // four-digit year

// The workstation's regional rules, read from the default QLocale; tests pin it with
// QLocale::setDefault.
struct Regional {
    static QChar decimalSeparator();
    static QChar groupSeparator();
    static QString shortDatePattern(); // a QDate pattern with a four-digit year
    static QString timePattern();      // a QTime pattern with seconds and AM/PM where used
};

} // namespace platform
