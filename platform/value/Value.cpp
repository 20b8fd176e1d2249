/*
 * Converts a Value to each plain type and to and from QVariant. Each conversion switches on type()
 * and reads the content through getIf without a null check, which holds only while the Type
 * enumerators and the variant's alternatives stay in the same order. Text is parsed into an exact
 * Decimal before it is rounded or turned into a double, and dates in text go to parseDate.
 * Failures leave through raise as an Error, so no conversion returns a partial result.
 */
#include "platform/value/Value.h"

#include "platform/value/Conversions.h"
#include "platform/value/Error.h"
#include "platform/value/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace platform {

namespace {

using detail::Decimal;
using detail::Rounding;

[[noreturn]] void raise(Error::Number n) {
    throw Error::standard(n);
}

// %.15G, the classic ordinary text form of a 64-bit float.
QString doubleText(double v) {
    if (v == 0.0) return QStringLiteral("0"); // also -0
    // A whole number of at most 15 digits is written as one, with neither point nor
    // exponent: so without the general conversion.
    if (std::fabs(v) < 1e15 && std::trunc(v) == v) return QString::number(qint64(v));
    char buf[64];
    // Fifteen significant digits hide binary noise, so 0.1 + 0.2 reads 0.3. From 1e15 on the
    // exponent form appears: 1e15 itself becomes 1e+15, then 1E+15.
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    QString text = QString::fromLatin1(buf, res.ptr - buf);
    const qsizetype e = text.indexOf(u'e');
    if (e >= 0) {
        // to_chars writes e+20 / e-05 like printf: the classic form is E+20 / E-05.
        text[e] = u'E';
    }
    // to_chars writes a period whatever the locale, so the regional separator is put in
    // afterwards.
    const QChar sep = Regional::decimalSeparator();
    if (sep != u'.') text.replace(u'.', sep);
    return text;
}

Decimal parseTextNumber(const QString& text) {
    Decimal d;
    if (!detail::parseRegionalNumber(text, d)) raise(Error::TypeMismatch);
    return d;
}

double checkedDouble(const Decimal& d) {
    const double v = d.toDouble();
    if (!std::isfinite(v)) raise(Error::Overflow);
    return v;
}

// A half goes to the even neighbour: 2.5 has floor 2, which is even, and stays 2; 3.5 becomes 4.
// For -2.5 the floor is -3, fmod gives -1, and the result is -2.
double roundHalfEven(double v) {
    double f = std::floor(v);
    const double diff = v - f;
    if (diff > 0.5 || (diff == 0.5 && std::fmod(f, 2.0) != 0.0)) f += 1.0;
    return f;
}

// Shared by toInt16 and toInt32, with lo and hi both inclusive. Bool and Int16 return unchecked
// because their values fit either range; a new caller with a narrower range would have to check
// them too.
int64_t wholeNumber(const Value& v, int64_t lo, int64_t hi) {
    auto fromDouble = [&](double d) -> int64_t {
        // NaN would pass both range comparisons below and reach the integer cast.
        if (!std::isfinite(d)) raise(Error::Overflow);
        const double r = roundHalfEven(d);
        // The range applies to the rounded value: for toInt16, 32767.4 gives 32767, but 32767.5
        // rounds to 32768 and overflows.
        if (r < double(lo) || r > double(hi)) raise(Error::Overflow);
        return int64_t(r);
    };
    auto check = [&](int64_t x) {
        if (x < lo || x > hi) raise(Error::Overflow);
        return x;
    };
    switch (v.type()) {
    case Value::Type::Empty:
        return 0;
    case Value::Type::Null:
        raise(Error::InvalidUseOfNull);
    case Value::Type::Bool:
        return *v.getIf<bool>() ? -1 : 0;
    case Value::Type::Int16:
        return *v.getIf<int16_t>();
    case Value::Type::Int32:
        return check(*v.getIf<int32_t>());
    case Value::Type::Int64:
        return check(*v.getIf<int64_t>());
    case Value::Type::Double:
        return fromDouble(*v.getIf<double>());
    case Value::Type::Date:
        return fromDouble(v.getIf<DateTime>()->days());
    case Value::Type::Currency: {
        int64_t r = 0;
        // Works on the decimal digits with no double in between: a scaled 25000 is 2.5 and rounds
        // to 2.
        if (!detail::roundedInt64(Decimal::fromScaled(v.getIf<Currency>()->scaled(), 4), 0,
                                  Rounding::HalfEven, r))
            raise(Error::Overflow);
        return check(r);
    }
    case Value::Type::Text: {
        int64_t r = 0;
        // Text that is no number raises TypeMismatch inside parseTextNumber; Overflow here means a
        // number that does not fit 64 bits. The caller's narrower range is checked after that.
        if (!detail::roundedInt64(parseTextNumber(*v.getIf<QString>()), 0, Rounding::HalfEven, r))
            raise(Error::Overflow);
        return check(r);
    }
    }
    raise(Error::TypeMismatch);
}

// The day-number range of the years 100 to 9999.
constexpr double MinDays = -657435.0; // exclusive: 31 December 99
constexpr double MaxDays = 2958466.0; // exclusive: 1 January 10000

DateTime checkedDate(double days) {
    // Both bounds are exclusive because the time fraction points away from zero: -657434.75 is
    // still 1 January 100, at 18:00, and 2958465.75 is still 31 December 9999.
    if (!std::isfinite(days) || days <= MinDays || days >= MaxDays) raise(Error::Overflow);
    return DateTime(days);
}

} // namespace

bool Value::isNumber() const {
    switch (type()) {
    case Type::Bool:
    case Type::Int16:
    case Type::Int32:
    case Type::Int64:
    case Type::Double:
    case Type::Currency:
        return true;
    default:
        return false;
    }
}

QString Value::toText() const {
    switch (type()) {
    case Type::Empty:
        return QString();
    case Type::Null:
        raise(Error::InvalidUseOfNull);
    case Type::Bool:
        return *getIf<bool>() ? QStringLiteral("True") : QStringLiteral("False");
    case Type::Int16:
        return QString::number(*getIf<int16_t>());
    case Type::Int32:
        return QString::number(*getIf<int32_t>());
    case Type::Int64:
        return QString::number(*getIf<int64_t>());
    case Type::Double:
        return doubleText(*getIf<double>());
    case Type::Currency:
        return getIf<platform::Currency>()->toText();
    case Type::Date:
        return formatGeneralDate(*getIf<DateTime>());
    case Type::Text:
        return *getIf<QString>();
    }
    return QString();
}

double Value::toDouble() const {
    switch (type()) {
    case Type::Empty:
        return 0.0;
    case Type::Null:
        raise(Error::InvalidUseOfNull);
    case Type::Bool:
        // True is -1 in the numeric conversions, not 1 as in C++.
        return *getIf<bool>() ? -1.0 : 0.0;
    case Type::Int16:
        return *getIf<int16_t>();
    case Type::Int32:
        return *getIf<int32_t>();
    case Type::Int64:
        // Beyond 2^53 a double cannot hold every integer: 9007199254740993 comes back as
        // 9007199254740992.
        return double(*getIf<int64_t>());
    case Type::Double:
        return *getIf<double>();
    case Type::Currency:
        return getIf<platform::Currency>()->toDouble();
    case Type::Date:
        return getIf<DateTime>()->days();
    case Type::Text:
        return checkedDouble(parseTextNumber(*getIf<QString>()));
    }
    return 0.0;
}

platform::Currency Value::toCurrency() const {
    using platform::Currency;
    auto fromInteger = [](int64_t x) {
        // Checked before multiplying, since signed overflow is undefined. The limit is
        // 922337203685477 whole units; integer division drops the remainder, so the product always
        // fits.
        constexpr int64_t limit = std::numeric_limits<int64_t>::max() / Currency::Scale;
        if (x > limit || x < -limit) raise(Error::Overflow);
        return Currency::fromScaled(x * Currency::Scale);
    };
    switch (type()) {
    case Type::Empty:
        return Currency();
    case Type::Null:
        raise(Error::InvalidUseOfNull);
    case Type::Bool:
        return fromInteger(*getIf<bool>() ? -1 : 0);
    case Type::Int16:
        return fromInteger(*getIf<int16_t>());
    case Type::Int32:
        return fromInteger(*getIf<int32_t>());
    case Type::Int64:
        return fromInteger(*getIf<int64_t>());
    case Type::Double:
        return Currency::fromDouble(*getIf<double>());
    case Type::Currency:
        return *getIf<Currency>();
    case Type::Date:
        return Currency::fromDouble(getIf<DateTime>()->days());
    case Type::Text: {
        int64_t scaled = 0;
        // Rounds the written digits to four places, so with a period as decimal separator
        // "1.00005" is scaled to 10000.5 and gives 10000, while "1.00015" gives 10002.
        if (!detail::roundedInt64(parseTextNumber(*getIf<QString>()), 4, Rounding::HalfEven,
                                  scaled))
            raise(Error::Overflow);
        return Currency::fromScaled(scaled);
    }
    }
    return Currency();
}

int16_t Value::toInt16() const {
    // The cast loses nothing: wholeNumber has already thrown for a result outside these bounds.
    return int16_t(wholeNumber(*this, INT16_MIN, INT16_MAX));
}

int32_t Value::toInt32() const {
    return int32_t(wholeNumber(*this, INT32_MIN, INT32_MAX));
}

bool Value::toBool() const {
    switch (type()) {
    case Type::Empty:
        return false;
    case Type::Null:
        raise(Error::InvalidUseOfNull);
    case Type::Bool:
        return *getIf<bool>();
    case Type::Int16:
        return *getIf<int16_t>() != 0;
    case Type::Int32:
        return *getIf<int32_t>() != 0;
    case Type::Int64:
        return *getIf<int64_t>() != 0;
    case Type::Double:
        return *getIf<double>() != 0.0;
    case Type::Currency:
        return getIf<platform::Currency>()->scaled() != 0;
    case Type::Date:
        return getIf<DateTime>()->days() != 0.0;
    case Type::Text: {
        // The two words are tried first, in any case, and match what toText writes for a Bool.
        // Other text must be a number: "2" is true, "0" false, and a plain word raises
        // TypeMismatch.
        const QString t = getIf<QString>()->trimmed();
        if (t.compare(u"True", Qt::CaseInsensitive) == 0) return true;
        if (t.compare(u"False", Qt::CaseInsensitive) == 0) return false;
        return !parseTextNumber(t).isZero();
    }
    }
    return false;
}

platform::DateTime Value::toDate() const {
    switch (type()) {
    case Type::Empty:
        return DateTime();
    case Type::Null:
        raise(Error::InvalidUseOfNull);
    case Type::Bool:
        // True becomes day -1, 29 December 1899.
        return DateTime(*getIf<bool>() ? -1.0 : 0.0);
    case Type::Int16:
    case Type::Int32:
    case Type::Int64:
    case Type::Double:
    case Type::Currency:
        // The number is taken as a day number: 2.25 is 1 January 1900, 06:00. Only this path needs
        // the range check, as a stored Date is returned unchanged.
        return checkedDate(toDouble());
    case Type::Date:
        return *getIf<DateTime>();
    case Type::Text: {
        DateTime d;
        if (!parseDate(*getIf<QString>(), d)) raise(Error::TypeMismatch);
        return d;
    }
    }
    return DateTime();
}

Value Value::fromVariant(const QVariant& v) {
    // Must come before the isNull test: an invalid variant also reports isNull, and would turn
    // from empty into null.
    if (!v.isValid()) return Value();
    if (v.isNull()) return Value::null();
    switch (v.typeId()) {
    case QMetaType::QString:
        return Value(v.toString());
    case QMetaType::QByteArray:
        return Value(QString::fromUtf8(v.toByteArray()));
    case QMetaType::Bool:
        return Value(v.toBool());
    case QMetaType::Short:
        return Value(int16_t(v.value<short>()));
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Int:
        // Character types arrive as their numeric code, not as text.
        return Value(int32_t(v.toInt()));
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        // Unsigned 32-bit values can exceed int32_t, so they widen to Int64; Long does so whatever
        // its size on the platform.
        return Value(int64_t(v.toLongLong()));
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong u = v.toULongLong();
        if (u <= qulonglong(std::numeric_limits<int64_t>::max())) return Value(int64_t(u));
        // Above the int64_t maximum the value becomes a Double, keeping its size but not its last
        // digits.
        return Value(double(u));
    }
    case QMetaType::Float:
    case QMetaType::Double:
        return Value(v.toDouble());
    case QMetaType::QDateTime:
        return Value(DateTime::fromQDateTime(v.toDateTime()));
    case QMetaType::QDate:
        return Value(DateTime::fromQDate(v.toDate()));
    case QMetaType::QTime:
        // A time alone is placed on the zero day, so the day number is just the fraction: 06:00
        // gives 0.25.
        return Value(DateTime::fromDateAndTime(QDate(1899, 12, 30), v.toTime()));
    case QMetaType::Nullptr:
        return Value::null();
    default:
        break;
    }
    // Other types go through their Qt string form; one that has none gives empty Text, not an
    // error.
    return Value(v.toString());
}

// The way back through fromVariant does not keep every type: an Int16 returns as Int32 and a
// Currency as Double.
QVariant Value::toVariant() const {
    switch (type()) {
    case Type::Empty:
        return QVariant();
    case Type::Null:
        return QVariant(QMetaType::fromType<std::nullptr_t>());
    case Type::Bool:
        return QVariant(*getIf<bool>());
    case Type::Int16:
        return QVariant(int(*getIf<int16_t>()));
    case Type::Int32:
        return QVariant(int(*getIf<int32_t>()));
    case Type::Int64:
        return QVariant(qlonglong(*getIf<int64_t>()));
    case Type::Double:
        return QVariant(*getIf<double>());
    case Type::Currency:
        return QVariant(getIf<platform::Currency>()->toDouble());
    case Type::Date:
        return QVariant(getIf<DateTime>()->toQDateTime());
    case Type::Text:
        return QVariant(*getIf<QString>());
    }
    return QVariant();
}

} // namespace platform
