#pragma once

#include "platform/reportengine/ReportDefinition.h"

#include <QByteArray>
#include <QString>

namespace platform::report {

// Reads a report file (JSON, see docs/report-format.md). Every fault raises
// platform::Error naming the file and what is wrong with it: a missing file
// (errors::FileNotFound), text that is no JSON, an unknown key, a wrong type, a
// placeholder or reference that names nothing (errors::InvalidReportFile).
ReportDefinition readReportFile(const QString& path);

// The same from the file's bytes; `fileName` only names the file in errors.
ReportDefinition parseReportDefinition(const QByteArray& bytes, const QString& fileName);

} // namespace platform::report
