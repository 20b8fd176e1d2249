#pragma once

#include "platform/gs1/ElementString.h"

#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

// GS1 Digital Link: the web address a new 2D code on a pack carries, naming the same
// application identifiers as an element string in its path and query:
//
//   https://id.example.com/01/09506000134352/10/ABC1?17=270131
//
// Any host and any path before the key; the key (01 GTIN, or 00, 414, 253) and its
// qualifiers (22, 10, 21 after a GTIN) as path pairs; further identifiers as query pairs
// (other query words, such as linkType, are not identifiers and are passed over). The
// short names of the first edition (gtin, cpv, lot, ser, exp) are read too. Letters are
// read in either case, as a window that upper-cases what is typed delivers them.
namespace platform::gs1 {

// Whether the text is a web address (http:// or https://), which no product code is.
bool isWebAddress(QStringView text);

// The identifiers and their data in the order given, percent-decoded; a GTIN of 8, 12
// or 13 digits is padded to 14. Nothing when the address holds no key, a path pair is
// incomplete or names no known identifier; *problem then says why. The data is not
// checked here: the element string reader checks it as any other.
std::optional<std::vector<Field>> digitalLinkFields(QStringView uri, QString* problem);

} // namespace platform::gs1
