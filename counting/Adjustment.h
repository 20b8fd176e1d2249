#pragma once

#include "platform/value/DateTime.h"
#include "platform/value/Value.h"

#include <QString>

namespace countwell::counting {

// One physical count correction, as the window hands it to the posting.
struct Adjustment {
    QString locationCode;         // trimmed
    QString itemCode;             // trimmed
    QString documentNumber;       // trimmed
    platform::DateTime countDate; // to the second
    platform::Value expiry;       // a date without time, or null
    double countedQuantity = 0;
    QString userID;
    QString justification; // as typed
    QString logLine;       // the activity text written with the posting
    // The computer count the clerk saw, as shown; empty: not compared. The posting refuses
    // when the balance it locks is another, since the log line states this one.
    QString shownOnHand;
    // A stock-take posts a product once per document: the posting refuses, under the lock,
    // when the location already has a history row of the product under this document number.
    bool oncePerDocument = false;
};

// The activity text of a posting: the computer count and the manual count as shown,
// then the product code, joined without further blanks.
QString postingLogLine(const QString& onHand, const QString& manualCount,
                       const QString& productCode);

} // namespace countwell::counting
