#pragma once

#include <QIcon>

// The tools panel's images, drawn rather than shipped so that they stay sharp at any
// scale: a printer, and a sheet marked with the export's kind.
namespace countwell::reports {

QIcon printerIcon();
QIcon spreadsheetIcon();
QIcon richTextIcon();

} // namespace countwell::reports
