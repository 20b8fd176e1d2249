#include "counting/ProductScan.h"

#include "host/HostConnection.h"
#include "platform/db/Connection.h"
#include "platform/gs1/ElementString.h"
#include "platform/gs1/Symbology.h"
#include "records/clsItemMaster.h"
#include "services/modMain.h"

namespace countwell::counting {

namespace {

namespace gs1 = platform::gs1;

// Barcode resolution leaves such a code as it is, just as it leaves an unknown one.
bool isItsOwnBarcode(const QString& code) {
    clsItemMaster master;
    master.setActiveConnection(&HostConnection::SQLConnection());
    return master.LoadItem(code) && master.barcode().trimmed() == code;
}

// The form of the GTIN that some product has as its barcode, or empty.
QString knownBarcode(const QString& gtin) {
    const QStringList forms = gs1::gtinForms(gtin);
    for (const QString& form : forms)
        if (modMain::GetItemIDByBarcode(form) != form) return form;
    for (const QString& form : forms)
        if (isItsOwnBarcode(form)) return form;
    return {};
}

// An EAN or UPC names its product by the GTIN in its digits; one no product carries in any
// form stays the digits, a code as typed.
ProductScan retailCode(const QString& digits) {
    ProductScan scan;
    scan.code = digits;
    if (!gs1::hasValidCheckDigit(digits)) return scan;
    if (const QString barcode = knownBarcode(digits.rightJustified(14, u'0')); !barcode.isEmpty()) {
        scan.code = barcode;
        scan.scanned = true;
    }
    return scan;
}

ProductScan refused(const QString& problem) {
    ProductScan scan;
    scan.problem = problem;
    return scan;
}

} // namespace

ProductScan ReadProductCode(const QString& trimmedCode, QDate today) {
    const gs1::Symbology symbology = gs1::symbologyOf(trimmedCode);
    if (symbology.symbol == gs1::Symbol::Retail) return retailCode(symbology.data);
    ProductScan plain;
    // A plain symbol's identifier is no part of the code it carries.
    plain.code = symbology.symbol == gs1::Symbol::Data ? symbology.data.trimmed() : trimmedCode;
    const gs1::Marking marking = gs1::marking(trimmedCode);
    if (marking == gs1::Marking::None) return plain;
    // Digits without a mark may be an ordinary code; only a complete, known scan is one.
    const bool marked = marking != gs1::Marking::Digits;

    QString problem;
    const std::optional<gs1::ElementString> es = gs1::parse(trimmedCode, today, &problem);
    if (!es)
        return marked ? refused(QStringLiteral("The scanned code cannot be read: %1.\n\nScan it "
                                               "again, or type the product code.")
                                    .arg(problem))
                      : plain;
    if (es->gtin.isEmpty())
        return marked ? refused(QStringLiteral("The scanned code names no product (it holds no "
                                               "GTIN, application identifier 01).\n\nScan the "
                                               "code on the pack, or type the product code."))
                      : plain;
    const QString barcode = knownBarcode(es->gtin);
    if (barcode.isEmpty()) {
        const QString short13 = gs1::gtin13(es->gtin);
        return marked ? refused(QStringLiteral("No product has the barcode %1 (the GTIN of the "
                                               "scanned code)%2.\n\nFind the product by its "
                                               "code or name instead.")
                                    .arg(es->gtin, short13.isEmpty()
                                                       ? QString()
                                                       : QStringLiteral(" or %1").arg(short13)))
                      : plain;
    }

    ProductScan scan;
    scan.code = barcode;
    scan.scanned = true;
    if (es->expiry) scan.expiry = platform::DateTime::fromQDate(*es->expiry);
    scan.batch = es->batch;
    return scan;
}

} // namespace countwell::counting
