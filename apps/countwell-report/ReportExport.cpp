/*
 * Exports the correction report for one location, and if given one document number, to a file.
 * run() opens the database, wraps the connection in a host object, checks that the request matches
 * something, has the report prepared against that host, sets the export options and exports. The
 * host object holds the connection from then on, so the later steps reach it through host. The
 * result carries the page count and the rows read, taken from the rendered job.
 */
#include "apps/countwell-report/ReportExport.h"

#include "apps/hostobject/HostConnectionObject.h"
#include "apps/hostobject/ReportFiles.h"
#include "db/SchemaVersion.h"
#include "platform/db/Connection.h"
#include "platform/reportengine/RenderJob.h"
#include "platform/reportengine/Report.h"
#include "platform/value/Error.h"
#include "reports/ReportPreparation.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace ReportExport {

using platform::Error;
using platform::db::Connection;
using platform::db::ConnectionInfo;
using platform::report::Report;

namespace {

Error failure(const QString& description) {
    return Error(Error::PathNotFound, QStringLiteral("countwell-report"), description);
}

std::unique_ptr<Connection> openDatabase(const ReportOptions& o, QString* password) {
    std::unique_ptr<Connection> connection;
    if (o.engine == ReportOptions::Engine::PostgreSQL) {
        *password = qEnvironmentVariable("PGPASSWORD");
        connection = Connection::open(
            o.link.applyTo(ConnectionInfo::postgres(o.postgresConninfo, *password)));
    } else {
        const QString file = o.sqliteFile.isEmpty() ? defaultSqliteFile() : o.sqliteFile;
        // Checked first so that a mistyped path gets a message naming it; unlike in the demo host,
        // no file is made here.
        if (!QFileInfo(file).isFile())
            throw failure(QStringLiteral("The database file \"%1\" does not exist.").arg(file));
        connection = Connection::open(ConnectionInfo::sqlite(file));
    }
    countwell::kit::requireCurrentSchema(*connection);
    return connection;
}

// As the count sheet does: a location that does not exist, or a document number with no
// corrections there, is refused rather than written as an empty report.
void checkRequest(Connection& c, const ReportOptions& o) {
    if (c.query(
             QStringLiteral("SELECT Location FROM {Inventory.tbInvLocation} WHERE LocationID = ?"),
             {o.location})
            .eof())
        throw Error(Error::ItemNotFound, QStringLiteral("countwell-report"),
                    QStringLiteral("There is no location with the code \"%1\".").arg(o.location));
    // Without a document number, an existing location is enough.
    if (o.document.isEmpty()) return;
    // Both columns are matched: a number posted at another location counts as not found here.
    if (c.query(QStringLiteral("SELECT 1 AS found FROM {Inventory.tbInvAdjustment} WHERE "
                               "LocationID = ? AND TransNum = ?"),
                {o.location, o.document})
            .eof())
        throw Error(Error::ItemNotFound, QStringLiteral("countwell-report"),
                    QStringLiteral("No corrections under document number %1 were posted at "
                                   "location %2.")
                        .arg(o.document, o.location));
}

} // namespace

QString correctionReportFile() {
    return reportFileBesideComponent(QStringLiteral("rptCorrection.rpt"));
}

// Builds the same path as HostDatabase::defaultSqliteFile(), so the report finds the file the demo
// host made; change both together.
QString defaultSqliteFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Countwell/countwell-demo.sqlite");
}

Result run(const ReportOptions& o, const QString& reportFile) {
    QString password;
    HostConnectionObject host(openDatabase(o, &password), QString(), QString(), password);
    host.declareLink();
    checkRequest(host.connection(), o);
    std::shared_ptr<Report> report;
    // The callback moves the prepared report out into the local variable. That is used right after
    // the call, so the callback has to have run by the time prepareReport returns.
    countwell::reports::prepareReport(reportFile, {o.location, o.document}, &host,
                                      [&](std::shared_ptr<Report> r) { report = std::move(r); });
    // A format other than Excel, RichText and Csv falls through to 31, so a new enum value needs
    // its own line here.
    const int format = o.format == ReportOptions::Format::Excel      ? 29
                       : o.format == ReportOptions::Format::RichText ? 4
                       : o.format == ReportOptions::Format::Csv      ? 5
                                                                     : 31;
    report->ExportOptions().setDestinationType(1);
    report->ExportOptions().setFormatType(format);
    report->ExportOptions().setDiskFileName(o.exportFile);
    report->Export(false);
    const auto job = report->render();
    return Result{job->pageCount(), job->rowsRead()};
}

} // namespace ReportExport
