#pragma once

#include <QByteArray>
#include <QString>

namespace platform::report {

class RenderJob;

// The finished rendering (pages `first` to `last`, 0-based, -1: to the end) as a PDF
// document, a page a sheet, its fonts embedded (through Qt's PDF writer where a font
// cannot be embedded whole).
QByteArray writePdf(const RenderJob& job, const QString& title, int first = 0, int last = -1);

} // namespace platform::report
