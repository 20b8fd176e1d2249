#pragma once

#include "platform/reportengine/PageModel.h"
#include "platform/reportengine/ReportFonts.h"

#include <QPointF>
#include <QString>

class QPainter;

namespace platform::report {

// Paints laid-out pages on any device: the viewer's widget, a printer, a PDF writer.
class PagePainter {
public:
    explicit PagePainter(const ReportFonts& fonts) : m_fonts(fonts) {}

    // The page with its top left corner at `origin` (device pixels) and `scale` device
    // pixels per point. `pageNumber` is 1-based; `totalPages` is the text that stands
    // for the page count.
    void paint(QPainter& p, const Page& page, QPointF origin, double scale, int pageNumber,
               const QString& totalPages) const;

private:
    const ReportFonts& m_fonts;
};

} // namespace platform::report
