/*
 * Paints the report tools' icons in code, on a transparent square canvas. The printer has a
 * drawing of its own; the spreadsheet and rich text icons share sheet() and differ only in band
 * colour and mark. Shapes are painted back to front, so the order of the draw calls decides what
 * covers what, and the coordinates are fixed numbers that fit a Size of 64.
 */
#include "reports/ReportIcons.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace countwell::reports {

namespace {

constexpr int Size = 64; // drawn large, shown at 32

QPixmap canvas() {
    QPixmap pixmap(Size, Size);
    // A new pixmap's content is undefined until it is filled; transparent keeps the area around
    // the drawing clear.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A page with a folded corner and a coloured band carrying `mark`.
QIcon sheet(const QColor& band, const QString& mark) {
    QPixmap pixmap = canvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath page;
    page.moveTo(12, 4);
    page.lineTo(42, 4);
    page.lineTo(54, 16);
    page.lineTo(54, 60);
    page.lineTo(12, 60);
    page.closeSubpath();
    p.setPen(QPen(QColor(110, 110, 110), 2));
    p.setBrush(Qt::white);
    p.drawPath(page);
    p.drawLine(QPointF(42, 4), QPointF(42, 16));
    p.drawLine(QPointF(42, 16), QPointF(54, 16));
    p.setPen(QPen(QColor(170, 170, 170), 2));
    for (int y = 24; y <= 32; y += 8)
        p.drawLine(QPointF(18, y), QPointF(48, y));
    p.setPen(Qt::NoPen);
    p.setBrush(band);
    // Painted after the page and wider than it: x runs from 4 to 60 against the page's 12 to 54.
    p.drawRoundedRect(QRectF(4, 38, 56, 20), 3, 3);
    QFont font;
    font.setBold(true);
    font.setPixelSize(15);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(4, 38, 56, 20), Qt::AlignCenter, mark);
    return QIcon(pixmap);
}

} // namespace

QIcon printerIcon() {
    QPixmap pixmap = canvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(18, 6, 28, 20)); // paper going in
    p.setBrush(QColor(120, 130, 145));
    p.drawRoundedRect(QRectF(6, 24, 52, 24), 4, 4); // body
    p.setBrush(Qt::white);
    // Covers the body from y 40 to its lower edge at 48 and hangs out below it to 60.
    p.drawRect(QRectF(16, 40, 32, 20)); // paper coming out
    p.setPen(QPen(QColor(160, 160, 160), 2));
    p.drawLine(QPointF(21, 48), QPointF(43, 48));
    p.drawLine(QPointF(21, 54), QPointF(37, 54));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(80, 200, 100));
    p.drawEllipse(QPointF(50, 31), 2.5, 2.5);
    return QIcon(pixmap);
}

QIcon spreadsheetIcon() {
    return sheet(QColor(33, 115, 70), QStringLiteral("XLS"));
}

QIcon richTextIcon() {
    return sheet(QColor(43, 87, 154), QStringLiteral("RTF"));
}

} // namespace countwell::reports
