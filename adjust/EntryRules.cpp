/*
 * Converts between the texts in the entry boxes and the values behind them: some functions trim
 * and check what was typed, others turn balances and dates into box text. They keep no state.
 */
#include "adjust/EntryRules.h"

#include "platform/value/Conversions.h"

#include <QDate>

namespace countwell::adjust {

using platform::DateTime;
using platform::Value;

// Cuts the space character alone; tabs and inner blanks stay. With nothing but blanks, first runs
// up to last and the result is empty.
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

// nullopt means the text is no number, which a caller can tell from a count of zero. A negative
// entry becomes 0.
std::optional<QString> checkedManualCount(const QString& text) {
    if (!platform::isNumeric(text)) return std::nullopt;
    const double value = platform::leadingNumber(text);
    if (value < 0) return QStringLiteral("0");
    return platform::format(Value(value), QStringLiteral("#########0"));
}

double countedQuantity(const QString& text) {
    // Text that is not a number counts as 0 here, and the value is not rounded.
    return platform::isNumeric(text) ? Value(text).toDouble() : 0.0;
}

Value expiryValue(const QString& maskText) {
    // In the order the box shows it, month first, whatever the workstation's own order:
    // a day-first workstation must not swap the day and the month of 03/04/2027.
    const QDate date = QDate::fromString(trimBlanks(maskText), QStringLiteral("MM/dd/yyyy"));
    // The pattern reads 0027 as the year 27, a valid date, so the year test is what turns it into
    // null.
    if (!date.isValid() || date.year() < 100) return Value::null();
    return Value(DateTime::fromQDate(date));
}

bool isAfterToday(DateTime countDate, DateTime today) {
    // Year first and of fixed width, so comparing the texts compares the dates. The time drops
    // out: 23:59 today is not after today at 08:00.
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
    return lastCount.isZero() ? QString() : Value(lastCount).toText();
}

QString expiryText(DateTime expiry) {
    return expiry.isZero() ? kEmptyDateMask
                           : platform::format(Value(expiry), QStringLiteral("mm/dd/yyyy"));
}

} // namespace countwell::adjust
