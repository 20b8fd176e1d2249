#include "counting/ProductCheck.h"

#include "counting/EntryRules.h"
#include "host/HostConnection.h"
#include "platform/db/Connection.h"
#include "records/clsItem.h"
#include "records/clsItemMaster.h"
#include "services/modMain.h"

namespace countwell::counting {

namespace {

void appendFigures(clsItem& item, ProductFills& fills) {
    fills.push_back({ProductBox::ProdCode, item.ItemID()});
    const std::shared_ptr<clsItemMaster> master = item.ItemMaster();
    fills.push_back({ProductBox::ProdName, master->ItemName()});
    fills.push_back({ProductBox::ProdDesc, master->ItemDesc()});
    fills.push_back({ProductBox::OnHand, onHandText(item.OnHand())});
    fills.push_back({ProductBox::LastInventoryCount, lastCountText(item.LastInventoryCount())});
    fills.push_back({ProductBox::Expiration, expiryText(item.ExpiryDate())});
}

} // namespace

bool CheckProduct(const QString& trimmedCode, const QString& locationName,
                  const QString& locationID, const records::ProductChooser& choose,
                  ProductFills& fills) {
    clsItem item;
    item.setActiveConnection(&HostConnection::SQLConnection());

    const QString code = modMain::GetItemIDByBarcode(trimmedCode);
    fills.push_back({ProductBox::ProdCode, code});
    if (!item.SearchItem(code, locationName, locationID, choose)) return false;
    appendFigures(item, fills);
    return true;
}

bool ReadFiguresAt(const QString& itemID, const QString& locationID, ProductFills& fills) {
    clsItem item;
    item.setActiveConnection(&HostConnection::SQLConnection());
    if (itemID.isEmpty() || !item.LoadItem(itemID, locationID)) return false;
    appendFigures(item, fills);
    return true;
}

bool IsItemCodeOrBarcode(const QString& trimmedText) {
    if (trimmedText.isEmpty()) return false;
    if (modMain::GetItemIDByBarcode(trimmedText) != trimmedText) return true;
    return HostConnection::SQLConnection()
        .query(QStringLiteral("SELECT ItemID FROM {Inventory.tbInvMaster} WHERE ItemID = ?"),
               {trimmedText})
        .hasAtLeast(1);
}

} // namespace countwell::counting
