#pragma once

// The correction that the posting benchmarks save, again and again, on one product.

#include "counting/Adjustment.h"
#include "host/Context.h"

namespace countwell::bench {

inline counting::Adjustment benchAdjustment(const QString& locationID, const QString& itemID) {
    counting::Adjustment a;
    a.locationCode = locationID;
    a.itemCode = itemID;
    a.countDate = platform::DateTime::fromParts(2025, 6, 30, 17, 0, 0);
    a.expiry = platform::Value(platform::DateTime::fromParts(2027, 12, 31));
    a.countedQuantity = 120;
    a.userID = gUserID;
    a.justification = QStringLiteral("CYCLE COUNT");
    a.logLine = counting::postingLogLine(QStringLiteral("118"), QStringLiteral("120"), itemID);
    return a;
}

} // namespace countwell::bench
