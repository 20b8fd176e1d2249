/*
 * Reads numbers from text and rounds them in decimal, so that a typed 0.1 is not blurred by binary
 * floating point. Text, doubles and scaled integers become a Decimal, whose normalize() strips
 * zeros at both ends; roundedDigits then does the rounding for both roundedInt64 and fixedText.
 * parseRegionalNumber follows the regional separators and must consume the whole text, whereas
 * parseLeadingNumber reads as far as it can, expects a period, and goes straight to a double. Both
 * share readRadix and wrapRadixValue for the & prefixes.
 */
#include "platform/value/NumberText.h"

#include "platform/value/Conversions.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace platform::detail {

namespace {

// Covers the no-break and fixed-width spaces as well, because some regions group digits with them.
bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == QChar(0x00A0) ||
           c == QChar(0x202F) || c == QChar(0x2007) || c == QChar(0x3000);
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

int hexDigit(QChar c) {
    if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f') return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c.unicode() - u'A' + 10;
    return -1;
}

// The classic reading of &H and &O literals: 16-bit when it fits in 16 bits, then 32-bit,
// each as a signed two's complement number.
int64_t wrapRadixValue(uint64_t v) {
    // &HFFFF gives -1 and &H8000 gives -32768, but &H10000 no longer fits 16 bits and gives 65536.
    // The value alone decides, so leading zeros change nothing: &H0000FFFF is also -1.
    if (v <= 0xFFFFu) return int16_t(uint16_t(v));
    if (v <= 0xFFFFFFFFu) return int32_t(uint32_t(v));
    return int64_t(v);
}

// Reads &H... or &O... (or &...) starting at text[i] == '&'. Returns the number of digits
// read (0 when none) and advances i.
int readRadix(const QString& text, qsizetype& i, uint64_t& value) {
    qsizetype j = i + 1;
    // Octal is the default, so a bare & works like &O: &17 gives 15.
    int radix = 8;
    if (j < text.size() && (text[j] == u'H' || text[j] == u'h')) {
        radix = 16;
        ++j;
    } else if (j < text.size() && (text[j] == u'O' || text[j] == u'o')) {
        ++j;
    }
    int count = 0;
    value = 0;
    while (j < text.size()) {
        int d = hexDigit(text[j]);
        if (d < 0 || d >= radix) break;
        value = value * radix + uint64_t(d);
        ++count;
        ++j;
    }
    i = j;
    return count;
}

} // namespace

// Each trailing zero removed raises the exponent by one, so the value stays the same: "01200" with
// exponent 0 becomes "12" with exponent 2. Zero has a single form, no digits and no sign, which
// isZero() and the early exits elsewhere depend on.
void Decimal::normalize() {
    size_t lead = digits.find_first_not_of('0');
    if (lead == std::string::npos) {
        digits.clear();
        exponent = 0;
        negative = false;
        return;
    }
    digits.erase(0, lead);
    size_t last = digits.find_last_not_of('0');
    exponent += int(digits.size() - 1 - last);
    digits.erase(last + 1);
}

Decimal Decimal::fromDouble(double v) {
    Decimal d;
    // Infinity and NaN come out as zero here, so a caller that must tell them apart has to test
    // before converting.
    if (!std::isfinite(v) || v == 0.0) return d;
    char buf[64];
    // One digit before the point and 14 after make 15 significant digits. The double sum 0.1 + 0.2
    // is thus written as 3.00000000000000e-01 and normalizes to digit "3" with exponent -1.
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
    std::string s(buf, res.ptr);
    // s = [-]d.ddddddddddddddde[+-]xx
    size_t pos = 0;
    if (s[0] == '-') {
        d.negative = true;
        pos = 1;
    }
    size_t e = s.find('e');
    for (size_t k = pos; k < e; ++k)
        if (s[k] != '.') d.digits.push_back(s[k]);
    int exp10 = std::stoi(s.substr(e + 1));
    d.exponent = exp10 - int(d.digits.size() - 1);
    d.normalize();
    return d;
}

Decimal Decimal::fromScaled(int64_t scaled, int decimals) {
    Decimal d;
    // Negating in unsigned arithmetic also works for the smallest int64_t, whose magnitude 2^63
    // has no signed counterpart.
    uint64_t mag = scaled < 0 ? uint64_t(0) - uint64_t(scaled) : uint64_t(scaled);
    d.negative = scaled < 0;
    d.digits = std::to_string(mag);
    d.exponent = -decimals;
    d.normalize();
    return d;
}

double Decimal::toDouble() const {
    if (digits.empty()) return 0.0;
    std::string s = digits + "e" + std::to_string(exponent);
    double v = 0.0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars leaves v untouched when out of range, so the direction is worked out from the
    // position of the decimal point: exponent plus digit count is positive for huge values and
    // negative for tiny ones.
    if (res.ec == std::errc::result_out_of_range) {
        // Too large gives infinity, too small zero.
        v = (exponent + int(digits.size()) > 0) ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -v : v;
}

// Ignores the sign and rounds the magnitude; callers put the sign back. Example: 12.345 is "12345"
// with exponent -3, so two decimals give shift -1, keep "1234" and rest "5". HalfEven returns
// "1234", HalfAwayFromZero "1235".
std::string roundedDigits(const Decimal& d, int decimals, Rounding mode) {
    if (d.digits.empty()) return "0";
    long shift = long(d.exponent) + decimals; // value*10^decimals = digits * 10^shift
    if (shift >= 0) return d.digits + std::string(size_t(shift), '0');
    if (-shift > long(d.digits.size()) + 1) return "0"; // below half of the last place
    size_t cut = size_t(-shift);                        // digits dropped on the right
    std::string keep, rest;
    if (cut >= d.digits.size()) {
        // The dropped part is longer than the digits or just as long, so it is padded on the left:
        // 0.05 to no decimals has rest "05", whose first digit shows it is below half.
        rest = std::string(cut - d.digits.size(), '0') + d.digits;
    } else {
        keep = d.digits.substr(0, d.digits.size() - cut);
        rest = d.digits.substr(d.digits.size() - cut);
    }
    bool up = false;
    if (rest[0] > '5') {
        up = true;
    } else if (rest[0] == '5') {
        // Any non-zero digit after the 5 puts the value above half, so 2.51 rounds to 3 in either
        // mode. An exact half looks at the last kept digit under HalfEven: 2.5 gives 2, 3.5 gives
        // 4, and 0.5 gives 0 because nothing is kept.
        bool beyond = rest.find_first_not_of('0', 1) != std::string::npos;
        if (beyond || mode == Rounding::HalfAwayFromZero)
            up = true;
        else
            up = !keep.empty() && ((keep.back() - '0') % 2 == 1);
    }
    if (keep.empty()) keep = "0";
    if (up) {
        int i = int(keep.size()) - 1;
        // Carries through trailing nines; when they run out at the front a new digit is added, as
        // in 99.5 becoming "00" and then "100".
        while (i >= 0 && keep[size_t(i)] == '9') {
            keep[size_t(i)] = '0';
            --i;
        }
        if (i < 0)
            keep.insert(keep.begin(), '1');
        else
            ++keep[size_t(i)];
    }
    size_t lead = keep.find_first_not_of('0');
    return lead == std::string::npos ? "0" : keep.substr(lead);
}

bool roundedInt64(const Decimal& d, int decimals, Rounding mode, int64_t& out) {
    std::string s = roundedDigits(d, decimals, mode);
    // Nineteen digits always fit in uint64_t, so the loop below cannot overflow once longer
    // strings are refused.
    if (s.size() > 19) return false;
    uint64_t mag = 0;
    for (char c : s)
        mag = mag * 10 + uint64_t(c - '0');
    if (s.size() == 19 && s > "9223372036854775808") return false;
    if (d.negative) {
        // The negative side reaches one further than the positive: 2^63 is accepted here and
        // refused below.
        if (mag > uint64_t(1) << 63) return false;
        out = int64_t(uint64_t(0) - mag);
    } else {
        if (mag > uint64_t(std::numeric_limits<int64_t>::max())) return false;
        out = int64_t(mag);
    }
    return true;
}

QString fixedText(const Decimal& d, int decimals, Rounding mode, QChar decimalSeparator) {
    std::string s = roundedDigits(d, decimals, mode);
    // Pads so that at least one digit stands before the separator: 0.05 with two decimals arrives
    // as "5", becomes "005" and prints as 0.05.
    if (s.size() <= size_t(decimals)) s.insert(0, size_t(decimals) + 1 - s.size(), '0');
    // The sign is judged after rounding, so -0.004 with two decimals prints 0.00 without a minus.
    bool nonZero = s.find_first_not_of('0') != std::string::npos;
    QString text;
    if (d.negative && nonZero) text += u'-';
    text += QString::fromLatin1(s.data(), qsizetype(s.size() - size_t(decimals)));
    if (decimals > 0) {
        text += decimalSeparator;
        text += QString::fromLatin1(s.data() + s.size() - size_t(decimals), decimals);
    }
    return text;
}

// Writes out only on success; on false the caller's Decimal keeps its old content.
bool parseRegionalNumber(const QString& text, Decimal& out) {
    const QChar dec = Regional::decimalSeparator();
    const QChar group = Regional::groupSeparator();
    const bool groupIsBlank = isBlank(group);
    // Where the region groups with a special blank, an ordinary typed space is accepted too.
    auto isGroup = [&](QChar c) { return c == group || (groupIsBlank && c == u' '); };

    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isBlank(text[i]))
        ++i;
    Decimal d;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        d.negative = text[i] == u'-';
        ++i;
        while (i < n && isBlank(text[i]))
            ++i;
    }
    if (i < n && text[i] == u'&') {
        uint64_t v = 0;
        if (readRadix(text, i, v) == 0) return false;
        while (i < n && isBlank(text[i]))
            ++i;
        if (i != n) return false;
        int64_t w = wrapRadixValue(v);
        bool neg = d.negative;
        d = Decimal::fromInteger(w);
        // The sign applies to the wrapped value, so -&HFFFF is 1. normalize() then clears the sign
        // that the flip gives to zero.
        if (neg) d.negative = !d.negative;
        d.normalize();
        out = d;
        return true;
    }
    int mantissaDigits = 0;
    std::string digits;
    int fracCount = 0;
    // Integer part: digits, group separators after the first digit.
    while (i < n) {
        QChar c = text[i];
        if (isDigit(c)) {
            digits.push_back(char(c.unicode()));
            // Group sizes are not checked: with a comma as group separator, 1,2,3 reads as 123. If
            // both separators are the same character, it counts as the decimal one.
            ++mantissaDigits;
        } else if (mantissaDigits > 0 && isGroup(c) && c != dec) {
            // A blank group separator must be followed by a digit to count as one.
            if (c == u' ' && !(i + 1 < n && isDigit(text[i + 1]))) break;
        } else {
            break;
        }
        ++i;
    }
    if (i < n && text[i] == dec) {
        ++i;
        while (i < n && isDigit(text[i])) {
            digits.push_back(char(text[i].unicode()));
            ++fracCount;
            ++mantissaDigits;
            ++i;
        }
    }
    if (mantissaDigits == 0) return false;
    long exp10 = 0;
    if (i < n && (text[i] == u'e' || text[i] == u'E' || text[i] == u'd' || text[i] == u'D')) {
        ++i;
        bool eneg = false;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) {
            eneg = text[i] == u'-';
            ++i;
        }
        int expDigits = 0;
        while (i < n && isDigit(text[i])) {
            // Stops accumulating at five digits so a long exponent cannot overflow, while the
            // remaining digits are still consumed.
            if (exp10 < 10000) exp10 = exp10 * 10 + (text[i].unicode() - u'0');
            ++expDigits;
            ++i;
        }
        if (expDigits == 0) return false;
        if (eneg) exp10 = -exp10;
    }
    while (i < n && isBlank(text[i]))
        ++i;
    if (i != n) return false;
    d.digits = digits;
    // Each fraction digit lowers the exponent by one: 12.5e3 is "125" with exponent 3 - 1 = 2,
    // which is 12500.
    d.exponent = int(exp10 - fracCount);
    d.normalize();
    out = d;
    return true;
}

// Blanks are removed first, so "1 2 3x" reads as 123. Text that does not start with a number gives
// 0 instead of an error.
double parseLeadingNumber(const QString& text) {
    QString s;
    s.reserve(text.size());
    for (QChar c : text)
        if (!isBlank(c)) s += c;
    qsizetype i = 0;
    const qsizetype n = s.size();
    if (i < n && s[i] == u'&') {
        uint64_t v = 0;
        if (readRadix(s, i, v) == 0) return 0.0;
        return double(wrapRadixValue(v));
    }
    std::string c;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) {
        // A plus is skipped without being copied, because from_chars does not accept a leading
        // one.
        if (s[i] == u'-') c.push_back('-');
        ++i;
    }
    int mantissa = 0;
    while (i < n && isDigit(s[i])) {
        c.push_back(char(s[i].unicode()));
        ++mantissa;
        ++i;
    }
    if (i < n && s[i] == u'.') {
        c.push_back('.');
        ++i;
        while (i < n && isDigit(s[i])) {
            c.push_back(char(s[i].unicode()));
            ++mantissa;
            ++i;
        }
    }
    if (mantissa == 0) return 0.0;
    if (i < n && (s[i] == u'e' || s[i] == u'E' || s[i] == u'd' || s[i] == u'D')) {
        std::string e = "e";
        // Reads ahead with its own index and adds the exponent only if it has digits, so "12e" is
        // still 12. The letter D is rewritten as e for from_chars.
        qsizetype j = i + 1;
        if (j < n && (s[j] == u'+' || s[j] == u'-')) {
            e.push_back(char(s[j].unicode()));
            ++j;
        }
        int expDigits = 0;
        while (j < n && isDigit(s[j])) {
            e.push_back(char(s[j].unicode()));
            ++expDigits;
            ++j;
        }
        if (expDigits > 0) c += e;
    }
    if (c == "-" || c == "." || c == "-.") return 0.0;
    double v = 0.0;
    const char* b = c.data();
    const char* end = c.data() + c.size();
    auto res = std::from_chars(b, end, v);
    if (res.ec == std::errc::result_out_of_range) {
        v = (c.find("e-") != std::string::npos) ? 0.0 : std::numeric_limits<double>::infinity();
        if (c[0] == '-') v = -v;
    }
    return v;
}

} // namespace platform::detail
