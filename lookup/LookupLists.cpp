#include "lookup/LookupLists.h"

#include "platform/value/Conversions.h"
#include "platform/value/Error.h"

#include <iterator>

namespace countwell::lookup {

namespace {

const char* const kActive = "(Status IS NULL OR Status <> 'I')";
const char* const kHasPurpose = "Purpose IS NOT NULL AND Purpose <> ''";
const char* const kPurposeColumns = "COALESCE(Purpose, '') AS \"Code\", Purpose AS \"PurposeID\"";

// clang-format off
const LookupList kLists[] = {
    {1, "Supplier", "{Inventory.tbinvSupplier}", true,
     "SupplierName AS \"Supplier\", SupplierID AS \"Code\"", "Code",
     CodeCompare::AsText, "SupplierID = ?", "SupplierName {like} ?", kActive, "SupplierName"},
    {2, "Terms of Payment", "{Inventory.tbinvTerms}", true,
     "Terms AS \"Terms of Payment\", TermsID AS \"Code\"", "Code",
     CodeCompare::AsNumber, "TermsID = ?", "Terms {like} ?", kActive, "Terms"},
    {3, "Unit of Measure", "{Inventory.tbinvUnitOfMeasure}", false,
     "UnitOfMeasure AS \"Unit of Measure\", UnitOfMeasureID AS \"Code\"", "Code",
     CodeCompare::AsNumber, "UnitOfMeasureID = ?", "UnitOfMeasure {like} ?", kActive,
     "UnitOfMeasure"},
    {4, "Group Type", "{Inventory.tbinvGroupType}", false,
     "GroupDescription AS \"Group Description\", GroupCode AS \"Code\"", "Code",
     CodeCompare::AsNumber, "GroupCode = ?", "GroupDescription {like} ?", kActive,
     "GroupDescription"},
    {5, "Card Type", "{Inventory.tbPharmaCardType}", false,
     "CardTypeName AS \"Card Type\", CardTypeID AS \"CardTypeID\"", "CardTypeID",
     CodeCompare::AsNumber, "CardTypeID = ?", "CardTypeName {like} ?", kActive, "CardTypeName"},
    {6, "Justification / Reason", "{Inventory.tbInvRivHeader}", true,
     kPurposeColumns, "Code",
     CodeCompare::None, "", "Purpose {like} ?", kHasPurpose, "\"Code\""},
    {7, "Lot Number",
     "{Inventory.tbinvrrdetails} A LEFT OUTER JOIN {Inventory.tbinvmaster} B"
     " ON A.ItemId = B.ItemID", true,
     "B.itemname AS \"ItemName\", A.Lotnumber AS \"Code\"", "Code",
     CodeCompare::None, "", "A.Lotnumber {like} ?", "", "A.Lotnumber"},
    {8, "Adjustment Justification / Reason", "{Inventory.tbInvAdjustment}", true,
     kPurposeColumns, "Code",
     CodeCompare::None, "", "Purpose {like} ?", kHasPurpose, "\"Code\""},
    {9, "Generic", "{Inventory.tbForGeneric}", false,
     "GenericName AS \"GenericName\", GenericID AS \"Code\", Status AS \"Status\"", "Code",
     CodeCompare::AsNumber, "GenericID = ?", "GenericName {like} ?", "Status = '0'", ""},
};
// clang-format on

} // namespace

const LookupList* lookupList(int16_t type) {
    for (const LookupList& list : kLists)
        if (list.type == type) return &list;
    return nullptr;
}

QString lookupCaption(int16_t type) {
    const LookupList* list = lookupList(type);
    return list ? QString::fromLatin1(list->caption) : QString();
}

Statement lookupStatement(int16_t type, const QString& searchText) {
    const LookupList* list = lookupList(type);
    if (!list)
        throw platform::Error(platform::Error::InvalidProcedureCall, "frmLookup",
                              QString("There is no code list for lookup type %1.").arg(type));

    const QString t = searchText.trimmed().toUpper();
    Statement s;
    s.text = QString("SELECT %1%2 FROM %3 WHERE ")
                 .arg(list->distinct ? "DISTINCT " : "", list->columns, list->source);
    if (list->codeCompare != CodeCompare::None && platform::isNumeric(searchText)) {
        s.text += list->codeCondition;
        if (list->codeCompare == CodeCompare::AsText)
            s.params << t;
        else
            s.params << platform::Value(t).toDouble();
    } else {
        // Begins with the text; pattern characters the user typed keep their meaning.
        s.text += list->textCondition;
        s.params << t + "%";
    }
    if (*list->always) s.text += QString(" AND ") + list->always;
    if (*list->order) s.text += QString(" ORDER BY ") + list->order;
    return s;
}

} // namespace countwell::lookup
