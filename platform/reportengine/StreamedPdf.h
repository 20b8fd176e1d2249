#pragma once

#include <QString>

namespace platform::report {

class Report;

struct StreamedPdf {
    int pages = 0;
    int rows = 0;
};

// Writes the report as PDF a page at a time, so that a report of any length takes little
// memory: a first rendering only counts the pages (for "Page N of M"), a second paints each
// page as soon as it is laid out and forgets it with its rows. The file is written whole or
// not at all. Rows that change between the two readings can make the count on the pages
// differ from the pages written. platform::Error on failure.
StreamedPdf writePdfStreamed(Report& report, const QString& path);

} // namespace platform::report
