/*
 * Pins down the text forms of dates and currency amounts, writing and reading, with tables of
 * cases. A reading case says whether the text must be accepted; the value is compared only then,
 * so the output of a refused parse is left open.
 */
#include "platform/db/CanonicalText.h"

#include <gtest/gtest.h>

namespace platform::db {
namespace {

TEST(CanonicalDateText, WritesWallClockTimeToTheSecond) {
    struct Case {
        DateTime date;
        const char* text;
    };
    // The last case lies 0.4 seconds before midnight: 45000 is 2023-03-15, and 86399.6 seconds
    // round to 86400, so the day has to move on as well.
    const Case cases[] = {
        {DateTime(), "1899-12-30 00:00:00"},
        {DateTime::fromParts(2026, 3, 29, 2, 30, 0), "2026-03-29 02:30:00"},
        {DateTime::fromParts(9999, 12, 31, 23, 59, 59), "9999-12-31 23:59:59"},
        {DateTime::fromParts(1899, 12, 29, 6, 0, 0), "1899-12-29 06:00:00"}, // before the zero
        {DateTime(45000.0 + 86399.6 / 86400.0), "2023-03-16 00:00:00"}, // rounds into the next day
    };
    for (const Case& c : cases)
        EXPECT_EQ(canonicalDateText(c.date), QString::fromLatin1(c.text)) << c.text;
}

TEST(CanonicalDateText, ReadsItsOwnFormAndTheEnginesVariants) {
    struct Case {
        const char* text;
        bool ok;
        DateTime date;
    };
    // A missing time reads as midnight, missing seconds as 0, and a fraction is dropped: 05.250
    // gives 5. February 30 is refused, not carried into March.
    const Case cases[] = {
        {"2026-03-29 02:30:00", true, DateTime::fromParts(2026, 3, 29, 2, 30, 0)},
        {"2026-03-29", true, DateTime::fromParts(2026, 3, 29)},
        {"2026-03-29T02:30", true, DateTime::fromParts(2026, 3, 29, 2, 30, 0)},
        {"2026-03-29 02:30:05.250", true, DateTime::fromParts(2026, 3, 29, 2, 30, 5)},
        {"2026-02-30 00:00:00", false, {}},
        {"03/29/2026", false, {}},
        {"2026-03-29 02:30:00 extra", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        DateTime d;
        EXPECT_EQ(parseCanonicalDate(c.text, qstrlen(c.text), d), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(d, c.date) << c.text;
        }
    }
}

TEST(DecimalCurrency, IsExactBothWays) {
    struct Case {
        const char* text;
        bool ok;
        int64_t scaled;
    };
    // The scaled value counts ten-thousandths, so 12.3456 is 123456. The negative end of int64_t
    // reaches one step further than the positive, hence 5808 passes only with a minus.
    const Case cases[] = {
        {"12.3456", true, 123456},
        {"-0.0001", true, -1},
        {"5", true, 50000},
        {"1.50000000", true, 15000}, // zeros past the fourth decimal lose nothing
        {"922337203685477.5807", true, INT64_MAX},
        {"-922337203685477.5808", true, INT64_MIN},
        {"922337203685477.5808", false, 0},
        {"1.23456", false, 0}, // would need rounding
        {"1e5", false, 0},
        {"", false, 0},
        {"-", false, 0},
    };
    for (const Case& c : cases) {
        Currency m;
        EXPECT_EQ(parseDecimalCurrency(c.text, qstrlen(c.text), m), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(m.scaled(), c.scaled) << c.text;
        }
    }
    // Here the whole part is 0, so the sign can't come from it.
    EXPECT_EQ(currencyDecimalText(Currency::fromScaled(-1)), "-0.0001");
    EXPECT_EQ(currencyDecimalText(Currency::fromScaled(INT64_MIN)), "-922337203685477.5808");
    EXPECT_EQ(currencyDecimalText(Currency::fromScaled(123450000)), "12345.0000");
}

} // namespace
} // namespace platform::db
