#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <vector>

// GS1 element strings as a barcode scanner types them: application identifiers (AIs)
// followed by their data, FNC1 sent as the group separator (character 29) after a
// variable-length field, optionally led by a symbology identifier (]d2 DataMatrix, ]C1
// GS1-128, ]Q3 QR, ]e0 DataBar; Symbology.h), or the printed form with each AI in
// parentheses, or a GS1 Digital Link web address (DigitalLink.h), alone or in a plain
// DataMatrix or QR code (]d1, ]Q1).
//
//   QString problem;
//   if (auto es = gs1::parse(u"]d20104006381333931172701311" "0AB1", today, &problem))
//       use(es->gtin, es->expiry, es->batch);
//
// Pure functions; nothing is kept between calls.
namespace platform::gs1 {

inline constexpr QChar kGroupSeparator = QChar(29);

// How a text shows that it is meant as an element string.
enum class Marking {
    None,                // no sign of one
    SymbologyIdentifier, // led by ]d2, ]C1, ]Q3 or ]e0 (any letter case)
    DigitalLink,         // a web address (http:// or https://), as such or in ]d1 or ]Q1
    Parentheses,         // the printed form: (01)...
    GroupSeparator,      // holds character 29, which no typed code does
    Digits,              // unmarked, but begins like a GTIN field (01 and 14 digits)
};

Marking marking(QStringView text);

struct Field {
    QString ai;
    QString data;
};

struct ElementString {
    std::vector<Field> fields;   // every field, in the order read
    QString gtin;                // 01: 14 digits, check digit verified; empty when absent
    std::optional<QDate> expiry; // 17
    QString batch;               // 10
    QString serial;              // 21
};

// Reads an element string, in any of the forms above. Years of dates are placed within
// the 100 years around `today` as GS1 prescribes (a year more than 50 ahead belongs to the
// last century); day 00 is the last day of the month. Nothing when the text is malformed:
// an unknown AI (its length cannot be known), a field too short or too long, a wrong
// character, a bad check digit, an impossible date, or one AI twice with two values;
// *problem then says what and where.
std::optional<ElementString> parse(QStringView text, QDate today, QString* problem);

// Whether the last digit of a GTIN, GLN or SSCC is the check digit of the others.
bool hasValidCheckDigit(QStringView digits);

// The GTIN-13 form of a GTIN-14 with a leading 0, else empty.
QString gtin13(const QString& gtin14);

// The GTIN-14 and, where its leading zeros allow, its GTIN-13, UPC-A and EAN-8 forms: the
// forms a product's barcode may hold it in, longest first.
QStringList gtinForms(const QString& gtin14);

} // namespace platform::gs1
