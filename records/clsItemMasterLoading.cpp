#include "records/clsItemMaster.h"

#include "platform/db/Connection.h"
#include "platform/forms/MessageBox.h"
#include "platform/value/Error.h"
#include "records/BlankText.h"
#include "records/ColumnMap.h"

namespace countwell {

namespace {

using F = clsItemMaster::Fields;
using platform::Value;

const Value Zero{int32_t(0)}; // whole zero: 0, false or no money once converted
const Value NoText{QString()};
constexpr std::nullopt_t NoSubstitution = std::nullopt; // a null fails in the conversion
// Five decimals, read back; the markup out pattern has one placeholder fewer, same result.
const QString Five7 = QStringLiteral("#######0.00000");
const QString Five6 = QStringLiteral("######0.00000");

// The tbInvMaster columns in reading order, each with its null default.
const records::Column<F> kColumns[] = {
    {QStringLiteral("ItemID"), &F::ItemID, NoSubstitution},
    {QStringLiteral("ItemName"), &F::ItemName, NoText},
    {QStringLiteral("ItemDesc"), &F::ItemDesc, NoText},
    {QStringLiteral("MarkupIn"), &F::MarkupIn, Zero, Five7},
    {QStringLiteral("MarkupOut"), &F::MarkupOut, Zero, Five6},
    {QStringLiteral("DownTime"), &F::DownTime, Zero},
    {QStringLiteral("ListCost"), &F::ListCost, Zero, Five7},
    {QStringLiteral("Freight"), &F::Freight, Zero},
    {QStringLiteral("SalesTax"), &F::SalesTax, Zero},
    {QStringLiteral("ItemStatus"), &F::ItemStatus, Zero},
    {QStringLiteral("Packing"), &F::Packing, Zero},
    {QStringLiteral("VAT"), &F::VAT, Zero},
    {QStringLiteral("barcode"), &F::barcode, Zero}, // a null barcode reads "0"
    {QStringLiteral("OralInject"), &F::EndorseMedicine, Value(QStringLiteral("X"))},
    {QStringLiteral("AverageCost"), &F::AverageCost, Zero},
    {QStringLiteral("IsSeniorDiscounted"), &F::SeniorCitizenDiscount, Zero},
    {QStringLiteral("WithLotNumber"), &F::WithLotNumber, Value(false)},
    {QStringLiteral("MedicareType"), &F::MedicareType, NoText},
    {QStringLiteral("MedicareCategory"), &F::MedicareCategory, NoText},
    {QStringLiteral("GLCode"), &F::GLCode, NoText},
    {QStringLiteral("ItemCategory"), &F::Category, NoText},
    {QStringLiteral("BrandName"), &F::BrandName, NoText},
};

} // namespace

bool clsItemMaster::LoadItem(const QString& ItemID, QObject* /*ActiveConnection*/) {
    try {
        if (ItemID == m.ItemID) return true;
        if (records::isBlank(ItemID)) {
            initialize();
            return true;
        }
        if (!m_connection) throw platform::Error::standard(platform::Error::ObjectNotSet);
        const platform::db::RecordSet row = m_connection->query(
            QStringLiteral("SELECT * FROM {Inventory.tbInvMaster} WHERE ItemID = ?"), {ItemID});
        if (row.eof() && row.bof()) {
            initialize();
            return false;
        }
        records::storeColumns(row, kColumns, m);
        return true;
    } catch (const platform::Error& e) {
        // Shown, not passed on; the columns stored before the failure keep their values.
        platform::forms::MessageBox::show(e.description());
    } catch (const std::exception& e) {
        platform::forms::MessageBox::show(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

} // namespace countwell
