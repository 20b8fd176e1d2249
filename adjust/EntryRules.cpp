#include "adjust/EntryRules.h"

#include "platform/value/Conversions.h"

namespace countwell::adjust {

using platform::DateTime;
using platform::Value;

QString trimBlanks(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == u' ') ++first;
    while (last > first && text.at(last - 1) == u' ') --last;
    return text.mid(first, last - first);
}

QString trimLeadingBlanks(const QString& text) {
    qsizetype first = 0;
    while (first < text.size() && text.at(first) == u' ') ++first;
    return text.mid(first);
}

std::optional<QString> checkedManualCount(const QString& text) {
    if (!platform::isNumeric(text))
        return std::nullopt;
    const double value = platform::leadingNumber(text);
    if (value < 0)
        return QStringLiteral("0");
    return platform::format(Value(value), QStringLiteral("#########0"));
}

double countedQuantity(const QString& text) {
    return platform::isNumeric(text) ? Value(text).toDouble() : 0.0;
}

Value expiryValue(const QString& maskText) {
    const QString trimmed = trimBlanks(maskText);
    DateTime date;
    if (trimmed == QLatin1String("/  /") || !platform::parseDate(trimmed, date))
        return Value::null();
    return Value(date.datePart());
}

bool isAfterToday(DateTime countDate, DateTime today) {
    const QString pattern = QStringLiteral("yyyy/mm/dd");
    return platform::format(Value(countDate), pattern) > platform::format(Value(today), pattern);
}

bool isBlankJustification(const QString& text) { return text.trimmed().isEmpty(); }

QString onHandText(double onHand) { return Value(onHand).toText(); }

QString lastCountText(DateTime lastCount) {
    return lastCount.isZero() ? QString() : Value(lastCount).toText();
}

QString expiryText(DateTime expiry) {
    return expiry.isZero() ? kEmptyDateMask
                           : platform::format(Value(expiry), QStringLiteral("mm/dd/yyyy"));
}

} // namespace countwell::adjust
