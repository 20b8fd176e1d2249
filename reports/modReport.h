#pragma once

#include "platform/value/Value.h"

#include <QList>
#include <QString>
#include <memory>

namespace platform::report {
class Report;
}

// The report runner: prepares a report file with the host's logon and parameter
// values, then shows it in a new viewer window. Both routines show their own errors and
// never pass one on.
namespace countwell::modReport {

// The prepared report, also left in gReport; nothing when the preparation failed (the
// error shown; gReport then keeps what it held, or the report opened before the fault).
std::shared_ptr<platform::report::Report>
PrepareReport(const QString& ReportFile, const QList<platform::Value>& ReportParameters);
// Opens a viewer window on the report. Nothing opens for no report: its preparation has
// said why, and an earlier report is not shown in its place.
void ShowReport(std::shared_ptr<platform::report::Report> report, bool ShowGroupTree,
                const QString& WindowCaption);

} // namespace countwell::modReport
