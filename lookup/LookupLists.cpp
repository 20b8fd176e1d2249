/*
 * Turns a lookup type and a typed text into the SQL that searches one code list, and supplies that
 * list's caption and code column. The lists are rows of one constant table: lookupStatement finds
 * the row by type, joins its SQL pieces and binds the user's text as a parameter, so typed text
 * does not become part of the SQL. A numeric text is compared with the code where the list allows
 * it; other text must match the start of the list's text column.
 */
#include "lookup/LookupLists.h"

#include "platform/value/Conversions.h"
#include "platform/value/Error.h"

#include <cmath>
#include <iterator>
#include <limits>
#include <optional>

namespace countwell::lookup {

namespace {

// The NULL test is needed because NULL <> 'I' is not true in SQL and would drop rows without a
// status. The parentheses matter too: the condition is appended after an AND, and a bare OR would
// let in active rows that do not match the search.
const char* const kActive = "(Status IS NULL OR Status <> 'I')";
const char* const kHasPurpose = "Purpose IS NOT NULL AND Purpose <> ''";
// Both columns show the same text, since kHasPurpose excludes NULL and empty purposes. A reader
// that takes the code by name and one that takes the second column therefore get the same value.
const char* const kPurposeColumns =
    "COALESCE(Purpose, '') AS \"Code\", Purpose AS \"Justification\"";

// clang-format off
const LookupList kLists[] = {
    {1, "Supplier", "{Inventory.tbinvSupplier}", true,
     "SupplierName AS \"Supplier\", SupplierID AS \"Code\"", "Code",
     CodeCompare::AsText, "SupplierID = ?", "SupplierName {like} ? {escape}", kActive,
     "SupplierName"},
    {2, "Terms of Payment", "{Inventory.tbinvTerms}", true,
     "Terms AS \"Terms of Payment\", TermsID AS \"Code\"", "Code",
     CodeCompare::AsNumber, "TermsID = ?", "Terms {like} ? {escape}", kActive, "Terms"},
    {3, "Unit of Measure", "{Inventory.tbinvUnitOfMeasure}", false,
     "UnitOfMeasure AS \"Unit of Measure\", UnitOfMeasureID AS \"Code\"", "Code",
     CodeCompare::AsNumber, "UnitOfMeasureID = ?", "UnitOfMeasure {like} ? {escape}", kActive,
     "UnitOfMeasure"},
    {4, "Group Type", "{Inventory.tbinvGroupType}", false,
     "GroupDescription AS \"Group Description\", GroupCode AS \"Code\"", "Code",
     CodeCompare::AsNumber, "GroupCode = ?", "GroupDescription {like} ? {escape}", kActive,
     "GroupDescription"},
    {5, "Card Type", "{Inventory.tbPharmaCardType}", false,
     "CardTypeName AS \"Card Type\", CardTypeID AS \"CardTypeID\"", "CardTypeID",
     CodeCompare::AsNumber, "CardTypeID = ?", "CardTypeName {like} ? {escape}", kActive,
     "CardTypeName"},
    {6, "Justification / Reason", "{Inventory.tbInvRivHeader}", true,
     kPurposeColumns, "Code",
     CodeCompare::None, "", "Purpose {like} ? {escape}", kHasPurpose, "\"Code\""},
    {7, "Lot Number",
     "{Inventory.tbinvrrdetails} A LEFT OUTER JOIN {Inventory.tbinvmaster} B"
     " ON A.ItemId = B.ItemID", true,
     "B.itemname AS \"ItemName\", A.Lotnumber AS \"Code\"", "Code",
     CodeCompare::None, "", "A.Lotnumber {like} ? {escape}", "", "A.Lotnumber"},
    {8, "Adjustment Justification / Reason", "{Inventory.tbInvAdjustment}", true,
     kPurposeColumns, "Code",
     CodeCompare::None, "", "Purpose {like} ? {escape}", kHasPurpose, "\"Code\""},
    {9, "Generic", "{Inventory.tbForGeneric}", false,
     "GenericName AS \"GenericName\", GenericID AS \"Code\", Status AS \"Status\"", "Code",
     CodeCompare::AsNumber, "GenericID = ?", "GenericName {like} ? {escape}", "Status = '0'", ""},
};
// clang-format on

// The codes of the numeric lists are 32-bit whole numbers.
std::optional<int32_t> wholeCode(const QString& numericText) {
    double v = 0;
    try {
        v = platform::Value(numericText).toDouble();
    } catch (const platform::Error&) {
        return std::nullopt; // beyond any double, so beyond any code
    }
    // Tested before the cast, because converting an out-of-range double to an integer is
    // undefined. 12.5 fails the floor test and 2147483648 the range test, while 2147483647 passes.
    if (v != std::floor(v) || v < std::numeric_limits<int32_t>::min() ||
        v > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return int32_t(v);
}

} // namespace

// The pointer refers to the constant table, so it stays valid and the caller must not free it.
const LookupList* lookupList(int16_t type) {
    for (const LookupList& list : kLists)
        if (list.type == type) return &list;
    return nullptr;
}

QString lookupCaption(int16_t type) {
    const LookupList* list = lookupList(type);
    return list ? QString::fromLatin1(list->caption) : QString();
}

// For type 2, "30" gives TermsID = ? with the number 30 bound, and "net" gives the Terms pattern
// with "NET%" bound; both then get the status condition and ORDER BY Terms.
Statement lookupStatement(int16_t type, const QString& searchText) {
    const LookupList* list = lookupList(type);
    if (!list)
        throw platform::Error(platform::Error::InvalidProcedureCall, "frmLookup",
                              QString("There is no code list for lookup type %1.").arg(type));

    const QString t = searchText.trimmed().toUpper();
    Statement s;
    s.text = QString("SELECT %1%2 FROM %3 WHERE ")
                 .arg(list->distinct ? "DISTINCT " : "", list->columns, list->source);
    // Lists without a code comparison treat digits as text, so a lot number such as 123 is matched
    // by its beginning.
    if (list->codeCompare != CodeCompare::None && platform::isNumeric(searchText)) {
        if (list->codeCompare == CodeCompare::AsText) {
            s.text += list->codeCondition;
            // Bound as typed apart from trimming and case, so leading zeros of a supplier code
            // count.
            s.params << t;
        } else if (const std::optional<int32_t> code = wholeCode(t)) {
            s.text += list->codeCondition;
            s.params << *code;
        } else {
            // No code equals it; the engine is not asked to hold it as a whole number.
            s.text += "1 = 0";
        }
    } else {
        // Begins with the text; a typed % or _ keeps its meaning, nothing else has one.
        s.text += list->textCondition;
        // In a list without a code comparison, an empty text gives "%", which matches each row
        // whose text is not NULL.
        s.params << t + "%";
    }
    // The tests look at the first character, so the table must use "" for "none", not a null
    // pointer.
    if (*list->always) s.text += QString(" AND ") + list->always;
    if (*list->order) s.text += QString(" ORDER BY ") + list->order;
    return s;
}

} // namespace countwell::lookup
