#pragma once

#include "platform/value/Currency.h"
#include "platform/value/DateTime.h"
#include "platform/value/Value.h"
#include "stocktake/CountFile.h"

#include <QString>
#include <vector>

namespace countwell::stocktake {

// What one run of a counted sheet posts under: one location, one user, one document.
struct CountRun {
    QString locationCode;
    QString userID;
    QString documentNumber;
    QString defaultJustification; // a line's own justification wins over it
    platform::DateTime countDate; // to the second
    // Each line is dated when it is posted, by the server's clock (countDate is then the
    // moment the run began, for the checks and the listing).
    bool datedWhenPosted = false;
};

// A counted line after its check, with what its posting needs and what the variance table
// shows.
struct CheckedLine {
    enum class Status { Good, Refused, AlreadyPosted, Posted };

    CountLine source;
    Status status = Status::Refused;
    QString reason; // why a line is refused

    QString itemID; // the product code the line's code resolved to
    QString name;
    double onHand = 0;
    double counted = 0;
    QString countedText; // the count as the window shows it after its check
    platform::Currency averageCost;
    platform::Value expiry; // the expiry found, or the current one when the line gives none
    QString justification;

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
// code or a barcode, resolved as the window resolves it), a stock row at the location, the
// count, the expiry, the justification, a product counted twice, and a product already
// posted under the run's document number at the location. Errors of the database reach
// the caller.
std::vector<CheckedLine> checkCounts(const std::vector<CountLine>& lines, const CountRun& run);

} // namespace countwell::stocktake
