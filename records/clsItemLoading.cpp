/*
 * Fills a stock record from one row of a stored procedure. LoadItem returns early when the code is
 * already held; otherwise it drops the item master, queries by code and location, and lets
 * storeColumns write the row into m as kColumns directs. The query runs on the host connection,
 * not on the one given to setActiveConnection, which is for the item master.
 */
#include "records/clsItem.h"

#include "host/HostConnection.h"
#include "records/BlankText.h"
#include "records/ColumnMap.h"

namespace countwell {

namespace {

using F = clsItem::Fields;
using platform::Value;

const Value Zero{int32_t(0)}; // whole zero: 0, false or the zero date-time once converted
// Zero and NoText must stay above kColumns: objects in one source file are initialised in order of
// definition, and the table takes their values.
const Value NoText{QString()};
constexpr std::nullopt_t Fails = std::nullopt; // a null is invalid use of null

// The procedure's columns in reading order, each with its null default.
const records::Column<F> kColumns[] = {
    {QStringLiteral("LocationID"), &F::LocationID, NoText},
    {QStringLiteral("ItemID"), &F::ItemID, Fails},
    {QStringLiteral("Markup_In"), &F::MarkupIn, Zero},
    {QStringLiteral("Markup_Out"), &F::MarkupOut, Zero},
    {QStringLiteral("NetAmount"), &F::NetAmount, Zero},
    {QStringLiteral("OnHand"), &F::OnHand, Zero},
    {QStringLiteral("OnOrder"), &F::OnOrder, Zero},
    {QStringLiteral("SellingPriceIn"), &F::SellingPriceIn, Zero},
    {QStringLiteral("SellingPriceOut"), &F::SellingPriceOut, Zero},
    {QStringLiteral("ItemStatus"), &F::ItemStatus, Zero},
    {QStringLiteral("AverageCost"), &F::AverageCost, Zero},
    {QStringLiteral("MinStockLevel"), &F::MinimumStockLevel, Zero},
    {QStringLiteral("MaxStocklevel"), &F::MaximumStockLevel, Zero},
    {QStringLiteral("AveConsumption"), &F::AveConsumption, Zero},
    {QStringLiteral("LastInventoryCount"), &F::LastInventoryCount, Zero},
    {QStringLiteral("ExpiryDate"), &F::ExpiryDate, Zero},
    {QStringLiteral("NewGLCode"), &F::GLCode, NoText},
    {QStringLiteral("POMonthsToDeliver"), &F::POMonthsToDeliver, Zero},
    {QStringLiteral("MinimumOrAverage"), &F::MinimumOrAverageConsumption, Fails},
    {QStringLiteral("StartDate"), &F::StartDate, Fails},
    {QStringLiteral("EndDate"), &F::EndDate, Fails},
    {QStringLiteral("ListCost"), &F::ListCost, Fails},
    {QStringLiteral("UnitOfMeasureID"), &F::UOM, Fails},
    {QStringLiteral("UnitOfMeasure"), &F::UOMDescription, NoText},
    {QStringLiteral("Last DDate"), &F::LastDeliveryDate, Fails},
    {QStringLiteral("Last Qty"), &F::LastDeliveryQty, Fails},
    {QStringLiteral("Packing"), &F::Packing, Fails},
    {QStringLiteral("IsFloor"), &F::IsFloor, Fails},
    {QStringLiteral("IsCeiling"), &F::IsCeiling, Fails},
    {QStringLiteral("Floor"), &F::Floor, Fails},
    {QStringLiteral("Ceiling"), &F::Ceiling, Fails},
    {QStringLiteral("IsADSStock"), &F::IsADSStock, Fails},
    {QStringLiteral("ADSStock"), &F::ADSStock, Fails},
    {QStringLiteral("TransCode"), &F::TransCode, NoText},
    {QStringLiteral("WithVAT"), &F::WithVAT, Zero},
};

} // namespace

bool clsItem::LoadItem(const QString& ItemID, const QString& LocationID) {
    // An empty code on a new record also ends here, because its ItemID starts empty.
    if (ItemID == m.ItemID) return true;
    // The old item master belongs to the previous code. The next ItemMaster() call makes one for
    // the new code.
    m_itemMaster.reset();
    if (records::isBlank(ItemID)) {
        initialize();
        return true;
    }
    // The code and the location go to the procedure exactly as given, blanks included.
    const platform::db::RecordSet row = HostConnection::SQLConnection().callProcedure(
        QStringLiteral("Inventory"), QStringLiteral("sp_Inv_SearchItem_In_Invent"),
        {ItemID, LocationID});
    // The reset leaves ItemID empty, so asking again for the same code runs the query again.
    if (!row.hasAtLeast(1)) {
        initialize();
        return false;
    }
    // A null OnHand is stored as 0, while a null ListCost ends the load with an error.
    records::storeColumns(row, kColumns, m);
    return true;
}

} // namespace countwell
