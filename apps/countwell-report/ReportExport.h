#pragma once

#include "apps/countwell-report/ReportOptions.h"

#include <QString>

// Prepares the correction report through the report runner's own steps, on a connection
// of the command's own, and writes the file. Failures raise platform::Error with a
// description fit to print; none carries the PostgreSQL password.
namespace ReportExport {

// The correction report beside the component: <bin>/../lib/countwell (installed),
// <bin>/../lib (built), else beside the program.
QString correctionReportFile();

// The database the options name, where the demo host keeps it when no --sqlite is given.
QString defaultSqliteFile();

struct Result {
    int pages = 0;
    int rows = 0;
};
Result run(const ReportOptions& options, const QString& reportFile);

} // namespace ReportExport
