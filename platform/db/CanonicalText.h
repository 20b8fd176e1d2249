#pragma once

#include "platform/value/Currency.h"
#include "platform/value/DateTime.h"

#include <QByteArray>
#include <QString>

namespace platform::db {

// The one form date-times take in a database: "yyyy-MM-dd HH:mm:ss", local wall-clock
// time without a zone, so that comparing them in SQL compares times on every engine.
QString canonicalDateText(DateTime d);

// Reads "yyyy-MM-dd", optionally followed by " HH:mm", ":ss" and a fraction of a second
// (ignored); a 'T' may stand for the blank. false for anything else.
bool parseCanonicalDate(const char* text, qsizetype length, DateTime& out);

// Money as an exact decimal text ("-12.3400") and back. Parsing fails on more than four
// decimals or outside the range, so that nothing is rounded silently.
QByteArray currencyDecimalText(Currency c);
bool parseDecimalCurrency(const char* text, qsizetype length, Currency& out);

} // namespace platform::db
