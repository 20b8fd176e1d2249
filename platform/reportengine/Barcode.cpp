/*
 * Chooses a symbology for a text, has libzint encode it and scales the resulting rectangles to the
 * space given. The painter path and the painterless path share barcodeBars, so both get the same
 * bars. An encoding failure shows only as an empty list, never as an exception.
 */
#include "platform/reportengine/Barcode.h"

#include <QFontMetricsF>
#include <QPainter>

#include <zint.h>

#include <memory>

namespace platform::report {

bool isEan13(const QString& text) {
    if (text.size() != 13) return false;
    int sum = 0;
    // Weights run 1, 3, 1, 3 from the left. For 4006381333931 the first twelve digits sum to 89,
    // and 10 - 9 gives the last digit, 1.
    for (int i = 0; i < 13; ++i) {
        if (text[i] < u'0' || text[i] > u'9') return false;
        if (i < 12) sum += (text[i].unicode() - u'0') * (i % 2 ? 3 : 1);
    }
    // The outer remainder turns 10 into 0 when the sum is a multiple of ten.
    return (10 - sum % 10) % 10 == text[12].unicode() - u'0';
}

void paintBarcode(QPainter& p, const QRectF& box, const QString& text, const QFont& font) {
    const QFontMetricsF fm(font, p.device());
    const double textHeight = fm.height();
    const QRectF digits(box.left(), box.bottom() - textHeight, box.width(), textHeight);
    p.save();
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(digits, int(Qt::AlignHCenter | Qt::AlignVCenter),
               fm.elidedText(text, Qt::ElideRight, box.width()));

    // The bars get what the text line leaves, less a gap of one unit, and at least one unit of
    // height in a very low box.
    const QRectF bars(box.left(), box.top(), box.width(),
                      std::max(1.0, box.height() - textHeight - 1));
    p.setRenderHint(QPainter::Antialiasing, false);
    for (const QRectF& bar : barcodeBars(bars, text))
        p.fillRect(bar, Qt::black);
    p.restore();
}

QList<QRectF> barcodeBars(const QRectF& bars, const QString& text) {
    QList<QRectF> out;
    const std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(),
                                                                          &ZBarcode_Delete);
    if (!symbol) return out;
    symbol->symbology = isEan13(text) ? BARCODE_EANX : BARCODE_CODE128;
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 0;
    symbol->output_options |= BARCODE_QUIET_ZONES;
    const QByteArray data = text.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()),
        0);
    // The vector belongs to the symbol and goes with it on return, so its rectangles are copied
    // out. Warnings rank below ZINT_ERROR and still give bars.
    const zint_vector* v = symbol->vector;
    if (rc >= ZINT_ERROR || !v || v->width <= 0 || v->height <= 0) return out;
    // Width and height scale separately, so the symbol is stretched to fill the area.
    const double sx = bars.width() / v->width;
    const double sy = bars.height() / v->height;
    for (const zint_vector_rect* r = v->rectangles; r; r = r->next)
        out << QRectF(bars.left() + r->x * sx, bars.top() + r->y * sy, r->width * sx,
                      r->height * sy);
    return out;
}

} // namespace platform::report
