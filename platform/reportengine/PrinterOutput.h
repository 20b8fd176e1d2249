#pragma once

class QPrinter;

// Printing through Qt's printer, which lives with the widgets: kept apart from the engine
// so that a program without windows renders and exports without it.
namespace platform::report {

class RenderJob;
class Report;

// Readies a printer for the report: its paper, orientation and full-page painting.
void preparePrinter(QPrinter& printer, const RenderJob& job);

// Prints the pages `first` to `last` as paintPages does, on a readied printer. A
// printer that prints to a PDF file writes it through replaceFile: whole, or the file
// that was there stays as it was.
int printPages(const RenderJob& job, QPrinter& printer, int first = 0, int last = -1);

// Prints every page of the report on the printer (rendering to the end first); returns
// the number of pages printed. Throws platform::Error when it cannot render or print.
int printReport(Report& report, QPrinter& printer);

} // namespace platform::report
