#pragma once

#include <QList>
#include <QRectF>
#include <QString>

class QFont;
class QPainter;

namespace platform::report {

// Whether the text is an EAN-13: thirteen digits whose last is the check digit.
bool isEan13(const QString& text);

// Draws the text as a barcode that fills the box: EAN-13 where the text is one, Code 128
// otherwise, with its quiet zones, and the text itself in `font` under the bars. A text
// that cannot be encoded is drawn as text only. The bars come from libzint's vector output,
// so they stay sharp on every device.
void paintBarcode(QPainter& p, const QRectF& box, const QString& text, const QFont& font);

// The bars of the text's barcode (as paintBarcode chooses it) filling `bars`, quiet zones
// included, for writers that draw without a painter; empty when the text cannot be encoded.
QList<QRectF> barcodeBars(const QRectF& bars, const QString& text);

} // namespace platform::report
