#pragma once

#include "platform/reportengine/ReportDefinition.h"
#include "platform/value/Value.h"

#include <QString>

namespace platform::report {

// How report values read. A format is either one of the value layer's patterns
// ("mm/dd/yyyy", "#######0.00000", ...) or one of the engine's number patterns
// "0", "0.00", "#,##0", "#,##0.00" (any count of decimals): fixed decimals, with or
// without group separators.
bool isKnownFormat(const QString& format);

// Decimals and grouping of an engine number pattern; false for anything else.
bool numberPattern(const QString& format, int& decimals, bool& grouped);

// The value as the column's type: numbers from number texts, dates from date texts.
// A value that does not convert is kept as it came, so that nothing is lost.
Value convertValue(const Value& v, FieldType type);

// The text of a value in a report: "" for null and empty; with the format when there
// is one, else a default per type (money with two decimals, dates in the general form).
QString formatValue(const Value& v, FieldType type, const QString& format);

bool isNumericType(FieldType type);

// A value for a date-part group: midnight of the day, the first of the month or year.
Value groupKey(const Value& v, GroupBy by);

} // namespace platform::report
