#pragma once

#include <QByteArray>

namespace platform::report {

struct ExportInput;

// The report's detail rows as data (UTF-8 CSV, with a byte order mark so that spreadsheet
// programs take it as UTF-8): one row of column captions, then one row per detail row,
// without the title block, groups or totals. Numbers as plain numbers (a period for
// decimals, no grouping), dates in the column's format. A text that a spreadsheet would
// take for a formula (beginning with =, +, -, @, a tab or a carriage return) is written
// with an apostrophe in front, so that it shows as the text it is.
QByteArray writeCsv(const ExportInput& in);

} // namespace platform::report
