/*
 * Gives an item master its creation values and its connection; initialize() is shared by the
 * constructor and the reset.
 */
#include "records/clsItemMaster.h"

#include "records/ActiveConnection.h"
#include "records/TodayText.h"

namespace countwell {

clsItemMaster::clsItemMaster() {
    initialize();
}

void clsItemMaster::initialize() {
    m.ItemID.clear();
    m.ItemName.clear();
    m.ItemDesc.clear();
    m.MarkupIn = 0;
    m.MarkupOut = 0;
    m.DownTime = 0;
    m.ListCost = 0;
    m.Freight = 0;
    m.SalesTax = 0;
    m.ItemStatus = 0;
    m.Packing = 0;
    m.VAT = 0;
    m.barcode.clear();
    m.AverageCost = {};
    m.EndorseMedicine = QStringLiteral("X");
    m.SubClass.clear();
    m.Category.clear();
    m.MacDiscAmount = QStringLiteral("0");
    m.MacDiscPercent = QStringLiteral("0");
    // Taken as text at the moment of the call, so a record kept past midnight still shows the
    // earlier day until it is reset or given another value.
    m.ExpiryDate = records::todayShortDate();
    m.FixedPrice = {};
    m.FixedCharge = {};
    m.FixedEmp = {};
}

void clsItemMaster::setActiveConnection(QObject* value) {
    m_connection = records::acceptConnection(value);
}

} // namespace countwell
