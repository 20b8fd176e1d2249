/*
 * Answers questions about a report's definition that depend on more than one field, and derives a
 * reduced definition for given parameter values. The original is left unchanged.
 */
#include "platform/reportengine/ReportDefinition.h"

#include "platform/reportengine/ValueText.h"

namespace platform::report {

// An explicit alignment wins; otherwise numbers go right and everything else left.
Align ColumnDef::effectiveAlign() const {
    if (align != Align::Default) return align;
    return isNumericType(type) ? Align::Right : Align::Left;
}

QPageLayout ReportDefinition::pageLayout() const {
    return QPageLayout(pageSize, orientation, marginsMm, QPageLayout::Millimeter);
}

// Ignores case and returns the first match, or -1, which callers must not use as an index.
int ReportDefinition::columnIndex(const QString& field) const {
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).field.compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

} // namespace platform::report

namespace platform::report {

ReportDefinition ReportDefinition::withoutOmittedColumns(
    const std::vector<std::pair<QString, Value>>& values) const {
    // A parameter that is missing, empty or null counts as false, so its column stays.
    auto isTrue = [&](const QString& parameter) {
        for (const auto& [name, value] : values)
            if (name.compare(parameter, Qt::CaseInsensitive) == 0)
                return !value.isEmpty() && !value.isNull() && value.toBool();
        return false;
    };
    ReportDefinition out = *this;
    out.columns.clear();
    QStringList dropped;
    for (const ColumnDef& c : columns) {
        if (!c.omitWhen.isEmpty() && isTrue(c.omitWhen))
            dropped << c.field;
        else
            out.columns << c;
    }
    if (dropped.isEmpty()) return out;
    // Sums must lose the dropped fields too, because ContentBuilder looks each one up among the
    // columns and uses the index directly.
    auto keep = [&](QStringList& sums) {
        sums.removeIf([&](const QString& f) { return dropped.contains(f, Qt::CaseInsensitive); });
    };
    for (GroupDef& g : out.groups)
        keep(g.sums);
    keep(out.totals.sums);
    return out;
}

} // namespace platform::report
