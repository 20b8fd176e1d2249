#pragma once

#include "platform/reportengine/ExportInput.h"

#include <QByteArray>
#include <QString>

namespace platform::report {

// The report as a rich text document (RTF 1.x): the title lines, one table of group
// rows, details, subtotals and totals whose rows never split across pages, the caption
// row after the title lines and in the header of every later page, and the page
// header and footer with the page number and count as fields.
QByteArray writeRtf(const ExportInput& in);

// Text for an RTF group: control characters escaped, anything beyond ASCII as \uN
// followed by its code page 1252 byte where it has one, else "?".
QByteArray rtfText(const QString& s);

} // namespace platform::report
