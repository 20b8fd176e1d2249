#pragma once

#include "platform/value/Currency.h"
#include "platform/value/DateTime.h"
#include "platform/value/Value.h"
#include "stocktake/CountFile.h"
#include "stocktake/StockTake.h"

#include <QString>
#include <optional>
#include <vector>

namespace countwell::stocktake {

// What one run of a counted sheet posts under: one location, one user, one document.
struct CountRun {
    QString locationCode;
    QString userID;
    QString documentNumber;
    QString defaultJustification; // a line's own justification wins over it
    platform::DateTime countDate; // to the second
    // A stock-take document: its lines are what may be counted, compared with the snapshot,
    // and countDate is its snapshot. None: any stocked product, compared with the stock now.
    std::optional<Document> document;
    bool allowLarge = false; // a count of 7 or more digits, refused otherwise as a code
    // A count further than this share from the computer count (and by more than one unit)
    // is held for a recount: listed, not posted.
    std::optional<double> variancePercent;
    // Each line is dated when it is posted, by the server's clock (countDate is then the
    // moment the run began, for the checks and the listing).
    bool datedWhenPosted = false;
};

// A counted line after its check, with what its posting needs and what the variance table
// shows.
struct CheckedLine {
    enum class Status { Good, Refused, AlreadyPosted, Posted, Held };

    CountLine source;
    Status status = Status::Refused;
    QString reason; // why a line is refused or held

    QString itemID; // the product code the line's code resolved to
    QString name;
    double onHand = 0; // the computer count compared with: the snapshot's for a document
    double counted = 0;
    QString countedText; // the count as the window shows it after its check
    platform::Currency averageCost;
    platform::Value expiry;   // the expiry found, or the current one when the line gives none
    bool expiryFound = false; // given by the line or its scan
    QString justification;

    // A document's line: the stock card movements dated after the snapshot, carried by the
    // posting, and whether the count was recorded there before (a rerun).
    double movedSince = 0;
    int movementsSince = 0;
    bool recount = false;

    double toPost() const { return counted + movedSince; }
    double difference() const { return counted - onHand; }
    double differenceValue() const { return difference() * averageCost.toDouble(); }
};

// The location's name; platform::Error for an unknown location.
QString locationName(const QString& locationCode);

// The location's name, after the same access check as the window's: the user must be
// assigned to it unless the access code grants every location. Reads gUserID and
// gAccessCode. platform::Error with a clear description for an unknown location or one the
// user is not assigned to.
QString checkLocation(const QString& locationCode);

// Checks every line against the database without writing anything: the code (a product
// code or a barcode, resolved as the window resolves it; a number that lost its leading
// zeros matches the one code of that number), a stock row at the location, the count (a
// whole number; 7 digits or more only when allowed), the expiry, the justification, a
// product counted twice, and a product already posted under the run's document number at
// the location. With a document: a product not on it, or counted elsewhere after its
// snapshot, is refused. Errors of the database reach the caller.
std::vector<CheckedLine> checkCounts(const std::vector<CountLine>& lines, const CountRun& run);

} // namespace countwell::stocktake
