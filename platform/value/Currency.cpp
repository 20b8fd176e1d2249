/*
 * Converts a double to the scaled integer and writes that integer as text, digit by digit, without
 * going back through a double.
 */
#include "platform/value/Currency.h"

#include "platform/value/Conversions.h"
#include "platform/value/Error.h"

#include <cmath>

namespace platform {

Currency Currency::fromDouble(double value) {
    if (!std::isfinite(value)) throw Error::standard(Error::Overflow);
    const double r = value * double(Scale);
    // Halves to even on the scaled value, as the classic conversion does.
    double f = std::floor(r);
    const double diff = r - f;
    // The scaled 312.5 stays 312, which is even, while 937.5 becomes 938.
    if (diff > 0.5 || (diff == 0.5 && std::fmod(f, 2.0) != 0.0)) f += 1.0;
    // The range of a 64-bit integer: [-2^63, 2^63).
    if (f >= 9223372036854775808.0 || f < -9223372036854775808.0)
        throw Error::standard(Error::Overflow);
    return fromScaled(int64_t(f));
}

QString Currency::toText() const {
    // Negated as unsigned, since -2^63 has no positive int64_t counterpart.
    const uint64_t mag = m_scaled < 0 ? uint64_t(0) - uint64_t(m_scaled) : uint64_t(m_scaled);
    QString text;
    if (m_scaled < 0) text += u'-';
    text += QString::number(mag / uint64_t(Scale));
    uint64_t frac = mag % uint64_t(Scale);
    if (frac != 0) {
        // Padding keeps the place value: scaled 10500 leaves 500, padded to "0500", trimmed to
        // "05", giving 1.05.
        QString digits = QString::number(frac).rightJustified(4, u'0');
        while (digits.endsWith(u'0'))
            digits.chop(1);
        text += Regional::decimalSeparator();
        text += digits;
    }
    return text;
}

} // namespace platform
