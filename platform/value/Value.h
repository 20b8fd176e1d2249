#pragma once

#include "platform/value/Currency.h"
#include "platform/value/DateTime.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <variant>

namespace platform {

// The value that database columns, parameters and the lookup result carry: empty
// (never set), null (a database null), or one typed value. The conversions follow the
// classic rules: a null fails with Error::InvalidUseOfNull, text that does not read as
// the wanted type with Error::TypeMismatch, a value out of range with Error::Overflow.
class Value {
public:
    enum class Type { Empty, Null, Bool, Int16, Int32, Int64, Double, Currency, Date, Text };

    struct EmptyTag {
        friend bool operator==(EmptyTag, EmptyTag) = default;
    };
    struct NullTag {
        friend bool operator==(NullTag, NullTag) = default;
    };

    Value() = default;
    static Value null() { return Value(NullTag{}); }

    Value(bool v) : m_data(v) {}
    Value(int16_t v) : m_data(v) {}
    Value(int32_t v) : m_data(v) {}
    Value(int64_t v) : m_data(v) {}
    Value(double v) : m_data(v) {}
    Value(platform::Currency v) : m_data(v) {}
    Value(platform::DateTime v) : m_data(v) {}
    Value(const QString& v) : m_data(v) {}
    Value(const char* v) : m_data(QString::fromUtf8(v)) {}

    Type type() const { return Type(m_data.index()); }
    bool isEmpty() const { return type() == Type::Empty; }
    bool isNull() const { return type() == Type::Null; }
    bool isNumber() const; // Bool, the integers, Double or Currency

    // The classic conversions (CStr, CDbl, CCur, CInt, CLng, CBool, CDate).
    QString toText() const;  // ordinary text form; empty gives ""
    double toDouble() const; // empty gives 0
    platform::Currency toCurrency() const;
    int16_t toInt16() const; // halves to even
    int32_t toInt32() const; // halves to even
    bool toBool() const;     // any non-zero number is true
    platform::DateTime toDate() const;

    // Between Qt's variants and values, for the database layer and the models.
    // fromVariant: invalid gives empty, isNull() (any type) gives null. toVariant: empty gives
    // QVariant(), null a variant of type std::nullptr_t (valid, isNull() true), a date a local
    // QDateTime, currency a double.
    static Value fromVariant(const QVariant& v);
    QVariant toVariant() const;

    // Same type and same content; empty equals empty, null equals null.
    friend bool operator==(const Value&, const Value&) = default;

private:
    explicit Value(NullTag t) : m_data(t) {}
    std::variant<EmptyTag, NullTag, bool, int16_t, int32_t, int64_t, double, platform::Currency,
                 platform::DateTime, QString>
        m_data;

public:
    // The stored value when it has type T, else nullptr.
    template <class T> const T* getIf() const { return std::get_if<T>(&m_data); }
};

// NullToDefault's building block: the default when the value is null, else the value.
inline Value nullTo(const Value& v, const Value& fallback) {
    return v.isNull() ? fallback : v;
}

} // namespace platform
