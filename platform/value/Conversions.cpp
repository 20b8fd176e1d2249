/*
 * Reads texts as dates, times and numbers, and writes values as text under a fixed set of
 * patterns, both by the default QLocale. regionalPatterns works out the locale's patterns and
 * separators and feeds the Regional getters; dateRules builds its regular expressions from those
 * getters, so one per-thread cache rests on the other. parseDate goes from the strict, cheap forms
 * to the locale's own. format picks its branch through patternOf and first turns the value into a
 * Decimal or a DateTime; formatAsNumber gives the number that text would read as, skipping the
 * text for plain numeric cases.
 */
#include "platform/value/Conversions.h"

#include "platform/value/DatePattern.h"
#include "platform/value/Error.h"
#include "platform/value/NumberText.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace platform {

namespace {

using detail::Decimal;
using detail::Rounding;

// Turns the narrow no-break, no-break and thin spaces into plain blanks. Locale patterns, AM/PM
// texts and the texts to be read all go through it, so that both sides of a comparison hold the
// same blank.
QString normalizeBlanks(QString s) {
    s.replace(QChar(0x202F), u' ');
    s.replace(QChar(0x00A0), u' ');
    s.replace(QChar(0x2009), u' ');
    return s;
}

// The day that stands for "no date": a text with a time alone is placed on it, and
// formatGeneralDate leaves it out again. Both directions must use the same day, or a time read and
// written back would gain a date.
const QDate& zeroDate() {
    static const QDate d(1899, 12, 30);
    return d;
}

// The separator between hours and minutes in the workstation's time pattern.
QChar timeSeparator() {
    const QString p = Regional::timePattern();
    const qsizetype h = p.indexOf(QRegularExpression(QStringLiteral("[hH]")));
    if (h >= 0) {
        for (qsizetype i = h; i < p.size(); ++i) {
            // Skips the run of hour letters and takes what follows: "HH.mm" gives '.', "h:mm"
            // gives ':'. Where the minutes follow at once there is no separator, and ':' stands
            // in.
            if (p[i] != u'h' && p[i] != u'H') return p[i] == u'm' ? QChar(u':') : p[i];
        }
    }
    return u':';
}

// The order of day, month and year in the workstation's short date pattern, e.g. "Mdy".
QString dateFieldOrder() {
    const QString p = Regional::shortDatePattern();
    struct F {
        qsizetype pos;
        QChar c;
    } f[3] = {{p.indexOf(u'd'), u'd'}, {p.indexOf(u'M'), u'M'}, {p.indexOf(u'y'), u'y'}};
    for (const F& x : f)
        if (x.pos < 0) return QStringLiteral("Mdy");
    // Sorting by position turns the pattern into an order: "dd.MM.yyyy" has d at 0, M at 3 and y
    // at 6, which gives "dMy". A field that was not found would sit at -1 and sort first, hence
    // the check before this.
    std::sort(std::begin(f), std::end(f), [](const F& a, const F& b) { return a.pos < b.pos; });
    return QString(f[0].c) + f[1].c + f[2].c;
}

// The characters as the body of a regular expression character class.
QString escapeSet(const QString& chars) {
    QString out;
    for (QChar c : chars) {
        // Written as hex escapes, characters such as ']', '^' and '-' lose their special meaning
        // inside a class; '/' becomes \x{2f}. The closing brace keeps the search for duplicates
        // from matching part of a longer code.
        const QString code = QStringLiteral("\\x{%1}").arg(c.unicode(), 0, 16);
        if (!out.contains(code)) out += code;
    }
    return out;
}

// The century turns at 30: 29 is read as 2029, 30 as 1930. Expects a year of 0 to 99.
int twoDigitYear(int y) {
    return y < 30 ? 2000 + y : 1900 + y;
}

// Accepts years 100 to 9999 and days that exist, so February 30 fails. When the day does not
// exist, `out` already holds the invalid date, so callers must go by the result.
bool makeDate(int year, int month, int day, QDate& out) {
    if (year < 100 || year > 9999) return false;
    out = QDate(year, month, day);
    return out.isValid();
}

// The workstation's date and time reading rules, built once per default locale.
struct DateRules {
    QLocale locale;
    QString order; // of day, month and year in the short date, e.g. "Mdy"
    QString am, pm;
    QString shortPattern, timePattern;
    QRegularExpression dateRe, timeRe;
};

// The reference points into this thread's cache, and a later call after a change of the default
// locale replaces what it refers to. Use it within one call and do not keep it.
const DateRules& dateRules() {
    thread_local std::optional<DateRules> cache;
    const QLocale loc;
    if (cache && cache->locale == loc &&
        cache->locale.dateFormat(QLocale::ShortFormat) == loc.dateFormat(QLocale::ShortFormat))
        return *cache;
    DateRules r;
    r.locale = loc;
    r.order = dateFieldOrder();
    r.shortPattern = Regional::shortDatePattern();
    r.timePattern = Regional::timePattern();
    r.am = normalizeBlanks(loc.amText()).trimmed();
    r.pm = normalizeBlanks(loc.pmText()).trimmed();
    QStringList marks{QStringLiteral("AM"), QStringLiteral("PM"), QStringLiteral("A"),
                      QStringLiteral("P")};
    if (!r.am.isEmpty()) marks << r.am;
    if (!r.pm.isEmpty()) marks << r.pm;
    // Longer marks come first, so that the alternation tries "PM" before "P".
    std::sort(marks.begin(), marks.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    QStringList escaped;
    for (const QString& m : marks)
        escaped << QRegularExpression::escape(m);
    const QString mark = escaped.join(u'|');
    const QString tsep = escapeSet(QString(timeSeparator()) + u':');
    // Groups: 1 a leading mark, 2 hour, 3 minute, 4 second, 5 fraction, 6 a trailing mark.
    // parseTime reads them by number, so another capturing group here would shift them. Both texts
    // go in with one arg call, which does not look for place markers inside the inserted texts.
    r.timeRe = QRegularExpression(
        QStringLiteral("^(?:(%1)\\s*)?(\\d{1,2})(?:\\s*[%2]\\s*(\\d{1,2})(?:\\s*[%2]\\s*"
                       "(\\d{1,2})(?:[.,](\\d+))?)?)?\\s*(%1)?$")
            .arg(mark, tsep),
        QRegularExpression::CaseInsensitiveOption);
    // The separators of the short date pattern, and the usual ones.
    QString dseps = QStringLiteral("/-.");
    // Letters are field names and quotes only delimit literal text, so neither separates fields.
    // Blanks are left out because the expression already allows them around a separator.
    for (QChar c : r.shortPattern)
        if (!c.isLetterOrNumber() && !c.isSpace() && c != u'\'') dseps += c;
    // Groups 1 to 3 are the fields in the order written, 4 is what follows a blank or a 'T'. The
    // optional dot lets through dates that end in one, such as "31. 12. 2024.".
    r.dateRe = QRegularExpression(
        QStringLiteral("^(\\d{1,4})\\s*[%1]\\s*(\\d{1,4})\\s*[%1]\\s*(\\d{1,4})\\.?"
                       "(?:(?:\\s+|T)(.*))?$")
            .arg(escapeSet(dseps)));
    cache = std::move(r);
    return *cache;
}

// A time of day in the workstation's form or the 12/24-hour forms; sets ms of day.
bool parseTime(const QString& text, qint64& msOfDay) {
    const DateRules& rules = dateRules();
    const QString& am = rules.am;
    const QString& pm = rules.pm;
    const QRegularExpression& re = rules.timeRe;
    const auto m = re.match(text);
    if (!m.hasMatch()) return false;
    // The mark may stand before or after the time, but not on both sides.
    const QString markText = !m.captured(1).isEmpty() ? m.captured(1) : m.captured(6);
    if (!m.captured(1).isEmpty() && !m.captured(6).isEmpty()) return false;
    const bool hasMinutes = !m.captured(3).isEmpty();
    if (!hasMinutes && markText.isEmpty()) return false; // a bare number is no time
    int hour = m.captured(2).toInt();
    const int minute = m.captured(3).toInt();
    const int second = m.captured(4).toInt();
    int ms = 0;
    // The digits are read as a decimal fraction: ".5" is 500 ms, not 5. A fraction such as ".9996"
    // rounds to 1000 and is held at 999 below, so that it does not carry into the next second.
    if (!m.captured(5).isEmpty())
        ms = int(std::lround((QStringLiteral("0.") + m.captured(5)).toDouble() * 1000));
    if (minute > 59 || second > 59) return false;
    if (!markText.isEmpty()) {
        // Where the locale has the same text for morning and afternoon, that text does not count
        // as PM, since it tells nothing apart.
        const bool isPm = markText.compare(u"PM", Qt::CaseInsensitive) == 0 ||
                          markText.compare(u"P", Qt::CaseInsensitive) == 0 ||
                          (!pm.isEmpty() && markText.compare(pm, Qt::CaseInsensitive) == 0 &&
                           markText.compare(am, Qt::CaseInsensitive) != 0);
        if (hour > 12) return false;
        // Twelve counts as hour zero of its half day: "12 AM" gives 0 and "12 PM" gives 0 + 12 =
        // 12, while "3 PM" gives 15.
        if (hour == 12) hour = 0;
        if (isPm) hour += 12;
    } else if (hour > 23) {
        return false;
    }
    msOfDay = ((qint64(hour) * 60 + minute) * 60 + second) * 1000 + qMin(ms, 999);
    return true;
}

// "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss", exactly: read without copies or a pattern match.
bool parseExactCanonical(QStringView t, DateTime& out) {
    // The two lengths are those of the two forms. This check also keeps the fixed positions read
    // below within the text, so it has to come first.
    if (t.size() != 10 && t.size() != 19) return false;
    // Reads `count` ASCII digits from position `at`; other digits fail here and are left to
    // parseDate's slower path, which converts them.
    auto digits = [&](qsizetype at, int count, int& value) {
        value = 0;
        for (int i = 0; i < count; ++i) {
            const char16_t c = t[at + i].unicode();
            if (c < u'0' || c > u'9') return false;
            value = value * 10 + (c - u'0');
        }
        return true;
    };
    int y, mo, d, h = 0, mi = 0, s = 0;
    if (!digits(0, 4, y) || t[4] != u'-' || !digits(5, 2, mo) || t[7] != u'-' || !digits(8, 2, d))
        return false;
    if (t.size() == 19) {
        if (t[10] != u' ' || !digits(11, 2, h) || t[13] != u':' || !digits(14, 2, mi) ||
            t[16] != u':' || !digits(17, 2, s))
            return false;
        if (h > 23 || mi > 59 || s > 59) return false;
    }
    QDate date;
    if (!makeDate(y, mo, d, date)) return false;
    out = DateTime::fromDateAndTime(date, QTime(h, mi, s));
    return true;
}

// The looser form of the same order: month, day and time parts of one or two digits, 'T' or blanks
// before the time, seconds and their fraction optional. It does not depend on the locale.
bool parseCanonical(const QString& text, DateTime& out) {
    static const QRegularExpression re(
        QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:(?:T|\\s+)(\\d{1,2}):(\\d{1,2})(?::(\\d{"
                       "1,2})(?:[.,](\\d+))?)?)?$"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return false;
    QDate date;
    if (!makeDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), date))
        return false;
    // A date alone means midnight. With a time but no seconds, group 6 is empty and toInt gives 0,
    // as wanted.
    qint64 ms = 0;
    if (!m.captured(4).isEmpty()) {
        const int h = m.captured(4).toInt(), mi = m.captured(5).toInt(), s = m.captured(6).toInt();
        if (h > 23 || mi > 59 || s > 59) return false;
        int frac = 0;
        if (!m.captured(7).isEmpty())
            frac = qMin(999,
                        int(std::lround((QStringLiteral("0.") + m.captured(7)).toDouble() * 1000)));
        ms = ((qint64(h) * 60 + mi) * 60 + s) * 1000 + frac;
    }
    out = DateTime::fromDateAndTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
    return true;
}

// Reads a date in the locale's field order with an optional time behind it, or a time alone, which
// lands on zeroDate. `out` is set on success only.
bool parseRegional(const QString& text, DateTime& out) {
    const DateRules& rules = dateRules();
    const QRegularExpression& re = rules.dateRe;
    const auto m = re.match(text);
    auto timeOnly = [&] {
        qint64 ms = 0;
        if (!parseTime(text, ms)) return false;
        out = DateTime::fromDateAndTime(zeroDate(), QTime::fromMSecsSinceStartOfDay(int(ms)));
        return true;
    };
    if (!m.hasMatch()) return timeOnly();
    const QString fields[3] = {m.captured(1), m.captured(2), m.captured(3)};
    QString order = rules.order;
    // More than two digits in front can only be a year, whatever the locale says: "2024/5/6" is
    // May 6 even where the day comes first.
    if (fields[0].size() > 2) order = QStringLiteral("yMd"); // a leading year
    int year = 0, month = 0, day = 0;
    for (int i = 0; i < 3; ++i) {
        // With the order "Mdy", "5/6/24" gives month 5, day 6 and year 2024; with "dMy" it is June
        // 5. Only one or two digits get a century, so "024" stays 24 and makeDate refuses it.
        const int v = fields[i].toInt();
        if (order[i] == u'y')
            year = fields[i].size() <= 2 ? twoDigitYear(v) : v;
        else if (order[i] == u'M')
            month = v;
        else
            day = v;
    }
    QDate date;
    // Three numbers that make no date may still be a time with '.' between its parts.
    if (!makeDate(year, month, day, date)) return m.captured(4).isEmpty() && timeOnly();
    qint64 ms = 0;
    const QString rest = m.captured(4).trimmed();
    // An unreadable remainder rejects the whole text rather than dropping the time without notice.
    if (!rest.isEmpty() && !parseTime(rest, ms)) return false;
    out = DateTime::fromDateAndTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
    return true;
}

// Whole and Five are the number patterns with 0 and 5 decimals, the others are date patterns; None
// makes format throw.
enum class Pattern { None, Whole, Five, MDY, MDYTime, YMD, General, Short };

// The named patterns are ASCII, and so is nearly every text asked for: those compare
// without Unicode case folding, which costs more than the formatting itself. Case pairs
// have the same length in UTF-16, so a text of another length is another pattern.
bool isPattern(const QString& p, QLatin1String name) {
    if (p.size() != name.size()) return false;
    for (qsizetype i = 0; i < p.size(); ++i) {
        char16_t a = p[i].unicode();
        char16_t b = name[i].unicode();
        // From the first character outside ASCII on, the simple folding below no longer holds, so
        // Qt compares the whole text instead.
        if (a >= 0x80) return p.compare(name, Qt::CaseInsensitive) == 0;
        if (a >= 'A' && a <= 'Z') a += 'a' - 'A';
        if (b >= 'A' && b <= 'Z') b += 'a' - 'A';
        if (a != b) return false;
    }
    return true;
}

// Number patterns must match exactly, date patterns in either case. The two spellings with five
// decimals give the same output, as the count of '#' plays no part in it.
Pattern patternOf(const QString& p) {
    if (p == QLatin1String("#########0")) return Pattern::Whole;
    if (p == QLatin1String("#######0.00000") || p == QLatin1String("######0.00000"))
        return Pattern::Five;
    if (isPattern(p, QLatin1String("mm/dd/yyyy"))) return Pattern::MDY;
    if (isPattern(p, QLatin1String("mm/dd/yyyy hh:nn:ss AM/PM"))) return Pattern::MDYTime;
    if (isPattern(p, QLatin1String("yyyy/mm/dd"))) return Pattern::YMD;
    if (isPattern(p, QLatin1String("General Date"))) return Pattern::General;
    if (isPattern(p, QLatin1String("Short Date"))) return Pattern::Short;
    return Pattern::None;
}

// A fixed pattern's text, written in place and made a text once.
class FixedText {
public:
    // Does not look at the room left: what is added has to fit in m_units. The longest use, date
    // and time with a ten-digit year, comes to 28 units.
    void add(char16_t c) { m_units[m_size++] = c; }
    void add(QLatin1String s) {
        for (const char c : s)
            add(char16_t(uchar(c)));
    }
    // v with at least width digits, zeros in front.
    void addPadded(int v, int width) {
        // The digit loop below works for zero and above, so negative numbers take the way through
        // QString.
        if (v < 0) {
            for (const QChar c : QString::number(v).rightJustified(width, u'0'))
                add(c.unicode());
            return;
        }
        char16_t digits[12];
        int n = 0;
        // Digits come out lowest first and are written back in reverse: 7 at width 2 stores '7',
        // adds one '0', then the '7'. Running once before the test gives zero its digit.
        do {
            digits[n++] = char16_t(u'0' + v % 10);
            v /= 10;
        } while (v > 0);
        for (int k = n; k < width; ++k)
            add(u'0');
        while (n > 0)
            add(digits[--n]);
    }
    // QChar is one UTF-16 unit, so the buffer can be read as QChars. The length is passed because
    // the buffer has no terminator.
    QString text() const { return QString(reinterpret_cast<const QChar*>(m_units), m_size); }

private:
    char16_t m_units[64]; // the longest pattern's text with years of ten digits
    qsizetype m_size = 0;
};

// The value as a number for the numeric patterns; false for text that is no number.
bool numberOf(const Value& v, Decimal& out) {
    switch (v.type()) {
    case Value::Type::Empty:
        out = Decimal();
        return true;
    case Value::Type::Currency:
        // Currency counts in ten-thousandths, so 125000 with 4 decimals is 12.5, with no step
        // through binary fractions.
        out = Decimal::fromScaled(v.getIf<Currency>()->scaled(), 4);
        return true;
    case Value::Type::Int64:
        out = Decimal::fromInteger(*v.getIf<int64_t>());
        return true;
    case Value::Type::Int16:
    case Value::Type::Int32:
    case Value::Type::Bool:
        // These types fit a double exactly. Int64 has its own case because a double loses units
        // above 2^53.
        out = Decimal::fromInteger(int64_t(v.toDouble()));
        return true;
    case Value::Type::Double:
        out = Decimal::fromDouble(*v.getIf<double>());
        return true;
    case Value::Type::Date:
        out = Decimal::fromDouble(v.getIf<DateTime>()->days());
        return true;
    case Value::Type::Text: {
        const QString& t = *v.getIf<QString>();
        // The number reading goes first here and the date reading first in dateOf, so a text that
        // fits both follows the kind of pattern asked for.
        if (detail::parseRegionalNumber(t, out)) return true;
        DateTime d;
        if (parseDate(t, d)) {
            out = Decimal::fromDouble(d.days());
            return true;
        }
        return false;
    }
    case Value::Type::Null:
        break;
    }
    return false;
}

// The value as a date for the date patterns; false for text that is no date.
bool dateOf(const Value& v, DateTime& out) {
    switch (v.type()) {
    case Value::Type::Empty:
        out = DateTime();
        return true;
    case Value::Type::Date:
        out = *v.getIf<DateTime>();
        return true;
    case Value::Type::Text: {
        const QString& t = *v.getIf<QString>();
        if (parseDate(t, out)) return true;
        Decimal d;
        // A text that is a number but no date is taken through Value's own conversion to a date.
        if (detail::parseRegionalNumber(t, d)) {
            out = Value(t).toDate();
            return true;
        }
        return false;
    }
    case Value::Type::Null:
        return false;
    default:
        out = v.toDate();
        return true;
    }
}

} // namespace

namespace {

// Every run of y becomes four, so "M/d/yy" turns into "M/d/yyyy" and a written year keeps its
// century.
QString computeShortDatePattern(const QLocale& locale) {
    QString p = normalizeBlanks(locale.dateFormat(QLocale::ShortFormat));
    static const QRegularExpression years(QStringLiteral("y+"));
    p.replace(years, QStringLiteral("yyyy"));
    return p;
}

// Gives the locale's short time with seconds added where it has none, since reading and writing
// times both rely on this pattern.
QString computeTimePattern(const QLocale& locale) {
    QString p = normalizeBlanks(locale.timeFormat(QLocale::ShortFormat));
    // CLDR's day period "B", which Qt writes literally: the AM/PM text instead.
    if (!p.contains(QStringLiteral("AP"), Qt::CaseInsensitive)) {
        static const QRegularExpression dayPeriod(QStringLiteral("B+"));
        p.replace(dayPeriod, QStringLiteral("AP"));
    }
    if (!p.contains(u's')) {
        const qsizetype m = p.lastIndexOf(QStringLiteral("mm"));
        if (m >= 0) {
            // The separator between hours and minutes, repeated before the seconds.
            QString sep = QStringLiteral(":");
            // For "h:mm AP" the hour is at 0 and "mm" at 2, so the separator is ":" and the result
            // "h:mm:ss AP"; "HH.mm" becomes "HH.mm.ss".
            const qsizetype h = p.lastIndexOf(QRegularExpression(QStringLiteral("[hH]")), m);
            if (h >= 0 && h + 1 < m) sep = p.mid(h + 1, m - h - 1);
            p.insert(m + 2, sep + QStringLiteral("ss"));
        }
    }
    return p;
}

// Both patterns are read on every date text; work them out once per locale.
struct RegionalPatterns {
    QLocale locale;
    QString shortDate;
    QString time;
    detail::DatePattern shortDateFormat;
    detail::DatePattern timeFormat;
    QChar decimal;
    QChar group;
};

// Qt gives the separators as texts; the first unit is kept, and the fallback covers an empty one.
QChar firstOr(const QString& s, QChar fallback) {
    return s.isEmpty() ? fallback : s.at(0);
}

const RegionalPatterns& regionalPatterns() {
    // `made` forces the first build: the placeholder locale is C, and without the flag a thread
    // whose default is C would find a match and use empty patterns.
    thread_local RegionalPatterns cached{QLocale::c(), {}, {}, {}, {}, {}, {}};
    thread_local bool made = false;
    const QLocale current;
    if (!made || !(cached.locale == current)) {
        const QString shortDate = computeShortDatePattern(current);
        const QString time = computeTimePattern(current);
        // A system locale answers every question by asking the system again.
        cached = {current,
                  shortDate,
                  time,
                  detail::DatePattern(shortDate, current),
                  detail::DatePattern(time, current),
                  firstOr(current.decimalPoint(), u'.'),
                  firstOr(current.groupSeparator(), u',')};
        made = true;
    }
    return cached;
}

} // namespace

QChar Regional::decimalSeparator() {
    return regionalPatterns().decimal;
}

QChar Regional::groupSeparator() {
    return regionalPatterns().group;
}

QString Regional::shortDatePattern() {
    return regionalPatterns().shortDate;
}

QString Regional::timePattern() {
    return regionalPatterns().time;
}

bool isNumeric(const QString& text) {
    // Product codes are mostly a few plain digits: a number under any regional setting.
    if (!text.isEmpty() && text.size() <= 15 &&
        std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return true;
    Decimal d;
    return detail::parseRegionalNumber(text, d);
}

// Numbers and texts that read as numbers qualify; a Date value falls through to false unless
// isNumber counts it.
bool isNumeric(const Value& v) {
    if (v.isNumber()) return true;
    if (v.type() == Value::Type::Text) return isNumeric(*v.getIf<QString>());
    return false;
}

double leadingNumber(const QString& text) {
    return detail::parseLeadingNumber(text);
}

// Tries the readings from strictest to loosest and stops at the first that succeeds; `out` is left
// alone when none does. Canonical texts go before regional ones, so year-month-day means the same
// under every locale.
bool parseDate(const QString& text, DateTime& out) {
    // Database texts come in the canonical form; they need none of the work below.
    if (parseExactCanonical(text, out)) return true;
    // Plain blanks, ASCII digits, no direction marks.
    QString t;
    t.reserve(text.size());
    for (QChar c : normalizeBlanks(text)) {
        if (c == QChar(0x200E) || c == QChar(0x200F) || c == QChar(0x061C)) continue;
        // The expressions' \d matches ASCII digits alone, so an Arabic-Indic three has to become
        // '3' before they run.
        if (c.unicode() > 127 && c.isDigit())
            t += QChar(u'0' + c.digitValue());
        else
            t += c;
    }
    t = t.trimmed();
    if (t.isEmpty()) return false;
    DateTime d;
    if (parseCanonical(t, d) || parseRegional(t, d)) {
        out = d;
        return true;
    }
    // Last, the workstation's own patterns as Qt reads them (for short dates with names).
    const DateRules& rules = dateRules();
    const QLocale& loc = rules.locale;
    const QDateTime both = loc.toDateTime(t, rules.shortPattern + u' ' + rules.timePattern);
    // Qt reads years that makeDate refuses, so the same limits of 100 to 9999 are applied here and
    // to the date below.
    if (both.isValid() && both.date().year() >= 100 && both.date().year() <= 9999) {
        out = DateTime::fromDateAndTime(both.date(), both.time());
        return true;
    }
    const QDate date = loc.toDate(t, rules.shortPattern);
    if (date.isValid() && date.year() >= 100 && date.year() <= 9999) {
        out = DateTime::fromQDate(date);
        return true;
    }
    const QTime time = loc.toTime(t, rules.timePattern);
    if (time.isValid()) {
        out = DateTime::fromDateAndTime(zeroDate(), time);
        return true;
    }
    return false;
}

// A number is not a date here, although format would turn one into a date under a date pattern.
bool isDate(const Value& v) {
    if (v.type() == Value::Type::Date) return true;
    if (v.type() != Value::Type::Text) return false;
    DateTime d;
    return parseDate(*v.getIf<QString>(), d);
}

QString formatShortDate(DateTime d) {
    // Rounding comes before the day is taken, so a time that rounds up to midnight shows the next
    // day.
    return regionalPatterns().shortDateFormat.format(d.roundedToSecond().date(), QTime());
}

QString formatGeneralDate(DateTime d) {
    QDate date;
    QTime time;
    d.toSecond(date, time);
    const RegionalPatterns& patterns = regionalPatterns();
    // Date, time, or both, written into one text.
    const bool withDate = date != zeroDate();
    // On zeroDate the time is written even at midnight, so the text is not left empty; on other
    // days midnight is dropped and the date stands alone.
    const bool withTime = !withDate || time.msecsSinceStartOfDay() != 0;
    QString out;
    out.reserve(32);
    if (withDate) patterns.shortDateFormat.appendTo(out, date, QTime());
    if (withDate && withTime) out += u' ';
    if (withTime) patterns.timeFormat.appendTo(out, QDate(), time);
    return out;
}

// Gives the number that the text from format would read back as. Numbers under the two number
// patterns avoid the text; texts, date patterns and unusual separators take the long way at the
// end, where an unknown pattern also throws.
double formatAsNumber(const Value& v, const QString& pattern) {
    const Pattern p = patternOf(pattern);
    const QChar dec = Regional::decimalSeparator();
    // The text would be read back to exactly the rounded decimal; odd separators keep it.
    const bool plainSeparators = (dec == u'.' || dec == u',') && dec != Regional::groupSeparator();
    if ((p == Pattern::Whole || p == Pattern::Five) && plainSeparators &&
        (v.isNumber() || v.type() == Value::Type::Empty)) {
        const int decimals = p == Pattern::Whole ? 0 : 5;
        // Values the rounding leaves exact, read back as the same double without digits.
        constexpr int64_t exactLimit = int64_t(1) << 53;
        switch (v.type()) {
        case Value::Type::Empty:
            return 0.0;
        case Value::Type::Bool:
        case Value::Type::Int16:
        case Value::Type::Int32:
            return double(int64_t(v.toDouble()));
        case Value::Type::Int64:
            return double(*v.getIf<int64_t>());
        case Value::Type::Double: {
            // Whole and below 10^15, so its 15 significant digits are all of it.
            const double x = *v.getIf<double>();
            // Negative zero compares equal to zero, so it leaves here as plain 0.0.
            if (x == 0.0) return 0.0;
            if (std::fabs(x) < 1e15 && std::trunc(x) == x) return x;
            break;
        }
        case Value::Type::Currency: {
            const int64_t scaled = v.getIf<Currency>()->scaled();
            // Both exact, so the quotient is the double nearest to the decimal.
            if (decimals >= 4 && scaled > -exactLimit && scaled < exactLimit)
                return double(scaled) / double(Currency::Scale);
            break;
        }
        default:
            break;
        }
        Decimal d;
        // The result can be ignored: numberOf refuses only Null and unreadable texts, and the
        // condition above keeps texts out.
        numberOf(v, d);
        Decimal r;
        r.negative = d.negative;
        // Currency 2.5 under the whole pattern rounds to the digits 3 with exponent 0, so 3.0, and
        // -2.5 gives -3.0. With five decimals the exponent is -5, which puts the point back.
        r.digits = detail::roundedDigits(d, decimals, Rounding::HalfAwayFromZero);
        r.exponent = -decimals;
        r.normalize();
        const double out = r.toDouble();
        if (!std::isfinite(out)) throw Error::standard(Error::Overflow);
        return out;
    }
    return Value(format(v, pattern)).toDouble();
}

QString format(const Value& v, const QString& pattern) {
    const Pattern p = patternOf(pattern);
    // Checked before Null, so an unknown pattern throws whatever the value is.
    if (p == Pattern::None) throw Error::standard(Error::InvalidProcedureCall);
    if (v.isNull()) return QString();
    if (p == Pattern::Whole || p == Pattern::Five) {
        Decimal d;
        // A text that does not convert comes back as it was instead of failing, here and for dates
        // below. Empty does convert, and shows as zero.
        if (!numberOf(v, d)) return v.toText();
        return detail::fixedText(d, p == Pattern::Whole ? 0 : 5, Rounding::HalfAwayFromZero,
                                 Regional::decimalSeparator());
    }
    DateTime d;
    if (!dateOf(v, d)) return v.toText();
    // These two follow the locale; the patterns after them write '/' and ':' under every locale.
    switch (p) {
    case Pattern::General:
        return formatGeneralDate(d);
    case Pattern::Short:
        return formatShortDate(d);
    default:
        break;
    }
    QDate date;
    QTime t;
    d.toSecond(date, t);
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day); // once: each of day(), month(), year() is a lookup
    FixedText out;
    if (p == Pattern::YMD) {
        out.addPadded(year, 4);
        out.add(u'/');
        out.addPadded(month, 2);
        out.add(u'/');
        out.addPadded(day, 2);
        return out.text();
    }
    // Both month-first patterns start alike, and the shorter one returns before the time is added.
    out.addPadded(month, 2);
    out.add(u'/');
    out.addPadded(day, 2);
    out.add(u'/');
    out.addPadded(year, 4);
    if (p == Pattern::MDY) return out.text();
    // Hours 0 and 12 both show as 12, and the mark tells them apart: 15:04:05 on March 7, 2024
    // gives "03/07/2024 03:04:05 PM".
    int h12 = t.hour() % 12;
    if (h12 == 0) h12 = 12;
    out.add(u' ');
    out.addPadded(h12, 2);
    out.add(u':');
    out.addPadded(t.minute(), 2);
    out.add(u':');
    out.addPadded(t.second(), 2);
    out.add(t.hour() < 12 ? QLatin1String(" AM") : QLatin1String(" PM"));
    return out.text();
}

} // namespace platform
