#pragma once

#include "platform/value/DateTime.h"
#include "platform/value/Value.h"

#include <QString>
#include <optional>

namespace countwell::counting {

// One physical count correction, as the window hands it to the posting.
struct Adjustment {
    QString locationCode;   // trimmed
    QString itemCode;       // trimmed
    QString documentNumber; // trimmed
    // To the second, when the clerk set it on purpose (or a stock-take names it); none: the
    // count is dated when it is posted, by the server's clock.
    std::optional<platform::DateTime> countDate;
    platform::Value expiry; // a date without time, or null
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
    // The count as typed, while it may be a scanned code the clerk has not confirmed as a
    // count; empty: not checked. The posting refuses while it is a product code or barcode.
    QString codeLikeCount;
    // A second count of the product (the history's purpose says so; see historyPurpose).
    bool recount = false;
    // This save's own identifier (newAttempt), by which a server keeps what it posted, so
    // that a save whose answer was lost can be read back (readBackPosting) or sent again
    // without being posted twice; empty: none.
    QString attempt;
};

// A new save identifier, unique to the attempt.
QString newAttempt();

// The activity text of a posting: the computer count and the manual count as shown,
// then the product code, joined without further blanks.
QString postingLogLine(const QString& onHand, const QString& manualCount,
                       const QString& productCode);

} // namespace countwell::counting
