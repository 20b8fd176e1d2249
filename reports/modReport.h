#pragma once

#include "platform/value/Value.h"

#include <QList>
#include <QString>

// The report runner: prepares a report file with the host's logon and parameter
// values into gReport, then shows it in a new viewer window. Both routines show
// their own errors and never pass one on.
namespace countwell::modReport {

void PrepareReport(const QString& ReportFile, const QList<platform::Value>& ReportParameters);
void ShowReport(bool ShowGroupTree, const QString& WindowCaption);

} // namespace countwell::modReport
