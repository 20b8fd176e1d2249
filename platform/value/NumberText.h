#pragma once

// Internal helpers of cw_value: exact decimal numbers read from text, and decimal rounding.
// Not part of the public interface.

#include <QString>
#include <cstdint>
#include <string>

namespace platform::detail {

// A decimal number: value = (negative ? -1 : 1) * digits * 10^exponent, digits without
// leading zeros ("" for zero).
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;

    bool isZero() const { return digits.empty(); }
    static Decimal fromDouble(double v); // 15 significant digits, like %.15G
    static Decimal fromScaled(int64_t scaled, int decimals);
    static Decimal fromInteger(int64_t v) { return fromScaled(v, 0); }
    double toDouble() const; // +-inf when out of range
    void normalize();
};

enum class Rounding { HalfEven, HalfAwayFromZero };

// The magnitude scaled by 10^decimals and rounded, as a digit string ("0" for zero).
std::string roundedDigits(const Decimal& d, int decimals, Rounding mode);
// The same as a 64-bit integer with sign; false when out of range.
bool roundedInt64(const Decimal& d, int decimals, Rounding mode, int64_t& out);
// Fixed-point text with exactly `decimals` places, '-' for negatives that stay non-zero.
QString fixedText(const Decimal& d, int decimals, Rounding mode, QChar decimalSeparator);

// A number by the workstation's rules (blanks, sign, group separators, decimal separator,
// exponent, &H/&O prefixes). false when the text is no number.
bool parseRegionalNumber(const QString& text, Decimal& out);

// Val: the leading number, period as decimal separator, blanks ignored anywhere.
double parseLeadingNumber(const QString& text);

} // namespace platform::detail
