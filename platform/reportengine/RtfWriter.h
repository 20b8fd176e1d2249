#pragma once

#include "platform/reportengine/ExportInput.h"

#include <QByteArray>
#include <QString>

namespace platform::report {

// The report as a rich text document (RTF 1.x): the title lines, one table whose
// caption row repeats on every page, group rows, subtotals and totals, and the page
// header and footer with the page number and count as fields.
QByteArray writeRtf(const ExportInput& in);

// Text for an RTF group: control characters escaped, anything beyond ASCII as \uN
// followed by its code page 1252 byte where it has one, else "?".
QByteArray rtfText(const QString& s);

} // namespace platform::report
