#pragma once

#include <QString>
#include <compare>
#include <cstdint>

namespace platform {

// Money: 64-bit fixed point with four decimal places.
class Currency {
public:
    static constexpr int64_t Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromScaled(int64_t scaled) {
        Currency c;
        c.m_scaled = scaled;
        return c;
    }
    // Rounds to four decimals, halves to even; Error::Overflow outside the range.
    static Currency fromDouble(double value);

    constexpr int64_t scaled() const { return m_scaled; }
    double toDouble() const { return double(m_scaled) / Scale; }
    // Ordinary text form: no trailing zeros, "." or the workstation's separator.
    QString toText() const;

    friend constexpr auto operator<=>(Currency, Currency) = default;
    friend Currency operator+(Currency a, Currency b) {
        return fromScaled(a.m_scaled + b.m_scaled);
    }
    friend Currency operator-(Currency a, Currency b) {
        return fromScaled(a.m_scaled - b.m_scaled);
    }

private:
    int64_t m_scaled = 0;
};

} // namespace platform
