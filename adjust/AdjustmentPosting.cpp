#include "adjust/AdjustmentPosting.h"

#include "adjust/EntryRules.h"
#include "host/HostConnection.h"
#include "platform/db/Connection.h"
#include "services/modMain.h"

namespace countwell::adjust {

namespace {

using platform::Value;

// Reading the row under its lock also tells whether there is one to correct.
const QString kLockStockRow = QStringLiteral(
    "SELECT OnHand FROM {Inventory.tbInvent} WHERE LocationID = ? AND ItemID = ? {forupdate}");

// The history row takes the old balance from the stock row before the update changes it.
const QString kInsertHistory = QStringLiteral(
    "INSERT INTO {Inventory.tbInvAdjustment} (LocationID, ItemID, TransNum, TransDate,"
    " OldBalance, NewBalance, AverageCost, CorrectionDate, UserID, ExpiryDate, Purpose)"
    " SELECT ?, ?, ?, ?, A.OnHand, ?, B.AverageCost, {now}, ?, ?, ?"
    " FROM {Inventory.tbInvent} A LEFT OUTER JOIN {Inventory.tbInvMaster} B ON A.ItemID = B.ItemID"
    " WHERE A.ItemID = ? AND A.LocationID = ?");

// A count older than the last one only sets the expiry; otherwise the stock becomes the count
// carried forward by the stock card movements booked after it.
const QString kUpdateStock = QStringLiteral(
    "UPDATE {Inventory.tbInvent} SET"
    " OnHand = CASE WHEN LastInventoryCount > ? THEN COALESCE(OnHand, 0)"
    " ELSE ? + COALESCE((SELECT SUM(CASE"
    " WHEN S.SummaryCode IN ('PU', 'RT', 'PC', 'CC') THEN S.Quantity"
    " WHEN S.SummaryCode IN ('WD', 'RS', 'PH', 'CS') THEN -S.Quantity"
    " ELSE 0 END)"
    " FROM {Inventory.tbInvStockCard} S"
    " WHERE S.LocationID = ? AND S.ItemID = ? AND S.TransDate > ?), 0) END,"
    " ManualCount = CASE WHEN LastInventoryCount > ? THEN COALESCE(ManualCount, 0) ELSE ? END,"
    " LastInventoryCount = CASE WHEN LastInventoryCount IS NULL OR LastInventoryCount < ?"
    " THEN ? ELSE LastInventoryCount END,"
    " ExpiryDate = ?"
    " WHERE LocationID = ? AND ItemID = ?");

// The values are bound by position, so the list at the call must keep this column order;
// Consumption_Date receives the expiry.
const QString kInsertStockCard = QStringLiteral(
    "INSERT INTO {Inventory.tbInvStockCard} (LocationID, ItemID, TransDate, RefNum, SummaryCode,"
    " ItemType, Quantity, Balance, UserID, Consumption_Date)"
    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

// Compared as the window shows a balance, so that 12 and 12.0 are one figure.
bool balanceChanged(const platform::db::RecordSet& lockedRow, const QString& shownOnHand) {
    // An empty text means the caller asked for no comparison, so the balance passes whatever it
    // is.
    if (shownOnHand.isEmpty()) return false;
    // A stock row without a balance compares as 0.
    const double locked = platform::nullTo(lockedRow.field("OnHand"), Value(0.0)).toDouble();
    return onHandText(locked) != shownOnHand;
}

} // namespace

// With 12, 15 and A1 the text is "Update Physical Count From 12 to 15 Product Code:A1".
QString postingLogLine(const QString& onHand, const QString& manualCount,
                       const QString& productCode) {
    return QStringLiteral("Update Physical Count From ") + onHand + QStringLiteral(" to ") +
           manualCount + QStringLiteral(" Product Code:") + productCode;
}

PostingResult PostAdjustment(const Adjustment& a) {
    platform::db::Connection& connection = HostConnection::SQLConnection();
    const Value location(a.locationCode);
    const Value item(a.itemCode);
    const Value counted(a.countedQuantity);
    const Value when(a.countDate);

    platform::db::Transaction tx(connection, /*writeLock=*/true);
    {
        const platform::db::RecordSet row = connection.query(kLockStockRow, {location, item});
        if (row.eof()) return PostingResult::NoStockRow; // rolled back: nothing was written
        if (balanceChanged(row, a.shownOnHand)) return PostingResult::BalanceChanged;
    }

    connection.execute(kInsertHistory, {location, item, a.documentNumber, when, counted, a.userID,
                                        a.expiry, a.justification, item, location});
    connection.execute(kUpdateStock, {when, counted, location, item, when, when, counted, when,
                                      when, a.expiry, location, item});
    connection.execute(kInsertStockCard, {location, item, when, a.documentNumber, "AD", "P",
                                          counted, counted, a.userID, a.expiry});
    modMain::SaveUserLog(a.logLine);
    tx.commit();
    return PostingResult::Posted;
}

} // namespace countwell::adjust
