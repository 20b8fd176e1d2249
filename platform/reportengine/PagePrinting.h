#pragma once

#include <QPageLayout>

class QPagedPaintDevice;

namespace platform::report {

class RenderJob;

// The report's page layout without margins: pages carry their margins themselves.
QPageLayout sheetLayout(const QPageLayout& reportLayout);

// Paints the pages `first` to `last` (0-based, -1: to the end) of a finished rendering
// on a paged device, a page a sheet, scaled to fit the device's page. Returns the number
// of pages painted; platform::Error when the device cannot be painted on.
int paintPages(const RenderJob& job, QPagedPaintDevice& device, int first = 0, int last = -1);

} // namespace platform::report
