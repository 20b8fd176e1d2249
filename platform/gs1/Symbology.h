#pragma once

#include <QString>
#include <QStringView>

// The symbology identifier a scanner may send before every code ("]" , a letter for the
// symbology and a modifier), as sites set scanners to tell GS1 codes from others.
//
//   ]E0 EAN-13 or UPC-A, ]E4 EAN-8, ]E3 EAN-13 with an add-on   -> Retail
//   ]C1 GS1-128, ]e0 GS1 DataBar, ]d2 GS1 DataMatrix, ]Q3 GS1 QR -> ElementString
//   ]C0 Code 128, ]A0 Code 39, ]d1 DataMatrix, ]Q1 QR, others    -> Data
//
// Letters are read in either case, since a window may upper-case what is typed; ]E0 and
// ]e0 are then told apart by what follows (digits of an EAN or UPC, or an element string).
namespace platform::gs1 {

enum class Symbol {
    None,          // no identifier: the text as typed or scanned without one
    Retail,        // an EAN or UPC: its digits (the add-on left off)
    ElementString, // a GS1 symbol: its data is an element string
    Data,          // any other symbol: its data is plain text (a code, or a Digital Link)
};

struct Symbology {
    Symbol symbol = Symbol::None;
    QString identifier; // as sent, e.g. "]E0"; empty for None
    QString data;       // what follows the identifier; the whole text for None
};

Symbology symbologyOf(QStringView text);

} // namespace platform::gs1
