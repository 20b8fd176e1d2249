/*
 * Converts date-times and money to fixed text and reads such text back, working on single
 * characters with no locale involved. The writers split a value into whole parts and pad them with
 * zeros. The readers check shape and range as they go, return false on the first mismatch and
 * assign the output only on success, so a failed call leaves the caller's value as it was.
 */
#include "platform/db/CanonicalText.h"

#include <QDate>
#include <cmath>
#include <limits>

namespace platform::db {

namespace {

constexpr qint64 SecondsPerDay = 86400;

// Checks no bounds: the caller must know that count bytes are there. On false, value may hold a
// partial number.
bool digits(const char* p, int count, int& value) {
    value = 0;
    for (int i = 0; i < count; ++i) {
        if (p[i] < '0' || p[i] > '9') return false;
        value = value * 10 + (p[i] - '0');
    }
    return true;
}

void appendPadded(QString& s, int value, int width) {
    s += QString::number(value).rightJustified(width, u'0');
}

} // namespace

QString canonicalDateText(DateTime d) {
    // Before the zero the integer part counts days back and the fraction is still the
    // time of day; a time that rounds up to midnight belongs to the next day.
    const double days = std::isfinite(d.days()) ? d.days() : 0.0;
    // Truncating, not flooring, keeps the day right before the zero: -1.25 gives whole -1 and
    // fraction 0.25, so 1899-12-29 06:00:00.
    const double whole = std::trunc(days);
    qint64 seconds = std::llround(std::fabs(days - whole) * double(SecondsPerDay));
    QDate date = QDate(1899, 12, 30).addDays(qint64(whole));
    // For 1.999999 the fraction rounds to 86400 seconds, so 1899-12-31 becomes 1900-01-01
    // 00:00:00.
    if (seconds >= SecondsPerDay) {
        seconds -= SecondsPerDay;
        date = date.addDays(1);
    }
    QString s;
    s.reserve(19);
    appendPadded(s, date.year(), 4);
    s += u'-';
    appendPadded(s, date.month(), 2);
    s += u'-';
    appendPadded(s, date.day(), 2);
    s += u' ';
    appendPadded(s, int(seconds / 3600), 2);
    s += u':';
    appendPadded(s, int(seconds / 60 % 60), 2);
    s += u':';
    appendPadded(s, int(seconds % 60), 2);
    return s;
}

bool parseCanonicalDate(const char* p, qsizetype n, DateTime& out) {
    int year, month, day, hour = 0, minute = 0, second = 0;
    // The length test comes first, so the reads up to p[9] stay inside the text.
    if (n < 10 || !digits(p, 4, year) || p[4] != '-' || !digits(p + 5, 2, month) || p[7] != '-' ||
        !digits(p + 8, 2, day))
        return false;
    qsizetype i = 10;
    if (i < n) {
        if ((p[i] != ' ' && p[i] != 'T') || n < i + 6 || !digits(p + i + 1, 2, hour) ||
            p[i + 3] != ':' || !digits(p + i + 4, 2, minute))
            return false;
        i += 6;
        if (i < n && p[i] == ':') {
            if (n < i + 3 || !digits(p + i + 1, 2, second)) return false;
            i += 3;
            if (i < n && p[i] == '.') {
                ++i;
                while (i < n && p[i] >= '0' && p[i] <= '9')
                    ++i;
            }
        }
        // Whatever is left over, a zone suffix for instance, makes the whole text invalid.
        if (i != n) return false;
    }
    try {
        // The digits prove only the shape; a throw over the values themselves turns into false.
        out = DateTime::fromParts(year, month, day, hour, minute, second);
    } catch (...) {
        return false;
    }
    return true;
}

QByteArray currencyDecimalText(Currency c) {
    const qint64 scaled = c.scaled();
    // Negating as unsigned also works for the lowest qint64, whose magnitude has no signed
    // counterpart.
    const quint64 mag = scaled < 0 ? quint64(0) - quint64(scaled) : quint64(scaled);
    QByteArray s;
    if (scaled < 0) s += '-';
    s += QByteArray::number(mag / quint64(Currency::Scale));
    s += '.';
    // Without the padding a remainder of 5 would read as .5 instead of .0005.
    s += QByteArray::number(mag % quint64(Currency::Scale)).rightJustified(4, '0');
    return s;
}

bool parseDecimalCurrency(const char* p, qsizetype n, Currency& out) {
    qsizetype i = 0;
    bool negative = false;
    if (i < n && (p[i] == '-' || p[i] == '+')) negative = p[i++] == '-';
    quint64 mag = 0;
    int decimals = -1; // -1 until the point
    bool any = false;
    // The magnitude of the lowest qint64, one more than the highest; only a negative amount may
    // reach it.
    constexpr quint64 limit = quint64(std::numeric_limits<qint64>::max()) + 1;
    for (; i < n; ++i) {
        const char c = p[i];
        if (c == '.' && decimals < 0) {
            decimals = 0;
            continue;
        }
        if (c < '0' || c > '9') return false;
        if (decimals >= 0 && ++decimals > 4) {
            if (c != '0') return false; // trailing zeros beyond four decimals are harmless
            --decimals;
            continue;
        }
        const quint64 digit = quint64(c - '0');
        // Tested before multiplying, so that mag * 10 + digit cannot pass the limit or wrap
        // around.
        if (mag > (limit - digit) / 10) return false;
        mag = mag * 10 + digit;
        any = true;
    }
    if (!any) return false;
    // Brings the number to four decimals: "12.34" arrives as 1234 with two decimals and leaves as
    // 123400.
    for (int k = decimals < 0 ? 0 : decimals; k < 4; ++k) {
        if (mag > limit / 10) return false;
        mag *= 10;
    }
    if (mag > limit || (mag == limit && !negative)) return false;
    out = Currency::fromScaled(negative ? qint64(quint64(0) - mag) : qint64(mag));
    return true;
}

} // namespace platform::db
