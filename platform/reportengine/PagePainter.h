#pragma once

#include "platform/reportengine/PageModel.h"
#include "platform/reportengine/ReportFonts.h"

#include <QHash>
#include <QPointF>
#include <QString>
#include <functional>

class QPainter;

namespace platform::report {

// Lines of text shaped once for a PDF: a text that shows on many pages, or many times on
// one, is shaped the first time only.
class ShapedTexts {
public:
    explicit ShapedTexts(const ReportFonts& fonts) : m_fonts(fonts) {}
    // Valid until the next call.
    const ReportFonts::ShapedLine& line(TextStyle style, const QString& text);

private:
    const ReportFonts& m_fonts;
    QHash<QString, ReportFonts::ShapedLine> m_lines[9];
};

// Where each line of a text item goes in a PDF: `place` gets the line, shaped, and
// its top left corner in points. Lines of a box that runs out (by more than `tolerance`
// points) are left out; a line wider than its box is elided.
void placeLines(const ReportFonts& fonts, ShapedTexts& shapes, const PageItem& item,
                const QString& text, double tolerance,
                const std::function<void(const ReportFonts::ShapedLine&, QPointF)>& place);

// The text an item shows on page `pageNumber`, its page number and count filled in.
QString pageItemText(const PageItem& item, int pageNumber, const QString& totalPages);

// Paints laid-out pages on a screen or a printer, each text fitted to the device's own
// fonts (Qt shapes and falls back as it paints).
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
