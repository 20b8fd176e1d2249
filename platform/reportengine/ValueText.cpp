/*
 * Converts, formats and groups the values a report shows. The engine's own number patterns are
 * tried first and written by numberText; other formats go to the value layer. Conversion is
 * lenient, so a column can hold values that are not of its type, and the formatting therefore
 * looks at the value itself as well as at the column type.
 */
#include "platform/reportengine/ValueText.h"

#include "platform/value/Conversions.h"
#include "platform/value/Error.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace platform::report {

namespace {

QString groupDigits(const QString& digits) {
    const QChar sep = Regional::groupSeparator();
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A separator goes in wherever a multiple of three digits remains: "1234567" is split
        // before the 2 and before the 5.
        if (i > 0 && (n - i) % 3 == 0) out += sep;
        out += digits.at(i);
    }
    return out;
}

// Fixed decimals, halves away from zero; money is rounded from its exact scaled form.
QString numberText(const Value& v, int decimals, bool grouped) {
    bool negative = false;
    QString whole, fraction;
    if (const Currency* c = v.getIf<Currency>()) {
        int64_t scaled = c->scaled();
        negative = scaled < 0;
        // Negated as unsigned, since the lowest 64-bit value has no positive counterpart.
        uint64_t mag = negative ? uint64_t(0) - uint64_t(scaled) : uint64_t(scaled);
        const int d = std::min(decimals, 4);
        uint64_t div = 1;
        for (int i = d; i < 4; ++i)
            div *= 10;
        // Adding half the divisor rounds halves up in size. 2.345 is 23450 in scaled form; with
        // two decimals (23450 + 50) / 100 gives 235, read as 2.35.
        mag = (mag + div / 2) / div; // now scaled by 10^d
        uint64_t unit = 1;
        for (int i = 0; i < d; ++i)
            unit *= 10;
        whole = QString::number(mag / unit);
        if (d > 0) fraction = QStringLiteral("%1").arg(mag % unit, d, 10, QChar(u'0'));
        // Money has four decimals, so a longer pattern is filled up with zeros.
        fraction += QString(decimals - d, u'0');
    } else {
        const double x = v.toDouble();
        negative = std::signbit(x);
        const double scale = std::pow(10.0, decimals);
        const double rounded = std::round(std::fabs(x) * scale) / scale;
        const QString t = QString::number(rounded, 'f', decimals);
        const qsizetype dot = t.indexOf(u'.');
        whole = dot < 0 ? t : t.left(dot);
        fraction = dot < 0 ? QString() : t.mid(dot + 1);
    }
    // A value that rounds to zero loses its sign: -0.004 with two decimals reads 0.00.
    const bool zero = whole.count(u'0') == whole.size() && fraction.count(u'0') == fraction.size();
    QString out = (negative && !zero) ? QStringLiteral("-") : QString();
    out += grouped ? groupDigits(whole) : whole;
    if (decimals > 0) out += Regional::decimalSeparator() + fraction;
    return out;
}

} // namespace

// "#,##0.00" gives two decimals and grouping, "0" neither. The outputs are set on a match alone.
bool numberPattern(const QString& format, int& decimals, bool& grouped) {
    static const QRegularExpression re(QStringLiteral(R"(^(#,##0|0)(?:\.(0+))?$)"));
    const auto m = re.match(format);
    if (!m.hasMatch()) return false;
    grouped = m.captured(1).size() > 1;
    decimals = int(m.captured(2).size());
    return true;
}

bool isKnownFormat(const QString& format) {
    int decimals;
    bool grouped;
    if (numberPattern(format, decimals, grouped)) return true;
    try {
        // Tried out on an empty value. The call is qualified because the parameter hides the
        // function's name.
        platform::format(Value(), format);
        return true;
    } catch (const Error& e) {
        // Just this one error number means an unknown format; a format that fails with another
        // error still counts as known.
        return e.number() != Error::InvalidProcedureCall;
    }
}

bool isNumericType(FieldType type) {
    return type == FieldType::Integer || type == FieldType::Number || type == FieldType::Currency;
}

Value convertValue(const Value& v, FieldType type) {
    if (v.isNull() || v.isEmpty()) return v;
    try {
        switch (type) {
        case FieldType::Text:
            return v.getIf<QString>() ? v : Value(v.toText());
        case FieldType::Integer:
            if (v.getIf<int64_t>() || v.getIf<int32_t>() || v.getIf<int16_t>())
                return Value(int64_t(v.toDouble()));
            // Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
            return Value(int64_t(std::llround(v.toDouble())));
        case FieldType::Number:
            return Value(v.toDouble());
        case FieldType::Currency:
            return Value(v.toCurrency());
        case FieldType::Date:
            return v.getIf<DateTime>() ? v : Value(v.toDate());
        case FieldType::Boolean:
            return Value(v.toBool());
        }
    } catch (const Error&) {
    }
    return v;
}

QString formatValue(const Value& v, FieldType type, const QString& format) {
    if (v.isNull() || v.isEmpty()) return QString();
    int decimals;
    bool grouped;
    if (!format.isEmpty()) {
        if (numberPattern(format, decimals, grouped)) {
            if (v.isNumber()) return numberText(v, decimals, grouped);
            // A text that did not convert to a number is shown as it stands, not forced into the
            // pattern.
            return v.toText();
        }
        return platform::format(v, format);
    }
    if (type == FieldType::Currency && v.isNumber()) return numberText(v, 2, true);
    if (const DateTime* d = v.getIf<DateTime>()) return formatGeneralDate(*d);
    if (const bool* b = v.getIf<bool>())
        return *b ? QStringLiteral("True") : QStringLiteral("False");
    return v.toText();
}

// Dates with the same key fall into one group: by month, 17 March 2024 becomes 1 March 2024. A
// value that is not a date is its own key.
Value groupKey(const Value& v, GroupBy by) {
    if (by == GroupBy::Value) return v;
    const DateTime* d = v.getIf<DateTime>();
    if (!d) return v;
    const QDate date = d->date();
    switch (by) {
    case GroupBy::Day:
        return Value(d->datePart());
    case GroupBy::Month:
        return Value(DateTime::fromParts(date.year(), date.month(), 1));
    case GroupBy::Year:
        return Value(DateTime::fromParts(date.year(), 1, 1));
    case GroupBy::Value:
        break;
    }
    return v;
}

} // namespace platform::report
