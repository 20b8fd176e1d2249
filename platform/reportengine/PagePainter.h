#pragma once

#include "platform/reportengine/PageModel.h"
#include "platform/reportengine/ReportFonts.h"

#include <QHash>
#include <QPointF>
#include <QString>

class QPainter;

namespace platform::report {

// Lines of text shaped once for a run of painting (a print, a PDF): a text that shows
// on many pages, or many times on one, is shaped the first time only.
class ShapedTexts {
public:
    explicit ShapedTexts(const ReportFonts& fonts) : m_fonts(fonts) {}
    // Valid until the next call.
    const ReportFonts::ShapedLine& line(TextStyle style, const QString& text);

private:
    const ReportFonts& m_fonts;
    QHash<QString, ReportFonts::ShapedLine> m_lines[9];
};

// Paints laid-out pages on any device: the viewer's widget, a printer, a PDF writer.
class PagePainter {
public:
    // With `shapes`, texts are drawn from the layout's own measures and shaped once,
    // for devices that print what the layout measured (printers, PDF); without, they
    // are fitted to the device's fonts, as a screen needs.
    explicit PagePainter(const ReportFonts& fonts, ShapedTexts* shapes = nullptr)
        : m_fonts(fonts), m_shapes(shapes) {}

    // The page with its top left corner at `origin` (device pixels) and `scale` device
    // pixels per point. `pageNumber` is 1-based; `totalPages` is the text that stands
    // for the page count.
    void paint(QPainter& p, const Page& page, QPointF origin, double scale, int pageNumber,
               const QString& totalPages) const;

private:
    void drawShaped(QPainter& p, const PageItem& item, const QString& text, QPointF origin,
                    double scale) const;

    const ReportFonts& m_fonts;
    ShapedTexts* m_shapes;
};

} // namespace platform::report
