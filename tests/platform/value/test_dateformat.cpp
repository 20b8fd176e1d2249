// The general and short date texts follow the workstation's own patterns exactly as Qt writes
// them, in every region, including those with other digits or day-period words.
#include "platform/value/Conversions.h"
#include "platform/value/DateTime.h"

#include <QLocale>
#include <gtest/gtest.h>

// Found beside QLocale, in the global namespace: a failure names the region.
void PrintTo(const QLocale& locale, std::ostream* os) {
    *os << locale.name().toStdString();
}

namespace {

using platform::DateTime;
using platform::Regional;

// Runs its tests once for each locale given below, with that locale as the default.
class DateFormat : public ::testing::TestWithParam<QLocale> {
protected:
    void SetUp() override { QLocale::setDefault(GetParam()); }
    // The default locale belongs to the whole process, so it is put back for tests that expect
    // United States texts.
    void TearDown() override {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
};

TEST_P(DateFormat, GeneralAndShortDatesReadAsQtWritesThem) {
    // Takes the default that SetUp has just set for this region.
    const QLocale locale;
    // Includes midnight, one second past it, noon, single-digit parts and a time on day zero,
    // 1899-12-30.
    const DateTime moments[] = {
        DateTime::fromParts(2026, 12, 24, 23, 36, 58),
        DateTime::fromParts(2025, 1, 5, 0, 0, 1),
        DateTime::fromParts(2024, 7, 1, 12, 0, 0),
        DateTime::fromParts(2027, 3, 9, 9, 5, 7),
        DateTime::fromParts(1999, 10, 31),
        DateTime::fromParts(1899, 12, 30, 13, 14, 15),
    };
    for (const DateTime& d : moments) {
        const QDate date = d.date();
        const QTime time = d.time();
        const QString dateText = locale.toString(date, Regional::shortDatePattern());
        const QString timeText = locale.toString(time, Regional::timePattern());
        QString expected = dateText + u' ' + timeText;
        // Day zero is tested first, so its time stands alone even at midnight. Otherwise midnight
        // drops the time: 31 October 1999 is a date only, while 00:00:01 on 5 January 2025 keeps
        // both parts.
        if (date == QDate(1899, 12, 30))
            expected = timeText;
        else if (time == QTime(0, 0))
            expected = dateText;
        SCOPED_TRACE(expected.toStdString());
        EXPECT_EQ(platform::formatGeneralDate(d).toStdString(), expected.toStdString());
        // The short form has no such cases and writes the date even for day zero.
        EXPECT_EQ(platform::formatShortDate(d).toStdString(), dateText.toStdString());
    }
}

INSTANTIATE_TEST_SUITE_P(Regions, DateFormat,
                         ::testing::Values(QLocale::c(),
                                           QLocale(QLocale::English, QLocale::UnitedStates),
                                           QLocale(QLocale::English, QLocale::UnitedKingdom),
                                           QLocale(QLocale::German, QLocale::Germany),
                                           QLocale(QLocale::French, QLocale::France),
                                           QLocale(QLocale::Japanese, QLocale::Japan),
                                           QLocale(QLocale::Korean, QLocale::SouthKorea),
                                           QLocale(QLocale::Chinese, QLocale::China),
                                           QLocale(QLocale::Arabic, QLocale::Egypt),
                                           QLocale(QLocale::Filipino, QLocale::Philippines),
                                           QLocale(QLocale::Bulgarian, QLocale::Bulgaria)),
                         [](const auto& info) {
                             // GoogleTest wants unique names of plain letters and digits, so de_DE
                             // becomes deDE.
                             return info.param.name().replace(u'_', QString()).toStdString();
                         });

} // namespace
