/*
 * Finds a product by code or barcode and turns its figures into texts for the window's boxes. With
 * a location chosen, CheckProduct first tries a single stored procedure call and falls back to the
 * clsItem search when that row does not settle the matter. ReadFiguresAt skips the search and
 * loads a known product directly. Both appendFigures overloads fill the same boxes in the same
 * order, so a change to one belongs in the other too.
 */
#include "counting/ProductCheck.h"

#include "counting/EntryRules.h"
#include "host/Context.h"
#include "host/HostConnection.h"
#include "platform/db/Connection.h"
#include "platform/value/Conversions.h"
#include "records/clsItem.h"
#include "records/clsItemMaster.h"
#include "services/modMain.h"

namespace countwell::counting {

namespace {

// Expects an item that SearchItem or LoadItem has already found.
void appendFigures(clsItem& item, ProductFills& fills) {
    fills.push_back({ProductBox::ProdCode, item.ItemID()});
    const std::shared_ptr<clsItemMaster> master = item.ItemMaster();
    fills.push_back({ProductBox::ProdName, master->ItemName()});
    fills.push_back({ProductBox::ProdDesc, master->ItemDesc()});
    fills.push_back({ProductBox::OnHand, onHandText(item.OnHand())});
    fills.push_back({ProductBox::LastInventoryCount, lastCountText(item.LastInventoryCount())});
    fills.push_back({ProductBox::Expiration, expiryText(item.ExpiryDate())});
}

// Null and empty become the zero date-time, which lastCountText shows as no text and expiryText as
// the empty mask.
platform::DateTime dateOrZero(const platform::Value& v) {
    return v.isNull() || v.isEmpty() ? platform::DateTime() : v.toDate();
}

// The Product Search takes a code it finds once, at the location, without showing itself;
// then the one row of the check holds all there is to show.
bool searchWouldTakeAtOnce(const platform::db::RecordSet& row, const QString& code) {
    // A code with letters, a null ItemID, or a Matches of 0 or 2 goes to the search instead.
    return platform::isNumeric(code) && code == code.trimmed() && !row.field("ItemID").isNull() &&
           platform::nullTo(row.field("Matches"), platform::Value(0)).toInt32() == 1;
}

void appendFigures(const platform::db::RecordSet& row, ProductFills& fills) {
    using platform::nullTo;
    using platform::Value;
    fills.push_back({ProductBox::ProdCode, nullTo(row.field("ItemID"), QString()).toText()});
    fills.push_back({ProductBox::ProdName, nullTo(row.field("ItemName"), QString()).toText()});
    fills.push_back({ProductBox::ProdDesc, nullTo(row.field("ItemDesc"), QString()).toText()});
    // A null balance shows as 0, not as an empty box.
    fills.push_back(
        {ProductBox::OnHand, onHandText(nullTo(row.field("OnHand"), Value(0.0)).toDouble())});
    fills.push_back({ProductBox::LastInventoryCount,
                     lastCountText(dateOrZero(row.field("LastInventoryCount")))});
    fills.push_back({ProductBox::Expiration, expiryText(dateOrZero(row.field("ExpiryDate")))});
}

} // namespace

bool CheckProduct(const QString& trimmedCode, const QString& locationName,
                  const QString& locationID, const records::ProductChooser& choose,
                  ProductFills& fills) {
    fills.reserve(fills.size() + 6);
    QString code;
    // Without a location there is no stock row to ask for, so only the barcode is resolved.
    if (locationID.trimmed().isEmpty()) {
        code = modMain::GetItemIDByBarcode(trimmedCode);
    } else {
        // One statement for what a scan at a chosen location usually needs.
        const platform::db::RecordSet row = HostConnection::SQLConnection().callProcedure(
            QStringLiteral("Inventory"), QStringLiteral("sp_Inv_CheckProduct"),
            {trimmedCode, locationID});
        code = platform::nullTo(row.field("Code"), QString()).toText();
        if (searchWouldTakeAtOnce(row, code)) {
            // The search is skipped on this path, so the lookup result is set here.
            gLookupResult = code;
            appendFigures(row, fills);
            return true;
        }
    }
    // Added before the search, so the resolved code is in the fills even when the search finds
    // nothing or throws. On success appendFigures adds ProdCode a second time, with the item's own
    // ID.
    fills.push_back({ProductBox::ProdCode, code});
    // The record only where the search may show the dialog: making one costs more than the
    // check's own statement.
    clsItem item;
    item.setActiveConnection(&HostConnection::SQLConnection());
    if (!item.SearchItem(code, locationName, locationID, choose)) return false;
    appendFigures(item, fills);
    return true;
}

bool ReadFiguresAt(const QString& itemID, const QString& locationID, ProductFills& fills) {
    clsItem item;
    item.setActiveConnection(&HostConnection::SQLConnection());
    // An empty ID is turned away before any load, and the fills stay untouched until the load
    // succeeds.
    if (itemID.isEmpty() || !item.LoadItem(itemID, locationID)) return false;
    appendFigures(item, fills);
    return true;
}

bool IsItemCodeOrBarcode(const QString& trimmedText) {
    if (trimmedText.isEmpty()) return false;
    // A different code coming back proves a barcode. The same text coming back proves nothing, as
    // an unknown code is also returned unchanged, so the item master is asked next.
    if (modMain::GetItemIDByBarcode(trimmedText) != trimmedText) return true;
    return HostConnection::SQLConnection()
        .query(QStringLiteral("SELECT ItemID FROM {Inventory.tbInvMaster} WHERE ItemID = ?"),
               {trimmedText})
        .hasAtLeast(1);
}

} // namespace countwell::counting
