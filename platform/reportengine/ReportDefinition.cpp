#include "platform/reportengine/ReportDefinition.h"

#include "platform/reportengine/ValueText.h"

namespace platform::report {

Align ColumnDef::effectiveAlign() const {
    if (align != Align::Default) return align;
    return isNumericType(type) ? Align::Right : Align::Left;
}

QPageLayout ReportDefinition::pageLayout() const {
    return QPageLayout(pageSize, orientation, marginsMm, QPageLayout::Millimeter);
}

int ReportDefinition::columnIndex(const QString& field) const {
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).field.compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

} // namespace platform::report
