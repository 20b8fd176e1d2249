/*
 * Turns a report's finished bands into CSV bytes. writeCsv walks the bands in order, takes each
 * detail band's values through valueCell, which picks number or formatted text, and then through
 * cell, which guards and quotes. The text is built in memory and encoded once at the end.
 */
#include "platform/reportengine/CsvWriter.h"

#include "platform/reportengine/ExportInput.h"
#include "platform/reportengine/ValueText.h"

namespace platform::report {

namespace {

// A number stays a number (a minus sign is not a formula); a text is kept from being one.
QString cell(QString text, bool number = false) {
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    // The apostrophe goes in before the quoting, so both can apply: =A1,B1 becomes "'=A1,B1" with
    // the quotes around it.
    if (!number && !text.isEmpty() && formulaStarts.contains(text.front())) text.prepend(u'\'');
    if (text.contains(u',') || text.contains(u'"') || text.contains(u'\n') ||
        text.contains(u'\r') || text.contains(u';')) {
        text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        return u'"' + text + u'"';
    }
    return text;
}

QString valueCell(const Value& v, const ColumnDef& column) {
    // Both the column and the value must be numeric; a text value in a numeric column still gets
    // the formula guard.
    if (isNumericType(column.type) && v.isNumber()) return cell(v.toText(), true);
    return cell(formatValue(v, column.type, column.format));
}

} // namespace

QByteArray writeCsv(const ExportInput& in) {
    const QList<ColumnDef>& columns = in.definition.columns;
    QString out = QStringLiteral("\uFEFF");
    QStringList line;
    for (const ColumnDef& c : columns)
        line << cell(c.caption);
    out += line.join(u',') + QStringLiteral("\r\n");
    for (const Band& band : in.content.bands) {
        if (band.kind != Band::Kind::Detail) continue;
        // A row needs at least as many values as there are columns, since at() is called for each
        // column.
        const QList<Value>& row = in.content.rows.at(band.row);
        line.clear();
        for (qsizetype c = 0; c < columns.size(); ++c)
            line << valueCell(row.at(c), columns.at(c));
        out += line.join(u',') + QStringLiteral("\r\n");
    }
    return out.toUtf8();
}

} // namespace platform::report
