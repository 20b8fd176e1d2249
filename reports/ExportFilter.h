#pragma once

#include <QString>
#include <QStringList>

namespace countwell::reports {

// A file dialog filter in the classic form, pairs of description and patterns joined
// by "|" ("Rich Text Format (*.rtf)|*.rtf"), as Qt's name filters. A description that
// already shows its patterns in parentheses is kept as it stands; otherwise they are
// added: "Text files|*.txt;*.log" becomes "Text files (*.txt *.log)".
QStringList nameFiltersFromClassic(const QString& filter);

// The file name as typed, with "." and `ending` added when its name has no ending of
// its own ("march" becomes "march.xls"; "march.xls" and "march.v2" stay). Empty stays
// empty.
QString withEnding(const QString& file, const QString& ending);

} // namespace countwell::reports
