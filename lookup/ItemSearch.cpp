/*
 * Builds the product search from two choices: whole master or one location, and code or name. The
 * choices pick one of four ready texts, and the parameters are then added in the order of that
 * text's markers. User input goes only into the parameters, never into the SQL.
 */
#include "lookup/ItemSearch.h"

#include "platform/value/Conversions.h"

namespace countwell::lookup {

namespace {

// Ends in AND because makeText() appends the search condition directly. There is no OnHand column
// here, as no stock row is joined.
const char* const kWholeMaster =
    "SELECT M.ItemID AS \"Code\", M.ItemName AS \"Product Name\", M.ItemDesc AS \"Description\","
    " S.SupplierName AS \"Supplier\","
    " CASE WHEN M.ItemStatus = 1 THEN 'Inactive' ELSE 'Active' END AS \"Status\","
    " M.Packing AS \"Packing\", C.ItemClassificationName AS \"ItemClassificationName\""
    " FROM {Inventory.tbInvMaster} M"
    " LEFT OUTER JOIN {Inventory.tbInvSupplier} S ON M.SupplierID = S.SupplierID"
    " LEFT OUTER JOIN {Inventory.tbInvClassification} C"
    " ON M.ItemClassificationID = C.ItemClassificationID"
    " WHERE (M.ItemStatus = 0 OR M.ItemStatus IS NULL) AND ";

// The test on I.LocationID drops products without a stock row there, although the join is an outer
// one. A null Onhand shows as 0. The alias OnHand is also how hideComputerCountInBlindCount finds
// the column, so the two names must stay equal.
const char* const kAtLocation =
    "SELECT M.ItemID AS \"Code\", M.ItemName AS \"Product Name\", M.ItemDesc AS \"Description\","
    " S.SupplierName AS \"Supplier\", COALESCE(I.Onhand, 0) AS \"OnHand\","
    " CASE WHEN I.ItemStatus = 1 THEN 'Inactive' ELSE 'Active' END AS \"Status\","
    " M.Packing AS \"Packing\", C.ItemClassificationName AS \"ItemClassificationName\""
    " FROM {Inventory.tbInvMaster} M"
    " LEFT OUTER JOIN {Inventory.tbInvent} I ON M.ItemID = I.ItemID"
    " LEFT OUTER JOIN {Inventory.tbInvSupplier} S ON M.SupplierID = S.SupplierID"
    " LEFT OUTER JOIN {Inventory.tbInvClassification} C"
    " ON M.ItemClassificationID = C.ItemClassificationID"
    " WHERE I.LocationID = ? AND (I.ItemStatus = 0 OR I.ItemStatus IS NULL)"
    " AND COALESCE(M.ItemStatus, 0) = 0 AND ";

const char* const kOrder = " ORDER BY M.ItemName, M.ItemDesc";

// The four texts are fixed: made once, not on every search.
QString makeText(bool wholeMaster, bool byCode) {
    return QString::fromLatin1(wholeMaster ? kWholeMaster : kAtLocation) +
           (byCode ? QStringLiteral("M.ItemID = ?")
                   : QStringLiteral("M.ItemName {like} ? {escape}")) +
           QString::fromLatin1(kOrder);
}

const QString& statementText(bool wholeMaster, bool byCode) {
    // The order must fit the index below: 2 for the whole master plus 1 for a code, so a code
    // search at a location takes entry 1.
    static const QString texts[] = {makeText(false, false), makeText(false, true),
                                    makeText(true, false), makeText(true, true)};
    return texts[(wholeMaster ? 2 : 0) + (byCode ? 1 : 0)];
}

} // namespace

Statement itemSearchStatement(const QString& locationCode, const QString& searchText) {
    Statement s;
    const bool wholeMaster = locationCode.trimmed().isEmpty();
    // Goes in first because the location's marker stands before the search marker. Trimming serves
    // only the blank test; the code is bound as given.
    if (!wholeMaster) s.params << locationCode;

    // A code is taken as typed; a name fragment may sit anywhere in the name, and a
    // typed % or _ keeps its meaning (nothing else has one).
    const QString text = platform::isNumeric(searchText) ? searchText : "%" + searchText;
    const bool byCode = platform::isNumeric(text);
    s.text = statementText(wholeMaster, byCode);
    if (byCode) {
        s.params << text.trimmed();
    } else {
        // "para" has become "%para" and is bound as "%PARA%". The leading % shields a space typed
        // in front from the trim, while spaces at the end are lost.
        s.params << text.trimmed().toUpper() + "%";
        s.broad = true;
    }
    return s;
}

} // namespace countwell::lookup
