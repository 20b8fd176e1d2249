/*
 * Converts between day numbers and Qt's calendar dates and clock times. Going in, a date becomes
 * an offset from 30 December 1899 and encode joins it with the milliseconds of the day. Coming
 * out, decode splits the number, rounding to a millisecond or a second as its caller asks, which
 * can move the result to the next day.
 */
#include "platform/value/DateTime.h"

#include "platform/value/Error.h"

#include <cmath>

namespace platform {

namespace {

constexpr qint64 MsPerDay = 86400000;

qint64 zeroJulianDay() {
    static const qint64 zero = QDate(1899, 12, 30).toJulianDay(); // read for every date
    return zero;
}

// Day number from a whole day offset and the time of day in milliseconds: before the
// zero the integer part counts the day negative and the fraction the time as a positive
// magnitude.
double encode(qint64 dayOffset, qint64 msOfDay) {
    const double frac = double(msOfDay) / double(MsPerDay);
    // 06:00 on 29 December 1899 is offset -1 and a quarter day, so -1.25. Adding the fraction
    // would give -0.75, which decode reads as 18:00 on the zero day.
    if (dayOffset < 0) return double(dayOffset) - frac;
    return double(dayOffset) + frac;
}

// The calendar day and the time of day, rounded to `unitMs` milliseconds, carrying a time
// rounded up to midnight into the next day.
void decode(double days, qint64 unitMs, QDate& date, qint64& msOfDay) {
    // NaN and infinity read as the zero day; casting them to an integer below would be undefined.
    if (!std::isfinite(days)) days = 0.0;
    const double whole = std::trunc(days);
    const double frac = std::fabs(days - whole);
    qint64 units = std::llround(frac * double(MsPerDay / unitMs));
    msOfDay = units * unitMs;
    qint64 dayOffset = qint64(whole);
    date = QDate::fromJulianDay(zeroJulianDay() + dayOffset);
    // In whole seconds 23:59:59.6 rounds to 86400 units, a full day. Carrying on the calendar date
    // also works before the zero, where the fraction runs the other way.
    if (msOfDay >= MsPerDay) {
        msOfDay = 0;
        date = date.addDays(1);
    }
}

} // namespace

DateTime DateTime::fromParts(int year, int month, int day, int hour, int minute, int second) {
    // Tested before the date is built, so a year out of range gives Overflow even when the month
    // or day is wrong too.
    if (year < 100 || year > 9999) throw Error::standard(Error::Overflow);
    const QDate date(year, month, day);
    if (!date.isValid() || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second > 59)
        throw Error::standard(Error::InvalidProcedureCall);
    return DateTime(encode(date.toJulianDay() - zeroJulianDay(),
                           (qint64(hour) * 3600 + minute * 60 + second) * 1000));
}

DateTime DateTime::fromQDateTime(const QDateTime& value) {
    if (!value.isValid()) return DateTime();
    const QDate d = value.date();
    const QTime t = value.time();
    return DateTime(encode(d.toJulianDay() - zeroJulianDay(), t.msecsSinceStartOfDay()));
}

DateTime DateTime::fromQDate(const QDate& value) {
    if (!value.isValid()) return DateTime();
    return DateTime(encode(value.toJulianDay() - zeroJulianDay(), 0));
}

DateTime DateTime::fromDateAndTime(const QDate& date, const QTime& time) {
    if (!date.isValid()) return DateTime();
    return DateTime(encode(date.toJulianDay() - zeroJulianDay(),
                           time.isValid() ? time.msecsSinceStartOfDay() : 0));
}

DateTime DateTime::now() {
    // One clock reading serves both parts, so they cannot fall on either side of midnight. The
    // milliseconds are cut off, not rounded up.
    const QDateTime n = QDateTime::currentDateTime();
    const QTime t = n.time();
    return DateTime(encode(n.date().toJulianDay() - zeroJulianDay(),
                           qint64(t.msecsSinceStartOfDay() / 1000) * 1000));
}

DateTime DateTime::today() {
    return fromQDate(QDate::currentDate());
}

QDateTime DateTime::toQDateTime() const {
    QDate d;
    qint64 ms = 0;
    decode(m_days, 1, d, ms);
    return QDateTime(d, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

QDate DateTime::date() const {
    QDate d;
    qint64 ms = 0;
    decode(m_days, 1, d, ms);
    return d;
}

QTime DateTime::time() const {
    QDate d;
    qint64 ms = 0;
    // 23:59:59.6 gives 00:00:00 here and the carried day is dropped, while date() stays on the old
    // day. toSecond returns a matching pair.
    decode(m_days, 1000, d, ms);
    return QTime::fromMSecsSinceStartOfDay(int(ms));
}

DateTime DateTime::datePart() const {
    QDate d;
    qint64 ms = 0;
    decode(m_days, 1, d, ms);
    return fromQDate(d);
}

void DateTime::toSecond(QDate& date, QTime& time) const {
    qint64 ms = 0;
    decode(m_days, 1000, date, ms);
    time = QTime::fromMSecsSinceStartOfDay(int(ms));
}

DateTime DateTime::roundedToSecond() const {
    QDate d;
    qint64 ms = 0;
    decode(m_days, 1000, d, ms);
    // Encoding afresh keeps the sign rule after a carry: -1.999999 becomes 0, not -2.
    return DateTime(encode(d.toJulianDay() - zeroJulianDay(), ms));
}

} // namespace platform
