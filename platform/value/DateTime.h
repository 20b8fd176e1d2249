#pragma once

#include <QDateTime>
#include <compare>

namespace platform {

// A date-time on the day-number scale: whole days since 30 December 1899 00:00:00,
// the time of day as the fraction. Zero is the value of a date-time never set.
class DateTime {
public:
    constexpr DateTime() = default;
    constexpr explicit DateTime(double days) : m_days(days) {}
    // Error::Overflow for a date outside the years 100 to 9999; Error::InvalidProcedureCall
    // for a month, day, hour, minute or second that does not exist.
    static DateTime fromParts(int year, int month, int day, int hour = 0, int minute = 0,
                              int second = 0);
    static DateTime fromQDateTime(const QDateTime& value);
    static DateTime fromQDate(const QDate& value);
    // The calendar date and the wall-clock time as given (no time-zone handling at all);
    // an invalid date gives the zero date-time, an invalid time counts as midnight.
    static DateTime fromDateAndTime(const QDate& date, const QTime& time);
    static DateTime now();   // the workstation's local time, to the second
    static DateTime today(); // the workstation's local date, no time part

    constexpr double days() const { return m_days; }
    constexpr bool isZero() const { return m_days == 0.0; }

    QDateTime toQDateTime() const; // local time, no time zone conversion
    QDate date() const;
    QTime time() const;               // rounded to the second
    DateTime datePart() const;        // midnight of the same day
    DateTime roundedToSecond() const; // the nearest whole second (carrying into the next day)
    // The date and the time of roundedToSecond(), worked out once.
    void toSecond(QDate& date, QTime& time) const;

    friend constexpr auto operator<=>(DateTime, DateTime) = default;

private:
    double m_days = 0.0;
};

} // namespace platform
