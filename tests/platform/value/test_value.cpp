#include "platform/value/Conversions.h"
#include "platform/value/Error.h"
#include "platform/value/Value.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Lets results be compared with plain literals and printed readably when they differ.
std::string str(const QString& s) {
    return s.toStdString();
}

// The error number a call raises, or 0.
int errorOf(const std::function<void()>& f) {
    // Only Error is caught; another exception passes through and fails the test. 0 therefore means
    // that the call returned normally.
    try {
        f();
    } catch (const Error& e) {
        return e.number();
    }
    return 0;
}

// Without a time the result is midnight. Years outside 100 to 9999 raise error 6, as DayNumbers
// checks.
DateTime dt(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return DateTime::fromParts(y, mo, d, h, mi, s);
}

class ValueTest : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // Tests that switch to another region leave it set and rely on this to restore the default.
    void TearDown() override {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
};

} // namespace

TEST_F(ValueTest, StandardErrors) {
    // The source given here is kept apart from the message, which depends on the number alone.
    const Error e = Error::standard(Error::InvalidUseOfNull, QStringLiteral("src"));
    EXPECT_EQ(e.number(), 94);
    EXPECT_EQ(str(e.source()), "src");
    EXPECT_STREQ(e.what(), "Invalid use of Null");
    EXPECT_EQ(str(Error::standard(13).description()), "Type mismatch");
    EXPECT_EQ(str(Error::standard(3265).description()),
              "Item cannot be found in the collection corresponding to the requested name or "
              "ordinal.");
}

TEST_F(ValueTest, TextForm) {
    const struct {
        Value v;
        const char* text;
    } rows[] = {
        {Value(), ""},
        {Value(true), "True"},
        {Value(false), "False"},
        {Value(int16_t(-12)), "-12"},
        {Value(int64_t(1234567890123)), "1234567890123"},
        {Value(12.5), "12.5"},
        {Value(0.1 + 0.2), "0.3"},
        {Value(1e20), "1E+20"},
        {Value(1e15), "1E+15"},
        {Value(0.00001), "1E-05"},
        {Value(123456789012345.0), "123456789012345"},
        {Value(999999999999999.0), "999999999999999"},
        {Value(-412.0), "-412"},
        {Value(-0.0), "0"},
        {Value(Currency::fromScaled(125000)), "12.5"},
        {Value(Currency::fromScaled(1)), "0.0001"},
        {Value(Currency::fromScaled(-30000)), "-3"},
        {Value(QStringLiteral("abc")), "abc"},
        {Value(dt(2026, 12, 22, 15, 5, 9)), "12/22/2026 3:05:09 PM"},
        {Value(dt(2026, 12, 22)), "12/22/2026"},
        {Value(DateTime(dt(2026, 12, 22, 15, 5, 9).days() - dt(2026, 12, 22).days())),
         "3:05:09 PM"},
        {Value(DateTime()), "12:00:00 AM"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(str(r.v.toText()), r.text);
    }
    EXPECT_EQ(errorOf([] { Value::null().toText(); }), 94);
}

TEST_F(ValueTest, WholeNumbers) {
    // Halves go to the even neighbour, 2.5 to 2 and 3.5 to 4, and the range is checked after
    // rounding: -32768.5 becomes -32768 and fits, while 32767.5 becomes 32768 and overflows. Text
    // follows the same path, with blanks and group separators allowed. True counts as -1.
    const struct {
        Value v;
        int expected; // or the error number when error is set
        bool error;
    } rows16[] = {
        {Value(2.5), 2, false},
        {Value(3.5), 4, false},
        {Value(-2.5), -2, false},
        {Value(32767.4), 32767, false},
        {Value(32767.5), 6, true},
        {Value(-32768.5), -32768, false},
        {Value(-32768.6), 6, true},
        {Value(true), -1, false},
        {Value(), 0, false},
        {Value("2.5"), 2, false},
        {Value(" 1,234.5 "), 1234, false},
        {Value("32767.5"), 6, true},
        {Value(Currency::fromScaled(35000)), 4, false},
        {Value(int32_t(40000)), 6, true},
        {Value::null(), 94, true},
        {Value("abc"), 13, true},
    };
    for (const auto& r : rows16) {
        // The label is spelled out for Null, because toText() would throw on it.
        SCOPED_TRACE(str(r.v.isNull() ? QStringLiteral("null") : r.v.toText()));
        if (r.error)
            EXPECT_EQ(errorOf([&] { r.v.toInt16(); }), r.expected);
        else
            EXPECT_EQ(r.v.toInt16(), r.expected);
    }
    // The same value overflows 16 bits above, but 32768 fits here.
    EXPECT_EQ(Value(32767.5).toInt32(), 32768);
    EXPECT_EQ(Value(2147483647.5).isNumber(), true);
    // Rounds to 2147483648, one more than 32 bits can hold; the negative limit below rounds back
    // to INT32_MIN and fits.
    EXPECT_EQ(errorOf([] { Value(2147483647.5).toInt32(); }), 6);
    EXPECT_EQ(Value(-2147483648.5).toInt32(), INT32_MIN);
    // Day zero is 1899-12-30, so 1 January 1900 is day 2 and noon adds a half.
    EXPECT_EQ(Value(dt(1900, 1, 1, 12)).toInt32(), 2); // 2.5 to even
    EXPECT_EQ(errorOf([] { Value::null().toInt32(); }), 94);
    // The whole text must be a number; leadingNumber is the one that accepts trailing letters.
    EXPECT_EQ(errorOf([] { Value("12abc").toInt32(); }), 13);
}

TEST_F(ValueTest, DoubleAndCurrency) {
    EXPECT_EQ(Value("1e3").toDouble(), 1000.0);
    EXPECT_EQ(Value(" -1,234.5 ").toDouble(), -1234.5);
    EXPECT_EQ(Value(false).toDouble(), 0.0);
    EXPECT_EQ(Value(true).toDouble(), -1.0);
    EXPECT_EQ(Value().toDouble(), 0.0);
    // Six in the morning is a quarter of a day, on day 2.
    EXPECT_EQ(Value(dt(1900, 1, 1, 6)).toDouble(), 2.25);
    EXPECT_EQ(errorOf([] { Value::null().toDouble(); }), 94);
    EXPECT_EQ(errorOf([] { Value("abc").toDouble(); }), 13);
    EXPECT_EQ(errorOf([] { Value::null().toCurrency(); }), 94);
    EXPECT_EQ(errorOf([] { Value("1.2.3").toCurrency(); }), 13);

    // Four decimals, halves to even (decimal text is exact).
    const struct {
        // "1.00005" is 10000.5 ten-thousandths and goes to the even 10000; "1.00015" is 10001.5
        // and goes to 10002; "1.000051" is past the half and goes up to 10001. The last row is the
        // largest amount, which a double could not hold digit for digit.
        const char* text;
        int64_t scaled;
    } rows[] = {
        {"1.00005", 10000},   {"1.00015", 10002},
        {"1.000051", 10001},  {"-1.00005", -10000},
        {"-1.00015", -10002}, {"0.00004", 0},
        {"12.5", 125000},     {"922337203685477.5807", INT64_MAX},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(Value(r.text).toCurrency().scaled(), r.scaled);
    }
    // Doubles cannot hold these fractions exactly, yet they round as their decimal digits read:
    // 10001.5 to 10002 and 20002.5 to 20002, both even.
    EXPECT_EQ(Currency::fromDouble(1.00015).scaled(), 10002);
    EXPECT_EQ(Currency::fromDouble(2.00025).scaled(), 20002);
    EXPECT_EQ(Currency::fromDouble(0.1 + 0.2).scaled(), 3000);
    EXPECT_EQ(Value(true).toCurrency().scaled(), -10000);
    // One ten-thousandth above the largest amount.
    EXPECT_EQ(errorOf([] { Value("922337203685477.5808").toCurrency(); }), 6);
    // Scaled by 10000 this is 1e19, beyond the 64-bit limit of about 9.22e18.
    EXPECT_EQ(errorOf([] { Currency::fromDouble(1e15); }), 6);
    EXPECT_EQ(Value(Currency::fromScaled(125000)).toDouble(), 12.5);
}

TEST_F(ValueTest, BoolAndDate) {
    // Anything but zero is true, and the number is not rounded to a whole one first, or 0.5 would
    // be false.
    EXPECT_TRUE(Value(0.5).toBool());
    EXPECT_FALSE(Value(int32_t(0)).toBool());
    // Text may be True or False in any case, or a number that is then tested against zero. Other
    // words, such as "yes" below, raise a type mismatch.
    EXPECT_TRUE(Value("tRuE").toBool());
    EXPECT_FALSE(Value("False").toBool());
    EXPECT_TRUE(Value("-3").toBool());
    EXPECT_FALSE(Value("0").toBool());
    EXPECT_FALSE(Value().toBool());
    EXPECT_EQ(errorOf([] { Value("yes").toBool(); }), 13);
    EXPECT_EQ(errorOf([] { Value::null().toBool(); }), 94);

    // An empty value is day zero at midnight, just as it is 0 as a number.
    EXPECT_EQ(Value().toDate(), DateTime());
    EXPECT_EQ(Value(2.25).toDate(), dt(1900, 1, 1, 6));
    EXPECT_EQ(Value("12/22/2026").toDate(), dt(2026, 12, 22));
    EXPECT_EQ(errorOf([] { Value("13/45/2026").toDate(); }), 13);
    EXPECT_EQ(errorOf([] { Value("abc").toDate(); }), 13);
    EXPECT_EQ(errorOf([] { Value::null().toDate(); }), 94);
    // Readable as a number but far beyond the last date, so this is error 6 and not 13.
    EXPECT_EQ(errorOf([] { Value(1e10).toDate(); }), 6);
}

TEST_F(ValueTest, DayNumbers) {
    EXPECT_EQ(DateTime().toQDateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    // Before day zero the whole part counts days back while the fraction still counts forward from
    // midnight. 29 December 1899 at 6:00 is therefore -1.25, not -0.75.
    EXPECT_EQ(dt(1899, 12, 29, 6).days(), -1.25);
    EXPECT_EQ(DateTime(-1.25).toQDateTime(), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    // The date part cuts the fraction off towards zero; rounding down would give -2, a day too
    // early.
    EXPECT_EQ(DateTime(-1.25).datePart().days(), -1.0);
    // With no whole day, the sign has no effect: -0.25 is 6:00 on day zero, the same moment as
    // 0.25.
    EXPECT_EQ(DateTime(-0.25).time(), QTime(6, 0));
    EXPECT_EQ(DateTime(-0.25).date(), QDate(1899, 12, 30));
    EXPECT_EQ(dt(2026, 12, 22).days(), 46378.0);
    EXPECT_EQ(DateTime(46378.5).time(), QTime(12, 0));
    EXPECT_EQ(DateTime::fromQDateTime(QDateTime(QDate(2026, 12, 22), QTime(15, 5, 9))),
              dt(2026, 12, 22, 15, 5, 9));
    // A time a hair before midnight rounds into the next day.
    EXPECT_EQ(DateTime(1.0 - 1e-9).date(), QDate(1899, 12, 31));
    EXPECT_EQ(DateTime(1.0 - 1e-9).time(), QTime(0, 0));
    // The years 99 and 10000 lie just outside the accepted range; 100 is the first one inside.
    EXPECT_EQ(errorOf([] { dt(99, 12, 31); }), 6);
    EXPECT_EQ(errorOf([] { dt(10000, 1, 1); }), 6);
    EXPECT_EQ(dt(100, 1, 1).date(), QDate(100, 1, 1));
    // Today is a whole day number, so cutting off the time changes nothing.
    EXPECT_EQ(DateTime::today().datePart(), DateTime::today());
}

// The date and time written for a value are those of the value rounded to the second,
// carried into the next day (or, before the zero, the day before) where it rounds up.
TEST_F(ValueTest, DateAndTimeToTheSecondAreThoseOfTheRoundedValue) {
    const double second = 1.0 / 86400;
    for (const double days :
         {0.0, 46378.25, 46378.0 + 0.6 * second, 46378.0 + 0.4 * second, 46378.99999999, -0.3, -1.5,
          -1.0 - 0.6 * second, -700000.75, 2958465.999999, 1e-9}) {
        SCOPED_TRACE(days);
        const DateTime d(days);
        QDate date;
        QTime time;
        d.toSecond(date, time);
        EXPECT_EQ(date, d.roundedToSecond().date());
        EXPECT_EQ(time, d.roundedToSecond().time());
    }
}

TEST_F(ValueTest, DateTextRoundTrip) {
    // Covers day zero, a date before it, noon, one second past midnight, and the first and last
    // years accepted.
    const std::vector<DateTime> dates = {
        DateTime(),
        dt(2026, 12, 22, 15, 5, 9),
        dt(2026, 12, 22),
        dt(2026, 1, 5, 0, 0, 1),
        dt(2026, 1, 5, 12, 0, 0),
        dt(1899, 12, 30, 23, 59, 59),
        dt(1899, 12, 29, 6),
        dt(100, 1, 1, 1, 2, 3),
        dt(999, 7, 4),
        dt(9999, 12, 31, 23, 59, 59),
    };
    for (const DateTime& d : dates) {
        for (const QString& text : {formatGeneralDate(d), formatShortDate(d)}) {
            SCOPED_TRACE(str(text));
            DateTime back;
            ASSERT_TRUE(parseDate(text, back));
            // The short text has no time, so it can give back only the date part. Where both texts
            // are the same, at midnight on other days than day zero, the date part equals the full
            // value.
            EXPECT_EQ(back, text == formatShortDate(d) ? d.datePart() : d);
        }
    }
    // The year is padded to four digits, so it reads back as the year 999 and not as an
    // abbreviated one.
    EXPECT_EQ(str(formatShortDate(dt(999, 7, 4))), "7/4/0999");
    EXPECT_EQ(str(formatShortDate(DateTime())), "12/30/1899");
}

TEST_F(ValueTest, ParseDate) {
    // A missing time means midnight and a missing date means day zero. The 24-hour, AM/PM and ISO
    // forms are accepted, the latter with a blank or a T. Days that do not exist, an hour of 25,
    // 13:00 with PM, and a bare number are refused.
    const struct {
        const char* text;
        bool ok;
        DateTime expected;
    } rows[] = {
        {"12/22/2026", true, dt(2026, 12, 22)},
        {"1/5/2026", true, dt(2026, 1, 5)},
        {"12/22/2026 3:05:09 PM", true, dt(2026, 12, 22, 15, 5, 9)},
        {"12/22/2026 11:59:59 PM", true, dt(2026, 12, 22, 23, 59, 59)},
        {"12/22/2026 12:05 am", true, dt(2026, 12, 22, 0, 5)},
        {"12/22/2026 15:05", true, dt(2026, 12, 22, 15, 5)},
        {"12/22/2026 15:05:09", true, dt(2026, 12, 22, 15, 5, 9)},
        {"3:05:09 PM", true, DateTime(dt(1899, 12, 30, 15, 5, 9))},
        {"12:00:00 AM", true, DateTime()},
        {"2026-12-22 15:05:09", true, dt(2026, 12, 22, 15, 5, 9)},
        {"2026-12-22T15:05:09", true, dt(2026, 12, 22, 15, 5, 9)},
        {"2026-12-22", true, dt(2026, 12, 22)},
        {"13/45/2026", false, {}},
        {"2/30/2026", false, {}},
        {"12/22/2026 25:00", false, {}},
        {"12/22/2026 13:00 PM", false, {}},
        {"abc", false, {}},
        {"12", false, {}},
        {"", false, {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        // Starts at a value that no row expects, so a refused text also shows that the output
        // argument is left untouched.
        DateTime d(7.0);
        EXPECT_EQ(parseDate(QString::fromUtf8(r.text), d), r.ok);
        EXPECT_EQ(d, r.ok ? r.expected : DateTime(7.0));
    }
    EXPECT_TRUE(isDate(Value("12/22/2026")));
    // A number is not a date here, although toDate would convert it; text counts when it can be
    // read as one.
    EXPECT_FALSE(isDate(Value(46378.0)));
}

TEST_F(ValueTest, IsNumeric) {
    const struct {
        const char* text;
        bool numeric;
    } rows[] = {
        {"", false},       {"12", true},     {" 12 ", true}, {"-3", true},   {"12.6", true},
        {"1,234.5", true}, {"1e3", true},    {"+.5", true},  {"abc", false}, {".", false},
        {"1.2.3", false},  {"12abc", false}, {"-", false},   {"1e", false},  {"12.", true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(isNumeric(QString::fromUtf8(r.text)), r.numeric);
    }
    for (const char* digits : {"0500001", "1234567890123456789012"})
        EXPECT_TRUE(isNumeric(QString::fromLatin1(digits))) << digits;
    EXPECT_FALSE(isNumeric(QStringLiteral("0500001x")));
    EXPECT_TRUE(isNumeric(Value(3.5)));
    EXPECT_TRUE(isNumeric(Value(Currency())));
    EXPECT_TRUE(isNumeric(Value("12")));
    EXPECT_FALSE(isNumeric(Value()));
    EXPECT_FALSE(isNumeric(Value::null()));
    EXPECT_FALSE(isNumeric(Value(dt(2026, 12, 22))));
}

TEST_F(ValueTest, LeadingNumber) {
    // Reads as far as the text makes a number and ignores the rest, giving 0 if there is none.
    // Blanks are skipped even between digits, so " 1 2 3" is 123, while a comma ends the number.
    // &H starts hexadecimal, with four digits read as signed 16 bits: &HFFFF is -1.
    const struct {
        const char* text;
        double value;
    } rows[] = {
        {"12.6abc", 12.6}, {" 1 2 3", 123.0}, {"-3", -3.0},   {"abc", 0.0},    {"1e3", 1000.0},
        {"&H10", 16.0},    {"", 0.0},         {"1,234", 1.0}, {"- 2.5", -2.5}, {"&HFFFF", -1.0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_DOUBLE_EQ(leadingNumber(QString::fromUtf8(r.text)), r.value);
    }
}

TEST_F(ValueTest, FormatPatterns) {
    const DateTime when = dt(2026, 12, 22, 15, 5, 9);
    const struct {
        Value v;
        const char* pattern;
        const char* text;
    } rows[] = {
        {Value(12.6), "#########0", "13"},
        {Value(12.5), "#########0", "13"},
        {Value(-12.5), "#########0", "-13"},
        {Value(-3.0), "#########0", "-3"},
        {Value(1234567.0), "#########0", "1234567"},
        {Value("12.6"), "#########0", "13"},
        {Value("abc"), "#########0", "abc"},
        {Value(), "#########0", "0"},
        {Value(1.2345678), "#######0.00000", "1.23457"},
        {Value(0.0), "#######0.00000", "0.00000"},
        {Value(2.000005), "######0.00000", "2.00001"},
        {Value(Currency::fromScaled(125000)), "######0.00000", "12.50000"},
        {Value(when), "mm/dd/yyyy", "12/22/2026"},
        {Value(dt(2026, 1, 5)), "mm/dd/yyyy", "01/05/2026"},
        {Value(when), "mm/dd/yyyy Hh:Nn:ss AM/PM", "12/22/2026 03:05:09 PM"},
        {Value(when), "mm/dd/yyyy hh:Nn:ss AM/PM", "12/22/2026 03:05:09 PM"},
        {Value(dt(2026, 1, 5, 0, 30)), "mm/dd/yyyy hh:Nn:ss AM/PM", "01/05/2026 12:30:00 AM"},
        {Value(when), "MM/DD/YYYY HH:NN:SS am/pm", "12/22/2026 03:05:09 PM"},
        // Matched with Unicode case folding: the long s is an s.
        {Value(when), "mm/dd/yyyy hh:nn:\u017Fs AM/PM", "12/22/2026 03:05:09 PM"},
        {Value(when), "yyyy/mm/dd", "2026/12/22"},
        {Value(when), "General Date", "12/22/2026 3:05:09 PM"},
        {Value(when), "Short Date", "12/22/2026"},
        {Value("12/22/2026 3:05:09 PM"), "yyyy/mm/dd", "2026/12/22"},
        {Value("not a date"), "mm/dd/yyyy", "not a date"},
        {Value(), "mm/dd/yyyy", "12/30/1899"},
        {Value(), "General Date", "12:00:00 AM"},
        {Value::null(), "mm/dd/yyyy", ""},
        {Value::null(), "#########0", ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.pattern) + " -> " + r.text);
        EXPECT_EQ(str(format(r.v, QString::fromUtf8(r.pattern))), r.text);
    }
    EXPECT_EQ(errorOf([] { format(Value(1.0), QStringLiteral("0.00")); }), 5);
    EXPECT_EQ(errorOf([&] { format(Value(when), QStringLiteral("mm/dd/yyyy ")); }), 5);
}

// The number read straight from the rounding must be the one its text reads back as.
TEST_F(ValueTest, FormatAsNumberReadsWhatItsTextReadsBack) {
    // Gathers halves at the last kept decimal, signed zeros, results that round to zero, the
    // largest and smallest magnitudes, and integers around 2^53, where a double stops holding each
    // whole number. The smallest int64 is written as a subtraction because its digits alone do not
    // fit the type.
    const Value values[] = {Value(1.234565),
                            Value(-1.234565),
                            Value(2.000005),
                            Value(-2.000005),
                            Value(0.000005),
                            Value(-0.000005),
                            Value(-0.000004),
                            Value(0.125),
                            Value(1.005),
                            Value(1.015),
                            Value(12.345675),
                            Value(0.1 + 0.2),
                            Value(99999.999995),
                            Value(-99999.999995),
                            Value(123456789012.345675),
                            Value(9007199254740993.0),
                            Value(1.7e308),
                            Value(-1.7e308),
                            Value(4.9e-324),
                            Value(-0.0),
                            Value(0.0),
                            Value(int16_t(-7)),
                            Value(int32_t(0)),
                            Value(int64_t(9223372036854775807)),
                            Value(int64_t(-9223372036854775807 - 1)),
                            Value(true),
                            Value(false),
                            Value(Currency::fromScaled(-125005)),
                            Value(Currency::fromScaled(99999)),
                            Value(25.0),
                            Value(-35.0),
                            Value(999999999999999.0),
                            Value(1e15),
                            Value(-1e15 - 2),
                            Value(9007199254740992.0),
                            Value(Currency::fromScaled(212200)),
                            Value(Currency::fromScaled(-3)),
                            Value(Currency::fromScaled((int64_t(1) << 53) - 1)),
                            Value(Currency::fromScaled((int64_t(1) << 53) + 1)),
                            Value(Currency::fromScaled(9223372036854775807)),
                            Value(int64_t(9007199254740993)),
                            Value(int16_t(32767)),
                            Value(),
                            Value("0.125"),
                            Value("1.2345650"),
                            Value(dt(2026, 12, 22, 15, 5, 9))};
    // These regions differ in decimal and group separators, which the text path writes and then
    // has to read again.
    const QLocale regions[] = {QLocale(QLocale::English, QLocale::UnitedStates),
                               QLocale(QLocale::German, QLocale::Germany),
                               QLocale(QLocale::French, QLocale::France)};
    for (const QLocale& region : regions) {
        QLocale::setDefault(region);
        for (const char* pattern : {"#######0.00000", "######0.00000", "#########0"}) {
            const QString p = QString::fromUtf8(pattern);
            for (const Value& v : values) {
                SCOPED_TRACE(str(region.name() + u' ' + p + u' ' + v.toText()));
                // Both start at 0.0 and keep it when their call throws, so a pair of equal errors
                // also passes the comparison of bits.
                double viaText = 0.0, direct = 0.0;
                const int textError = errorOf([&] { viaText = Value(format(v, p)).toDouble(); });
                // Some inputs may be refused under one region and read under another; the direct
                // path has to raise the same error as the text path, or none.
                EXPECT_EQ(errorOf([&] { direct = formatAsNumber(v, p); }), textError);
                // Compares the bits, because == would take -0.0 and 0.0 for equal.
                EXPECT_EQ(std::memcmp(&viaText, &direct, sizeof direct), 0)
                    << viaText << " != " << direct;
            }
        }
    }
    // What the text path refuses is refused alike.
    for (const Value& v : {Value::null(), Value("abc")})
        EXPECT_EQ(errorOf([&] { formatAsNumber(v, QStringLiteral("#######0.00000")); }),
                  errorOf([&] { Value(format(v, QStringLiteral("#######0.00000"))).toDouble(); }));
    // The pattern is refused with the same number that format raises for it.
    EXPECT_EQ(errorOf([] { formatAsNumber(Value(1.0), QStringLiteral("0.00")); }), 5);
}

TEST_F(ValueTest, Variants) {
    // An invalid variant is an empty value, while a variant that has a type but no content is
    // Null. The distinction holds in both directions, as the checks after the loop show.
    EXPECT_EQ(Value::fromVariant(QVariant()), Value());
    EXPECT_EQ(Value::fromVariant(QVariant(QMetaType::fromType<int>())), Value::null());
    EXPECT_EQ(Value::fromVariant(QVariant(QMetaType::fromType<QString>())), Value::null());
    EXPECT_EQ(Value::fromVariant(QVariant(QStringLiteral("a"))), Value("a"));
    EXPECT_EQ(Value::fromVariant(QVariant(QByteArray("b"))), Value("b"));
    EXPECT_EQ(Value::fromVariant(QVariant(true)), Value(true));
    EXPECT_EQ(Value::fromVariant(QVariant(7)), Value(int32_t(7)));
    EXPECT_EQ(Value::fromVariant(QVariant(qlonglong(7))), Value(int64_t(7)));
    // An unsigned int goes to 64 bits, since its upper half would not fit a signed 32-bit value.
    EXPECT_EQ(Value::fromVariant(QVariant(7u)), Value(int64_t(7)));
    EXPECT_EQ(Value::fromVariant(QVariant(1.5)), Value(1.5));
    // A date alone becomes midnight of that day.
    EXPECT_EQ(Value::fromVariant(QVariant(QDate(2026, 12, 22))), Value(dt(2026, 12, 22)));
    EXPECT_EQ(Value::fromVariant(QVariant(QDateTime(QDate(2026, 12, 22), QTime(15, 5, 9)))),
              Value(dt(2026, 12, 22, 15, 5, 9)));

    // Types that come back from a variant unchanged. Currency is not among them: it leaves as a
    // double, as checked below, and would return as one.
    const Value values[] = {Value(),
                            Value::null(),
                            Value(true),
                            Value(int32_t(5)),
                            Value(int64_t(1) << 40),
                            Value(2.5),
                            Value("x"),
                            Value(dt(2026, 12, 22, 15, 5, 9))};
    for (const Value& v : values) {
        SCOPED_TRACE(int(v.type()));
        EXPECT_EQ(Value::fromVariant(v.toVariant()), v);
    }
    EXPECT_TRUE(Value::null().toVariant().isNull());
    EXPECT_FALSE(Value().toVariant().isValid());
    EXPECT_EQ(Value(Currency::fromScaled(125000)).toVariant(), QVariant(12.5));
    // Equality includes the type, so an integer 1 and a double 1.0 differ. The expected values
    // above therefore check the type as well.
    EXPECT_NE(Value(int32_t(1)), Value(1.0));
    // Replaces Null by the given value.
    EXPECT_EQ(nullTo(Value::null(), Value(0.0)), Value(0.0));
}

TEST_F(ValueTest, OtherLocale) {
    // German writes a comma for decimals and a point between groups, so "1.234,5" is 1234.5.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(str(Value(12.5).toText()), "12,5");
    EXPECT_EQ(Value("1.234,5").toDouble(), 1234.5);
    // The point in a pattern marks the place of the decimals; the text gets the region's own
    // separator.
    EXPECT_EQ(str(format(Value(1.2345678), QStringLiteral("#######0.00000"))), "1,23457");
    EXPECT_DOUBLE_EQ(leadingNumber(QStringLiteral("12.6")), 12.6);
    const DateTime when = dt(2026, 12, 22, 15, 5, 9);
    const QString text = formatGeneralDate(when);
    // The order, the separators and the 24-hour clock come from the region, and parseDate has to
    // read the same form back.
    EXPECT_EQ(str(text), "22.12.2026 15:05:09");
    DateTime back;
    ASSERT_TRUE(parseDate(text, back));
    EXPECT_EQ(back, when);
}
