#pragma once

#include "platform/value/Value.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class QObject;

namespace platform::report {
class Report;
}

// The steps that make a report file ready to view or export: open a temporary copy,
// point every table at INVENTORY on the host's server with the host's logon, and fill
// the parameter fields. The report runner shows their failures in a message box; the
// command-line exporter prints them. Every failure is thrown as it happens, so the
// steps after it do not run.
namespace countwell::reports {

// The report file opened on a temporary copy by a fresh engine, its two summary
// properties blanked.
std::shared_ptr<platform::report::Report> openReport(const QString& reportFile);

// Every table, in the report's order: the location takes INVENTORY as its database
// (a location without "." cannot, and ends the walk), then the table logs on with the
// host object's ServerName, userid and ServerPassword, read by name at each table.
void logOnTables(platform::report::Report& report, QObject* host);

// Element k becomes the current value of parameter field k, while both last; the
// fields "{?@SupplierCode}" and "{?SupplierID}" take the element's text and a blank.
void setParameters(platform::report::Report& report, const QList<platform::Value>& values);

// All three steps. `opened` receives the report as soon as it is open, so that the
// caller holds it even when a later step fails.
void prepareReport(const QString& reportFile, const QList<platform::Value>& values, QObject* host,
                   const std::function<void(std::shared_ptr<platform::report::Report>)>& opened);

} // namespace countwell::reports
