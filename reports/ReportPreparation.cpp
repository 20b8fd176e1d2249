/*
 * Turns a report file into an opened, logged-on and filled report. prepareReport drives the order:
 * the number of values is checked first, then openReport makes the object, the caller's callback
 * takes a share of it, and logOnTables and setParameters change that same object in place. Nothing
 * here catches an error, so a throw leaves the report as far as it had got.
 */
#include "reports/ReportPreparation.h"

#include "host/ConnectionLink.h"
#include "host/HostConnection.h"
#include "platform/reportengine/Application.h"
#include "platform/reportengine/Report.h"
#include "platform/value/Error.h"

#include <cstdint>
#include <limits>

namespace countwell::reports {

using platform::Error;
using platform::Value;
using platform::report::Application;
using platform::report::Report;

namespace {

const QString Database = QStringLiteral("INVENTORY");

QString memberText(QObject* host, const char* name) {
    return HostConnection::member(host, name).toText();
}

// Null and empty read as no text, as they do when joined to other text.
QString plainText(const Value& v) {
    return v.isNull() || v.isEmpty() ? QString() : v.toText();
}

// The names are compared whole and case-sensitively, braces included.
bool takesTrailingBlank(const QString& formulaName) {
    return formulaName == QLatin1String("{?@SupplierCode}") ||
           formulaName == QLatin1String("{?SupplierID}");
}

// The upper bound and the counter are 16-bit, as the runner has always had them.
int16_t upperBound(const QList<Value>& values) {
    // The test comes before the cast, which could not hold a larger number: 32768 values give
    // 32767 and pass, 32769 throw Overflow, and an empty list gives -1.
    if (values.size() - 1 > std::numeric_limits<int16_t>::max())
        throw Error::standard(Error::Overflow, QStringLiteral("modReport"));
    return int16_t(values.size() - 1);
}

} // namespace

std::shared_ptr<Report> openReport(const QString& reportFile) {
    Application application;
    std::shared_ptr<Report> report =
        application.OpenReport(reportFile, Application::OpenTemporaryCopy);
    report->setReportAuthor(QString());
    report->setReportComments(QString());
    return report;
}

void logOnTables(Report& report, QObject* host) {
    const ConnectionLink link = ConnectionLink::fromHost(host);
    for (platform::report::DatabaseTable& table : report.Database().Tables()) {
        const QString location = table.Location();
        const qsizetype dot = location.indexOf(u'.');
        if (dot < 0)
            throw Error(Error::InvalidProcedureCall, QStringLiteral("modReport"),
                        QStringLiteral("The table %1 of the report is located at \"%2\", which "
                                       "has no \".\": it cannot be pointed at the database %3.")
                            .arg(table.Name(), location, Database));
        // mid(dot) keeps the dot and all after it, so only the part before the first dot changes:
        // "Old.dbo.tbItems" becomes "INVENTORY.dbo.tbItems".
        table.setLocation(Database + location.mid(dot));
        table.SetLogOnInfo(memberText(host, "ServerName"), Database, memberText(host, "userid"),
                           memberText(host, "ServerPassword"));
        table.SetLogOnLink(link.answerTimeoutSeconds.value_or(
                               platform::db::ConnectionInfo::DefaultAnswerTimeoutSeconds),
                           link.behindPooler);
    }
}

void setParameters(Report& report, const QList<Value>& values) {
    const int16_t upper = upperBound(values);
    if (upper < 0) return;
    int16_t k = 0;
    for (platform::report::ParameterField& field : report.ParameterFields()) {
        // Fields beyond the last value are left untouched, and values beyond the last field go
        // unused.
        if (k > upper) break;
        const Value& element = values.at(k);
        // For these two fields "S12" is passed as "S12 ", and a null element as a single blank.
        if (takesTrailingBlank(field.ParameterFieldName()))
            field.AddCurrentValue(plainText(element) + u' ');
        else
            field.AddCurrentValue(element);
        ++k;
    }
}

void prepareReport(const QString& reportFile, const QList<Value>& values, QObject* host,
                   const std::function<void(std::shared_ptr<Report>)>& opened) {
    // Called only for its throw: too many values fail before the file is opened or the callback
    // runs.
    upperBound(values);
    std::shared_ptr<Report> report = openReport(reportFile);
    opened(report);
    logOnTables(*report, host);
    setParameters(*report, values);
}

} // namespace countwell::reports
