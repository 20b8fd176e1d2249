#pragma once

// Internal helper of cw_value: a QDate/QTime format pattern read once and applied many
// times. Not part of the public interface.

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTime>
#include <vector>

namespace platform::detail {

// The same text as QLocale::toString(date or time, pattern), for the fields the regional
// short date and time patterns use (days, months and their names, years of two or four
// digits, hours, minutes, seconds, the day period and quoted text). The names and day
// periods are taken from QLocale once. A pattern with any other field, or a locale with other
// digits, is handed to QLocale, so the text is always the locale's own.
class DatePattern {
public:
    DatePattern() = default;
    DatePattern(const QString& pattern, const QLocale& locale);

    // A date pattern is given a date and no time, a time pattern a time and no date.
    QString format(QDate date, QTime time) const;
    void appendTo(QString& out, QDate date, QTime time) const;

private:
    enum class Field {
        Text,
        Day,
        Month,
        Year2,
        Year4,
        Hour12,
        Hour24,
        Minute,
        Second,
        AmPm,
        MonthName,
        DayName
    };
    struct Part {
        Field field;
        int width = 1;     // digits at the least
        QString text;      // for Text
        QStringList names; // AmPm: morning, afternoon; MonthName: 12; DayName: 7 (Monday first)
    };
    QString m_pattern;
    QLocale m_locale;
    std::vector<Part> m_parts;
    bool m_fast = false;
};

} // namespace platform::detail
