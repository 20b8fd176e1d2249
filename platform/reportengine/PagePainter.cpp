/*
 * Two ways of drawing a laid-out page live here. PagePainter::paint draws every item of a page
 * straight on a QPainter, mapping points to device pixels and measuring text with the device's own
 * fonts. placeLines instead works in points with lines shaped by ReportFonts, takes them from the
 * ShapedTexts cache and hands each with its position to a callback. Page number marks are replaced
 * by pageItemText: paint calls it itself, while placeLines takes its text from the caller.
 */
#include "platform/reportengine/PagePainter.h"

#include "platform/reportengine/Barcode.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include <optional>

namespace platform::report {

namespace {

// The layout measured every text at print resolution, so it fits its box. On a screen,
// hinting at small sizes can make it a little wider: squeeze such a text to its box
// rather than cut it; elide only what really does not fit.
void drawFitted(QPainter& p, const QRectF& box, Qt::Alignment h, const QString& text,
                const QFontMetricsF& fm) {
    // In a box 100 wide, a text of 98 is drawn as it is, since eliding leaves a text that fits
    // unchanged. One of 110 is squeezed by 100/110, and one of 116 is past the 15 percent limit
    // and gets elided.
    const double width = fm.horizontalAdvance(text);
    if (width <= box.width() || width > box.width() * 1.15) {
        p.drawText(box, int(h | Qt::AlignVCenter),
                   fm.elidedText(text, Qt::ElideRight, box.width()));
        return;
    }
    p.save();
    // Only x is moved and scaled, so the rectangle below starts at x 0 but keeps its device y. The
    // squeezed text fills the box exactly, which is why the alignment asked for no longer matters
    // here.
    p.translate(box.left(), 0);
    p.scale(box.width() / width, 1.0);
    p.drawText(QRectF(0, box.top(), width, box.height()), int(Qt::AlignLeft | Qt::AlignVCenter),
               text);
    p.restore();
}

} // namespace

const ReportFonts::ShapedLine& ShapedTexts::line(TextStyle style, const QString& text) {
    QHash<QString, ReportFonts::ShapedLine>& lines = m_lines[int(style)];
    auto it = lines.find(text);
    // Checked only on a miss, so a text already held never empties the table. Clearing drops the
    // lines of this style alone, and any reference to them handed out before.
    if (it == lines.end() && lines.size() > 20000) lines.clear(); // a long report's rows
    if (it == lines.end()) it = lines.insert(text, m_fonts.shape(style, text));
    return *it;
}

void placeLines(const ReportFonts& fonts, ShapedTexts& shapes, const PageItem& item,
                const QString& text, double tolerance,
                const std::function<void(const ReportFonts::ShapedLine&, QPointF)>& place) {
    const QRectF& box = item.rect;
    const TextStyle style = item.style;
    const double height = fonts.ascent(style) + fonts.descent(style);
    const Qt::Alignment h = item.align & Qt::AlignHorizontal_Mask;
    const QStringList lines = text.split(u'\n');
    // A single line that is not top aligned takes the whole box as its line height and so ends up
    // centered: a font 12 high in a box of 20 starts 4 below the top. Stacked lines use the font's
    // line height instead.
    const bool stacked = lines.size() > 1 || (item.align & Qt::AlignTop);
    const double lineHeight = stacked ? fonts.lineHeight(style) : box.height();
    for (int i = 0; i < lines.size(); ++i) {
        const double top = box.top() + i * lineHeight;
        if (stacked && top >= box.bottom() - tolerance) break;
        // A pointer, because an elided line may replace it. The second lookup can end the first
        // result's life, so the first must not be used after it.
        const ReportFonts::ShapedLine* line = &shapes.line(style, lines.at(i));
        if (line->width > box.width() + 0.01)
            line = &shapes.line(style, fonts.elided(style, lines.at(i), box.width()));
        double x = box.left();
        if (h & Qt::AlignRight)
            x = box.right() - line->width;
        else if (h & Qt::AlignHCenter)
            x += (box.width() - line->width) / 2;
        place(*line, QPointF(x, top + (lineHeight - height) / 2));
    }
}

// Without the flag the text is returned untouched, so mark characters that come from data are not
// replaced. With it, a text of "Page", mark, "of", mark reads "Page 3 of 12" for page 3 and a
// total of "12".
QString pageItemText(const PageItem& item, int pageNumber, const QString& totalPages) {
    if (!item.pageFields) return item.text;
    QString text = item.text;
    text.replace(QChar(PageNumberMark), QString::number(pageNumber));
    text.replace(QChar(TotalPagesMark), totalPages);
    return text;
}

void PagePainter::paint(QPainter& p, const Page& page, QPointF origin, double scale, int pageNumber,
                        const QString& totalPages) const {
    // Fonts are sized for the device so that a point on the page is `scale` pixels.
    const double dpi = p.device() ? p.device()->logicalDpiY() : 72.0;
    // Indexed by the TextStyle's number and filled on first use, so a page builds only the fonts
    // it shows.
    QFont fonts[9];
    std::optional<QFontMetricsF> metrics[9];
    auto fontFor = [&](TextStyle style) -> const QFont& {
        const int i = int(style);
        if (!metrics[i]) {
            fonts[i] = m_fonts.font(style);
            // Qt turns points into pixels by dpi / 72, which is undone here. A 10 point font at
            // scale 2 on a 96 dpi device is set to 15 points, which Qt draws as 20 pixels.
            fonts[i].setPointSizeF(fonts[i].pointSizeF() * scale * 72.0 / dpi);
            metrics[i].emplace(fonts[i], p.device());
        }
        return fonts[i];
    };
    auto map = [&](const QRectF& r) {
        return QRectF(origin.x() + r.x() * scale, origin.y() + r.y() * scale, r.width() * scale,
                      r.height() * scale);
    };

    p.save();
    for (const PageItem& item : page.items) {
        const QRectF r = map(item.rect);
        switch (item.kind) {
        case PageItem::Kind::Fill:
            p.fillRect(r, item.color);
            break;
        case PageItem::Kind::Line: {
            QPen pen(item.color);
            // A thin rule would fade away at a small scale, so it is kept at 0.6 pixels or more.
            pen.setWidthF(std::max(0.6, item.lineWidth * scale));
            p.setPen(pen);
            p.drawLine(r.topLeft(), r.bottomRight());
            break;
        }
        case PageItem::Kind::Box: {
            QPen pen(item.color);
            pen.setWidthF(std::max(0.6, item.lineWidth * scale));
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawRect(r);
            break;
        }
        case PageItem::Kind::Barcode:
            paintBarcode(p, r, item.text, fontFor(TextStyle::Detail));
            break;
        case PageItem::Kind::Text: {
            const QString text = pageItemText(item, pageNumber, totalPages);
            p.setFont(fontFor(item.style));
            p.setPen(Qt::black);
            // fontFor has to run first for this style: it is what fills the metrics read here.
            const QFontMetricsF& fm = *metrics[int(item.style)];
            const QStringList lines = text.split(u'\n');
            const Qt::Alignment h = item.align & Qt::AlignHorizontal_Mask;
            if (lines.size() == 1 && !(item.align & Qt::AlignTop)) {
                drawFitted(p, r, h, text, fm);
                break;
            }
            const double lh = fm.lineSpacing();
            for (int i = 0; i < lines.size(); ++i) {
                const QRectF lr(r.x(), r.y() + i * lh, r.width(), lh);
                // A line starting at the box's bottom, or within half a pixel of it, is dropped
                // with those after it. In a box 30 high with a spacing of 12, the lines at 0, 12
                // and 24 are drawn and the one at 36 is not.
                if (lr.top() >= r.bottom() - 0.5) break;
                drawFitted(p, lr, h, lines.at(i), fm);
            }
            break;
        }
        }
    }
    p.restore();
}

} // namespace platform::report
