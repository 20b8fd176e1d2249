#include "records/TodayText.h"

#include "platform/value/Conversions.h"
#include "platform/value/DateTime.h"

#include <QDateTime>
#include <QLocale>

namespace countwell::records {

namespace {

struct Cached {
    qint64 validUntil = 0; // the next local midnight, in milliseconds since the epoch
    QLocale locale;
    QString text;
};

} // namespace

QString todayShortDate() {
    thread_local Cached cache;
    // Reading the clock is cheap; reading the local date goes through the time zone.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const QLocale locale;
    if (now >= cache.validUntil || locale != cache.locale) {
        const QDate today = QDate::currentDate();
        cache.text = platform::formatShortDate(platform::DateTime::fromQDate(today));
        cache.validUntil = QDateTime(today.addDays(1), QTime(0, 0)).toMSecsSinceEpoch();
        cache.locale = locale;
    }
    return cache.text;
}

} // namespace countwell::records
