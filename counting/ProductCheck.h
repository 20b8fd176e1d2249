#pragma once

#include "records/ProductChooser.h"

#include <QString>
#include <vector>

namespace countwell::counting {

// The boxes a product check fills, in the order it fills them.
enum class ProductBox { ProdCode, ProdName, ProdDesc, OnHand, LastInventoryCount, Expiration };

struct ProductFill {
    ProductBox box;
    QString text;
};
using ProductFills = std::vector<ProductFill>;

// The product check behind the product code box, for a code already trimmed and not empty:
// resolves a barcode, searches the product at the location through `choose` (the window's
// may show the Product Search dialog) and reads the figures to show. Every box to fill is appended
// to `fills` as soon as its text is known, so a failure half way leaves the boxes filled before it.
// false when no product was found or chosen; errors reach the caller.
bool CheckProduct(const QString& trimmedCode, const QString& locationName,
                  const QString& locationID, const records::ProductChooser& choose,
                  ProductFills& fills);

// The figures of a product already checked, read again at a location, with no search and no
// dialog: false (and no fills) when the product has no stock row there. Errors reach the caller.
bool ReadFiguresAt(const QString& itemID, const QString& locationID, ProductFills& fills);

// Whether a text is a product code or a barcode of the item master: what a scanner types.
bool IsItemCodeOrBarcode(const QString& trimmedText);

} // namespace countwell::counting
