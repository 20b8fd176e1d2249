/*
 * Sets up a stock record and manages the two objects it refers to: the connection it is given and
 * the item master it makes on demand.
 */
#include "records/clsItem.h"

#include "records/ActiveConnection.h"
#include "records/clsItemMaster.h"

namespace countwell {

clsItem::clsItem() {
    initialize();
}

clsItem::~clsItem() = default;

void clsItem::initialize() {
    // Clearing the code matters to LoadItem, which skips the query when the code asked for equals
    // this one.
    m.ItemID.clear();
    m.MarkupIn = 0;
    m.MarkupOut = 0;
    m.NetAmount = {};
    m.OnHand = 0;
    m.OnOrder = 0;
    m.SellingPriceIn = {};
    m.SellingPriceOut = {};
    m.ItemStatus = 0;
    m.AverageCost = {};
    m.MinimumStockLevel = 0;
    m.AveConsumption = 0;
    m.LocationListCost = 0;
    m.LastInventoryCount = {};
    m.ExpiryDate = {};
}

void clsItem::setItemMaster(std::shared_ptr<clsItemMaster> value) {
    m_itemMaster = std::move(value);
}

std::shared_ptr<clsItemMaster> clsItem::ItemMaster() {
    if (!m_itemMaster) {
        m_itemMaster = std::make_shared<clsItemMaster>();
        // Must come before LoadItem, which queries through it.
        m_itemMaster->setActiveConnection(m_connection.data());
        // The item master shows its own failures; it is held whatever the load gave.
        m_itemMaster->LoadItem(m.ItemID);
    }
    return m_itemMaster;
}

void clsItem::setActiveConnection(QObject* value) {
    m_connection = records::acceptConnection(value);
}

} // namespace countwell
