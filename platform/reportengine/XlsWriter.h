#pragma once

#include "platform/reportengine/ExportInput.h"

#include <QByteArray>

namespace platform::report {

// The report as an Excel 97-2003 workbook (BIFF8 in a compound file): one sheet with
// the title lines, the column captions, group headers, detail rows, subtotals and
// totals. Numbers are number cells, dates numbers with a date format, texts shared
// strings. More than 65,536 rows raise platform::Error (errors::TooManyRows).
QByteArray writeXls(const ExportInput& in);

// The spreadsheet number format that stands for a report format (exposed for tests).
QString excelNumberFormat(const QString& format, FieldType type, bool hasTime);

} // namespace platform::report
