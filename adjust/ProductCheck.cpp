/*
 * Resolves a code to an item, looks it up at a location and collects the box texts in fills for
 * the caller to apply.
 */
#include "adjust/ProductCheck.h"

#include "adjust/EntryRules.h"
#include "host/HostConnection.h"
#include "platform/db/Connection.h"
#include "records/clsItem.h"
#include "records/clsItemMaster.h"
#include "services/modMain.h"

namespace countwell::adjust {

bool CheckProduct(const QString& trimmedCode, const QString& locationName,
                  const QString& locationID, ProductFills& fills) {
    clsItem item;
    item.setActiveConnection(&HostConnection::SQLConnection());

    const QString code = modMain::GetItemIDByBarcode(trimmedCode);
    // Added before the search, so a false return still carries the resolved code.
    fills.push_back({ProductBox::ProdCode, code});
    if (!item.SearchItem(code, locationName, locationID)) return false;

    // A second entry for the same box: when applied in order, the item's own code replaces the
    // resolved one.
    fills.push_back({ProductBox::ProdCode, item.ItemID()});
    const std::shared_ptr<clsItemMaster> master = item.ItemMaster();
    fills.push_back({ProductBox::ProdName, master->ItemName()});
    fills.push_back({ProductBox::ProdDesc, master->ItemDesc()});
    // The posting formats the locked balance with onHandText too, so another format here would
    // make unchanged stock look changed.
    fills.push_back({ProductBox::OnHand, onHandText(item.OnHand())});
    fills.push_back({ProductBox::LastInventoryCount, lastCountText(item.LastInventoryCount())});
    fills.push_back({ProductBox::Expiration, expiryText(item.ExpiryDate())});
    return true;
}

} // namespace countwell::adjust
