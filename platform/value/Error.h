#pragma once

#include <QString>
#include <cstdint>
#include <exception>

namespace platform {

// The one error type that crosses every layer: a number, the source that raised it and
// a description, as the platform's own errors carry them.
class Error : public std::exception {
public:
    // Classic numbers; callers and stored scripts compare against them.
    enum Number : int32_t {
        InvalidProcedureCall = 5,
        Overflow = 6,
        SubscriptOutOfRange = 9,
        TypeMismatch = 13,
        ObjectNotSet = 91,
        InvalidUseOfNull = 94,
        ObjectRequired = 424,
        NoSuchMember = 438,
        ItemNotFound = 3265,
        FileNotFound = 53,
        PathNotFound = 76,
        // What a database engine's failure is reported as; the description is the
        // engine's own text.
        DatabaseError = -2147217900,
        // A lock held by another connection was waited for until the engine gave up.
        LockTimeout = -2147217871,
        // Object errors are numbered from this base (hexadecimal 80040000).
        ObjectErrorBase = -2147221504,
    };

    Error(int32_t number, QString source, QString description);

    // The platform's own error for a classic number, with its usual description.
    static Error standard(int32_t number, const QString& source = QString());

    int32_t number() const { return m_number; }
    const QString& source() const { return m_source; }
    const QString& description() const { return m_description; }

    const char* what() const noexcept override { return m_what.constData(); }

private:
    int32_t m_number;
    QString m_source;
    QString m_description;
    QByteArray m_what;
};

// The description a message box shows for any failure: an Error's own description, or
// the text of another exception.
QString describe(const std::exception& e);

} // namespace platform
