#include "counting/AdjustmentPosting.h"

#include "counting/EntryRules.h"
#include "host/HostConnection.h"
#include "platform/db/Connection.h"
#include "platform/value/Error.h"
#include "services/modMain.h"

namespace countwell::counting {

namespace {

using platform::Value;

// Reading the row under its lock also tells whether there is one to correct.
const QString kLockStockRow = QStringLiteral(
    "SELECT OnHand FROM {Inventory.tbInvent} WHERE LocationID = ? AND ItemID = ? {forupdate}");

// The history row takes the old balance from the stock row before the update changes it.
const QString kInsertHistory = QStringLiteral(
    "INSERT INTO {Inventory.tbInvAdjustment} (LocationID, ItemID, TransNum, TransDate,"
    " OldBalance, NewBalance, AverageCost, CorrectionDate, UserID, ExpiryDate, Purpose)"
    " SELECT :location, :item, :document, :when, A.OnHand, :counted, B.AverageCost, {now},"
    " :user, :expiry, :purpose"
    " FROM {Inventory.tbInvent} A LEFT OUTER JOIN {Inventory.tbInvMaster} B ON A.ItemID = B.ItemID"
    " WHERE A.ItemID = :item AND A.LocationID = :location");

// A count older than the last one only sets the expiry; otherwise the stock becomes the count
// carried forward by the stock card movements booked after it.
const QString kUpdateStock = QStringLiteral(
    "UPDATE {Inventory.tbInvent} SET"
    " OnHand = CASE WHEN LastInventoryCount > :when THEN COALESCE(OnHand, 0)"
    " ELSE :counted + COALESCE((SELECT SUM(CASE"
    " WHEN S.SummaryCode IN ('PU', 'RT', 'PC', 'CC') THEN S.Quantity"
    " WHEN S.SummaryCode IN ('WD', 'RS', 'PH', 'CS') THEN -S.Quantity"
    " ELSE 0 END)"
    " FROM {Inventory.tbInvStockCard} S"
    " WHERE S.LocationID = :location AND S.ItemID = :item AND S.TransDate > :when), 0) END,"
    " ManualCount = CASE WHEN LastInventoryCount > :when THEN COALESCE(ManualCount, 0)"
    " ELSE :counted END,"
    " LastInventoryCount = CASE WHEN LastInventoryCount IS NULL OR LastInventoryCount < :when"
    " THEN :when ELSE LastInventoryCount END,"
    " ExpiryDate = :expiry"
    " WHERE LocationID = :location AND ItemID = :item");

const QString kPostedUnderDocument =
    QStringLiteral("SELECT 1 FROM {Inventory.tbInvAdjustment} WHERE LocationID = ? AND ItemID = ?"
                   " AND TransNum = ?");

const QString kInsertStockCard = QStringLiteral(
    "INSERT INTO {Inventory.tbInvStockCard} (LocationID, ItemID, TransDate, RefNum, SummaryCode,"
    " ItemType, Quantity, Balance, UserID, Consumption_Date)"
    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

// Compared as the window shows a balance, so that 12 and 12.0 are one figure.
bool balanceChanged(const platform::db::RecordSet& lockedRow, const QString& shownOnHand) {
    if (shownOnHand.isEmpty()) return false;
    const double locked = platform::nullTo(lockedRow.field("OnHand"), Value(0.0)).toDouble();
    return onHandText(locked) != shownOnHand;
}

} // namespace

QString postingLogLine(const QString& onHand, const QString& manualCount,
                       const QString& productCode) {
    return QStringLiteral("Update Physical Count From ") + onHand + QStringLiteral(" to ") +
           manualCount + QStringLiteral(" Product Code:") + productCode;
}

// A server costs two round trips: the lock (with the transaction's start), then every
// write with the commit.
PostingResult PostAdjustment(const Adjustment& a) {
    platform::db::Connection& connection = HostConnection::SQLConnection();
    const Value location(a.locationCode);
    const Value item(a.itemCode);
    const Value counted(a.countedQuantity);
    const Value when(a.countDate);

    try {
        platform::db::Transaction tx(connection, /*writeLock=*/true);
        {
            const platform::db::RecordSet row = connection.query(kLockStockRow, {location, item});
            if (row.eof()) return PostingResult::NoStockRow; // rolled back: nothing was written
            if (balanceChanged(row, a.shownOnHand)) return PostingResult::BalanceChanged;
        }
        if (a.oncePerDocument &&
            !connection.query(kPostedUnderDocument, {location, item, a.documentNumber}).eof())
            return PostingResult::AlreadyPosted;

        connection.executeLaterNamed(kInsertHistory, {{"location", location},
                                                      {"item", item},
                                                      {"document", a.documentNumber},
                                                      {"when", when},
                                                      {"counted", counted},
                                                      {"user", a.userID},
                                                      {"expiry", a.expiry},
                                                      {"purpose", a.justification}});
        connection.executeLaterNamed(kUpdateStock, {{"when", when},
                                                    {"counted", counted},
                                                    {"location", location},
                                                    {"item", item},
                                                    {"expiry", a.expiry}});
        connection.executeLater(kInsertStockCard, {location, item, when, a.documentNumber, "AD",
                                                   "P", counted, counted, a.userID, a.expiry});
        modMain::SaveUserLogLater(a.logLine);
        tx.commit();
    } catch (const platform::Error& e) {
        if (e.number() != platform::Error::LockTimeout) throw;
        throw platform::Error(
            e.number(), e.source(),
            QStringLiteral("Another workstation is saving product %1 at location %2 right now. "
                           "Nothing was saved; save again in a moment.")
                .arg(a.itemCode, a.locationCode));
    }
    return PostingResult::Posted;
}

} // namespace countwell::counting
