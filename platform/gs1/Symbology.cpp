#include "platform/gs1/Symbology.h"

#include "platform/gs1/Digits.h"

namespace platform::gs1 {

namespace {

bool isRetailLength(qsizetype n) {
    return n == 8 || n == 12 || n == 13;
}

// The modifier's meaning depends on the symbology; only the GS1 ones matter here.
bool isElementStringSymbol(QChar letter, QChar modifier) {
    switch (letter.toLower().unicode()) {
    case u'c':
        return modifier == u'1';
    case u'd':
        return modifier == u'2';
    case u'q':
        return modifier == u'3';
    case u'e':
        return true; // ]e0 DataBar (an ]E0 with an EAN's digits is caught before)
    default:
        return false;
    }
}

} // namespace

Symbology symbologyOf(QStringView text) {
    Symbology out;
    const bool marked = text.size() >= 3 && text[0] == u']' && text[1].isLetter() &&
                        text[1].unicode() < 0x80 && text[2].isLetterOrNumber() &&
                        text[2].unicode() < 0x80;
    if (!marked) {
        out.data = text.toString();
        return out;
    }
    const QChar letter = text[1];
    const QChar modifier = text[2];
    out.identifier = text.left(3).toString();
    out.data = text.mid(3).toString();
    if (letter.toLower() == u'e') {
        // EAN-13 or UPC-A (sent as 13 digits), EAN-8, and an add-on of 2 or 5 after 13.
        const qsizetype n = out.data.size();
        if (isDigits(out.data) && (isRetailLength(n) || (n == 15 || n == 18))) {
            out.symbol = Symbol::Retail;
            if (n > 13) out.data.truncate(13);
            return out;
        }
    }
    out.symbol = isElementStringSymbol(letter, modifier) ? Symbol::ElementString : Symbol::Data;
    return out;
}

} // namespace platform::gs1
