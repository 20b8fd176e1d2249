/*
 * Moves a damaged registry file out of the way by copying it first and removing the original
 * second, so that a failure at either step leaves the original in place.
 */
#include "apps/countwell-register/DamagedRegistry.h"

#include "platform/com/Errors.h"
#include "platform/com/Registry.h"
#include "platform/value/Error.h"

#include <QDateTime>
#include <QFile>

namespace DamagedRegistry {

QString setAside(const QString& file) {
    const QString why = platform::com::Registry::damage(file);
    if (why.isEmpty()) return {};
    const QString stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddTHHmmss"));
    QString copy = file + QStringLiteral(".damaged-") + stamp;
    // Copies made within the same second get -2, -3 and so on, as QFile::copy() fails when the
    // target exists.
    for (int n = 2; QFile::exists(copy); ++n)
        copy = file + QStringLiteral(".damaged-%1-%2").arg(stamp).arg(n);
    if (!QFile::copy(file, copy))
        throw platform::Error(platform::com::FileAccessFailed, file,
                              QStringLiteral("%1; it could not be kept as %2, so it was left as "
                                             "it is")
                                  .arg(why, copy));
    // The copy stays even when the removal fails, and the error names it.
    if (!QFile::remove(file))
        throw platform::Error(
            platform::com::FileAccessFailed, file,
            QStringLiteral("%1; it was kept as %2 but could not be replaced").arg(why, copy));
    return QStringLiteral("%1. Kept it as %2 and started a new registry.").arg(why, copy);
}

} // namespace DamagedRegistry
