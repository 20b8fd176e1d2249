#pragma once

#include "platform/value/DateTime.h"

#include <QDate>
#include <QString>
#include <optional>

namespace countwell::counting {

// What the product code box holds: a code as typed, or a GS1 element string scanned off a
// pack, which names the product by its GTIN and may carry its expiry and batch.
struct ProductScan {
    QString code;    // what the product check resolves: the text itself, or the GTIN in the
                     // form that is a product's barcode
    QString problem; // not empty: the scan is refused with this message and nothing is checked
    bool scanned = false;
    std::optional<platform::DateTime> expiry;
    QString batch;
};

// Reads the trimmed, non-empty text of the product code box. A scanner's symbology
// identifier is read and left off; an EAN or UPC is resolved as a GTIN. A text that marks
// itself as an element string (a GS1 symbology identifier, a group separator, the printed
// form, a Digital Link) and is
// malformed, names no GTIN or a GTIN no product carries, is refused. Unmarked digits that
// merely look like one are read as one only when all of it parses and the GTIN is known;
// otherwise they stay a code as typed. The GTIN is resolved as a barcode first as it is
// and then in its GTIN-13 form. Database errors reach the caller.
ProductScan ReadProductCode(const QString& trimmedCode, QDate today);

} // namespace countwell::counting
