#pragma once

#include <QByteArray>
#include <QString>

namespace platform::report {

class RenderJob;

// The finished rendering as a PDF document, a page a sheet, through Qt's PDF writer.
QByteArray writePdf(const RenderJob& job, const QString& title);

} // namespace platform::report
