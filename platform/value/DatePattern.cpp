/*
 * Splits a date or time pattern into a list of parts once, then writes dates and times by walking
 * that list. The constructor does the parsing and asks QLocale for names and day periods; format()
 * and appendTo() only read the result. When the constructor meets something it cannot reproduce,
 * it clears m_fast and the parts, and from then on the stored pattern goes to QLocale each time.
 */
#include "platform/value/DatePattern.h"

#include <algorithm>

namespace platform::detail {

DatePattern::DatePattern(const QString& pattern, const QLocale& locale)
    : m_pattern(pattern), m_locale(locale) {
    // appendTo() builds digits from '0', so a locale with another zero digit skips the parsing
    // loop altogether.
    m_fast = locale.zeroDigit() == QLatin1String("0");
    const qsizetype n = pattern.size();
    // A break out of the switch leaves i unchanged; the loop still ends because each such break
    // follows the clearing of m_fast.
    for (qsizetype i = 0; m_fast && i < n;) {
        const QChar c = pattern[i];
        qsizetype run = 1;
        while (i + run < n && pattern[i + run] == c)
            ++run;
        // Neighbouring literals join into one part, so ", " is stored once though its characters
        // arrive separately.
        auto text = [&](const QString& t) {
            if (!m_parts.empty() && m_parts.back().field == Field::Text)
                m_parts.back().text += t;
            else
                m_parts.push_back({Field::Text, 0, t, {}});
        };
        switch (c.unicode()) {
        case 'd':
        case 'M':
            if (run == 3 || run == 4) {
                // Names, as the locale writes them in a pattern.
                const QString token(run, c);
                Part part{c == u'M' ? Field::MonthName : Field::DayName, 0, {}, {}};
                if (c == u'M') {
                    // Stored in calendar order, so the name of a month is found at month - 1.
                    for (int month = 1; month <= 12; ++month)
                        part.names << locale.toString(QDate(2001, month, 1), token);
                } else {
                    for (int day = 1; day <= 7; ++day) // 1 January 2001 was a Monday
                        part.names << locale.toString(QDate(2001, 1, day), token);
                }
                m_parts.push_back(part);
                i += run;
                continue;
            }
            // Runs of one or two are numbers; runs over four also arrive here and are turned away
            // by the check on run.
            [[fallthrough]];
        case 'h':
        case 'H':
        case 'm':
        case 's': {
            if (run > 2) {
                m_fast = false; // names of days and months
                break;
            }
            const Field f = c == u'd'   ? Field::Day
                            : c == u'M' ? Field::Month
                            : c == u'h' ? Field::Hour12
                            : c == u'H' ? Field::Hour24
                            : c == u'm' ? Field::Minute
                                        : Field::Second;
            m_parts.push_back({f, int(run), {}, {}});
            i += run;
            continue;
        }
        case 'y':
            if (run == 2)
                m_parts.push_back({Field::Year2, 2, {}, {}});
            else if (run == 4)
                m_parts.push_back({Field::Year4, 4, {}, {}});
            else
                m_fast = false;
            i += run;
            continue;
        case 'A':
        case 'a': {
            // The token keeps the pattern's own case and length, and QLocale writes it for 1:00
            // and 13:00, one sample from each half of the day.
            const bool pair = i + 1 < n && pattern[i + 1].toLower() == u'p';
            const QString token = pattern.mid(i, pair ? 2 : 1);
            m_parts.push_back(
                {Field::AmPm,
                 0,
                 {},
                 {locale.toString(QTime(1, 0), token), locale.toString(QTime(13, 0), token)}});
            i += token.size();
            continue;
        }
        // Outside quotes, '' gives a single apostrophe. Within them a doubled quote does the same,
        // so 'o''clock' gives o'clock. A missing closing quote takes the rest of the pattern as
        // text, and i then passes n and ends the loop.
        case '\'': {
            // Quoted text; two quotes stand for one.
            qsizetype j = i + 1;
            QString quoted;
            if (j < n && pattern[j] == u'\'') {
                text(QStringLiteral("'"));
                i += 2;
                continue;
            }
            for (; j < n; ++j) {
                if (pattern[j] == u'\'') {
                    if (j + 1 < n && pattern[j + 1] == u'\'') {
                        quoted += u'\'';
                        ++j;
                        continue;
                    }
                    break;
                }
                quoted += pattern[j];
            }
            text(quoted);
            i = j + 1;
            continue;
        }
        default:
            if (c.isLetter()) {
                m_fast = false; // a field this formatter leaves to QLocale
                break;
            }
            text(QString(c));
            ++i;
            continue;
        }
    }
    if (!m_fast) {
        m_parts.clear();
        return;
    }
    // Without an AM/PM field, h counts the hours of the whole day.
    const bool twelve = std::any_of(m_parts.begin(), m_parts.end(),
                                    [](const Part& p) { return p.field == Field::AmPm; });
    // Decided only after the whole pattern is read, because the day period usually follows the
    // hour. At 15:05, "h:mm" gives 15:05 and "h:mm AP" gives 3 for the hour.
    if (!twelve)
        for (Part& p : m_parts)
            if (p.field == Field::Hour12) p.field = Field::Hour24;
}

QString DatePattern::format(QDate date, QTime time) const {
    QString out;
    appendTo(out, date, time);
    return out;
}

void DatePattern::appendTo(QString& out, QDate date, QTime time) const {
    // Years of other than four digits are padded as QLocale pads them.
    const bool plainYear = !date.isValid() || (date.year() >= 1000 && date.year() <= 9999);
    // An invalid date marks a time pattern and counts as a plain year, so times are not sent to
    // QLocale on account of the year.
    if (!m_fast || !plainYear) {
        out += date.isValid() ? m_locale.toString(date, m_pattern)
                              : m_locale.toString(time, m_pattern);
        return;
    }
    // Each of QDate's day(), month() and year() works the calendar out again: once here.
    int year = 0, month = 0, day = 0;
    if (date.isValid()) date.getDate(&year, &month, &day);
    char16_t buffer[16];
    // Digits are collected lowest first and then reversed: 7 at width 2 is stored as "70" and
    // comes out as "07". The do loop writes one digit even for 0. The width only pads, so 12 at
    // width 1 stays "12".
    auto number = [&](int v, int width) {
        int n = 0;
        do {
            buffer[n++] = char16_t(u'0' + v % 10);
            v /= 10;
        } while (v > 0 && n < 10);
        while (n < width && n < 16)
            buffer[n++] = u'0';
        std::reverse(buffer, buffer + n);
        out.append(reinterpret_cast<const QChar*>(buffer), n);
    };
    for (const Part& p : m_parts) {
        switch (p.field) {
        case Field::Text:
            out += p.text;
            break;
        case Field::Day:
            number(day, p.width);
            break;
        case Field::Month:
            number(month, p.width);
            break;
        case Field::Year2:
            number(year % 100, 2);
            break;
        case Field::Year4:
            number(year, 4);
            break;
        case Field::Hour24:
            number(time.hour(), p.width);
            break;
        case Field::Hour12: {
            // Midnight and noon both leave 0 and are shown as 12; 15 becomes 3.
            int h = time.hour() % 12;
            number(h == 0 ? 12 : h, p.width);
            break;
        }
        case Field::Minute:
            number(time.minute(), p.width);
            break;
        case Field::Second:
            number(time.second(), p.width);
            break;
        case Field::AmPm:
            out += p.names[time.hour() < 12 ? 0 : 1];
            break;
        case Field::MonthName:
            out += p.names[month - 1];
            break;
        case Field::DayName:
            // dayOfWeek() counts from 1 for Monday, matching the order in which the constructor
            // stored the names.
            out += p.names[date.dayOfWeek() - 1];
            break;
        }
    }
}

} // namespace platform::detail
