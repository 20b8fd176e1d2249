/*
 * Turns the text of the window's fields into values to store, and stored values back into text.
 * The functions keep no state and touch no database. Counts are read through Value, by the
 * workstation's number rules, while dates keep a fixed month-first order.
 */
#include "counting/EntryRules.h"

#include "platform/value/Conversions.h"

#include "platform/value/Error.h"

#include <QDate>
#include <cmath>

namespace countwell::counting {

using platform::DateTime;
using platform::Value;

// Strips only the space character, so a tab or line break stays, unlike with QString::trimmed().
QString trimBlanks(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == u' ')
        ++first;
    while (last > first && text.at(last - 1) == u' ')
        --last;
    return text.mid(first, last - first);
}

QString trimLeadingBlanks(const QString& text) {
    qsizetype first = 0;
    while (first < text.size() && text.at(first) == u' ')
        ++first;
    return text.mid(first);
}

std::optional<QString> checkedManualCount(const QString& text) {
    if (!platform::isNumeric(text)) return std::nullopt;
    // The whole text, not its leading digits: "1,000" read as 1 loses a thousand.
    double value = 0;
    try {
        value = Value(text).toDouble();
    } catch (const platform::Error&) {
        return std::nullopt; // past the number range
    }
    if (!std::isfinite(value)) return std::nullopt;
    if (value < 0) return QStringLiteral("0");
    // Rounds to a whole number without grouping: "1,000" comes back as "1000" where the comma
    // groups.
    return platform::format(Value(value), QStringLiteral("#########0"));
}

bool hasCodeLength(const QString& count) {
    constexpr int kCodeDigits = 7;
    int digits = 0;
    const QChar decimal = platform::Regional::decimalSeparator();
    for (QChar c : count) {
        // Digits after the separator or in an exponent add no length: "12.3456789" counts as 2.
        if (c == decimal || c == u'e' || c == u'E') break;
        if (c.isDigit()) ++digits;
    }
    if (digits >= kCodeDigits) return true;
    try {
        // Catches what the digit loop misses: "1e6" has one digit before the exponent, but its
        // value has seven.
        return std::abs(Value(count).toDouble()) >= 1e6;
    } catch (const platform::Error&) {
        return true;
    }
}

double countedQuantity(const QString& text) {
    return platform::isNumeric(text) ? Value(text).toDouble() : 0.0;
}

Value expiryValue(const QString& maskText) {
    // In the order the box shows it, month first, whatever the workstation's own order:
    // a day-first workstation must not swap the day and the month of 03/04/2027.
    const QDate date = QDate::fromString(trimBlanks(maskText), QStringLiteral("MM/dd/yyyy"));
    // Year 0025 parses as a valid QDate, so early years are refused separately.
    if (!date.isValid() || date.year() < 100) return Value::null();
    return Value(DateTime::fromQDate(date));
}

bool isAcceptedExpiry(const QString& maskText) {
    // Trimming the empty mask removes only its outer blanks, which leaves the two between the
    // slashes.
    return trimBlanks(maskText) == QLatin1String("/  /") || !expiryValue(maskText).isNull();
}

bool isAfterToday(DateTime countDate, DateTime today) {
    // Year first, so that comparing text compares dates; leaving out the time lets any hour of
    // today pass.
    const QString pattern = QStringLiteral("yyyy/mm/dd");
    return platform::format(Value(countDate), pattern) > platform::format(Value(today), pattern);
}

bool isBlankJustification(const QString& text) {
    return text.trimmed().isEmpty();
}

QString onHandText(double onHand) {
    return Value(onHand).toText();
}

QString lastCountText(DateTime lastCount) {
    // As the transaction date shows, whatever the workstation's own date format.
    return lastCount.isZero() ? QString() : platform::format(Value(lastCount), kWindowDateTime);
}

QString expiryText(DateTime expiry) {
    return expiry.isZero() ? kEmptyDateMask
                           : platform::format(Value(expiry), QStringLiteral("mm/dd/yyyy"));
}

} // namespace countwell::counting
