/*
 * Rewrites a classic filter as Qt name filters and completes a chosen file name with its ending;
 * both work on the text alone.
 */
#include "reports/ExportFilter.h"

#include <QFileInfo>

namespace countwell::reports {

QStringList nameFiltersFromClassic(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString description = parts.at(i).trimmed();
        // An odd last part has no patterns, so its description goes out alone.
        QString patterns = i + 1 < parts.size() ? parts.at(i + 1).trimmed() : QString();
        patterns.replace(u';', u' ');
        const QString shown = u'(' + patterns + u')';
        if (patterns.isEmpty() || description.contains(shown))
            out << description;
        else
            out << (description.isEmpty() ? shown : description + u' ' + shown);
    }
    return out;
}

QString withEnding(const QString& file, const QString& ending) {
    if (file.isEmpty() || ending.isEmpty() || !QFileInfo(file).suffix().isEmpty()) return file;
    // "march." has an empty suffix too and becomes "march.xls", without a second dot.
    return file.endsWith(u'.') ? file + ending : file + u'.' + ending;
}

} // namespace countwell::reports
