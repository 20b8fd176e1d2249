#pragma once

#include <QPageLayout>

class QPagedPaintDevice;
class QPrinter;

namespace platform::report {

class RenderJob;

// The report's page layout without margins: pages carry their margins themselves.
QPageLayout sheetLayout(const QPageLayout& reportLayout);

// Paints the pages `first` to `last` (0-based, -1: to the end) of a finished rendering
// on a paged device, a page a sheet, scaled to fit the device's page. Returns the number
// of pages painted; platform::Error when the device cannot be painted on.
int paintPages(const RenderJob& job, QPagedPaintDevice& device, int first = 0, int last = -1);

// Readies a printer for the report: its paper, orientation and full-page painting.
void preparePrinter(QPrinter& printer, const RenderJob& job);

// Prints the pages `first` to `last` as paintPages does, on a readied printer. A
// printer that prints to a PDF file writes it through replaceFile: whole, or the file
// that was there stays as it was.
int printPages(const RenderJob& job, QPrinter& printer, int first = 0, int last = -1);

} // namespace platform::report
