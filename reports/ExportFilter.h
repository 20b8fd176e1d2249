#pragma once

#include <QString>
#include <QStringList>

namespace countwell::reports {

// A file dialog filter in the classic form, pairs of description and patterns joined
// by "|" ("Rich Text Format (*.rtf)|*.rtf"), as Qt's name filters. A description that
// already shows its patterns in parentheses is kept as it stands; otherwise they are
// added: "Text files|*.txt;*.log" becomes "Text files (*.txt *.log)".
QStringList nameFiltersFromClassic(const QString& filter);

} // namespace countwell::reports
