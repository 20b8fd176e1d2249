#pragma once

#include "platform/reportengine/ReportDefinition.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>

namespace platform::report {

// One thing drawn on a page. Coordinates are points (1/72 inch) from the top left
// corner of the sheet, margins included.
struct PageItem {
    // A barcode's text is what it encodes, drawn as bars with the digits under them; a box
    // is the outline of its rect.
    enum class Kind { Text, Line, Fill, Barcode, Box };
    Kind kind = Kind::Text;
    QRectF rect;  // a line runs from rect.topLeft() to rect.bottomRight()
    QString text; // lines separated by '\n'; each elided if it does not fit
    TextStyle style = TextStyle::Detail;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool pageFields = false; // text holds PageNumberMark / TotalPagesMark
    double lineWidth = 0.5;  // points
    QColor color = Qt::black;
};

// Stand-ins for the page number and page count, filled in when a page is painted,
// because the count is known only when the last page is laid out.
inline constexpr char16_t PageNumberMark = u'\x01';
inline constexpr char16_t TotalPagesMark = u'\x02';

struct Page {
    QList<PageItem> items;
};

// An entry of the group tree: a group header and the page it starts on (0-based).
struct GroupNode {
    int level = 0;
    QString text;
    int page = 0;
};

} // namespace platform::report
