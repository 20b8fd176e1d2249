/*
 * Holds an opened report: its working file, the tables and parameters a caller may change, and the
 * rendering that viewers and exports share. Tables and parameter fields are given the address of
 * m_revision, and render() compares that number with the one noted for its job to decide whether
 * the job still fits. Export() checks the options, runs the shared job to its end and passes its
 * content or pages to the format's writer. Temporary copies are also listed for the whole process,
 * so that those left can be removed at exit.
 */
#include "platform/reportengine/Report.h"

#include "platform/reportengine/CsvWriter.h"
#include "platform/reportengine/ExportInput.h"
#include "platform/reportengine/FileReplacement.h"
#include "platform/reportengine/LogOn.h"
#include "platform/reportengine/PagePrinting.h"
#include "platform/reportengine/PdfWriter.h"
#include "platform/reportengine/RenderJob.h"
#include "platform/reportengine/ReportErrors.h"
#include "platform/reportengine/RtfWriter.h"
#include "platform/reportengine/XlsWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>

#include <cstdlib>
#include <mutex>

namespace platform::report {

namespace {

// The temporary copies on disk, for the process's end: a host may exit while a window
// still holds a report. Never destroyed, so that reports that outlive static
// destruction can still sign off.
struct TemporaryCopies {
    std::mutex lock;
    QSet<QString> paths;

    static TemporaryCopies& instance() {
        // The first call makes the set and registers the exit handler, once even when several
        // threads arrive together.
        static TemporaryCopies* copies = [] {
            auto* made = new TemporaryCopies;
            std::atexit([] {
                TemporaryCopies& c = instance();
                const std::lock_guard<std::mutex> guard(c.lock);
                for (const QString& path : std::as_const(c.paths))
                    QFile::remove(path);
                c.paths.clear();
            });
            return made;
        }();
        return *copies;
    }
    void add(const QString& path) {
        const std::lock_guard<std::mutex> guard(lock);
        paths.insert(path);
    }
    void remove(const QString& path) {
        const std::lock_guard<std::mutex> guard(lock);
        paths.remove(path);
    }
};

} // namespace

Report::Report(std::shared_ptr<const ReportDefinition> definition, QString originalPath,
               std::unique_ptr<QTemporaryFile> copy)
    : m_definition(std::move(definition)), m_originalPath(std::move(originalPath)),
      m_copy(std::move(copy)), m_connections(std::make_shared<ConnectionPool>()) {
    m_workingPath = m_copy ? m_copy->fileName() : m_originalPath;
    if (m_copy) TemporaryCopies::instance().add(m_workingPath);
    m_author = m_definition->author;
    m_comments = m_definition->comments;
    m_database.m_tables.reserve(m_definition->tables.size());
    // The entries are given the address of m_revision, so the report has to stay where it is in
    // memory.
    for (const TableDef& t : m_definition->tables)
        m_database.m_tables.emplace_back(t.alias, t.location, &m_revision);
    m_parameters.reserve(m_definition->parameters.size());
    for (const ParameterDef& p : m_definition->parameters)
        m_parameters.emplace_back(p, &m_revision);
}

Report::~Report() {
    releaseTemporaryCopy();
}

void Report::releaseTemporaryCopy() {
    if (!m_copy) return;
    // The file object goes first, so the path stays listed for the exit handler until then. A
    // second call stops at the empty m_copy.
    m_copy.reset();
    TemporaryCopies::instance().remove(m_workingPath);
}

ParameterField* Report::parameterField(const QString& name) {
    for (ParameterField& p : m_parameters)
        if (p.Name().compare(name, Qt::CaseInsensitive) == 0 ||
            p.ParameterFieldName().compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

std::shared_ptr<RenderJob> Report::render() {
    // m_jobRevision starts at -1 and m_revision at 0. A replaced job lives on for whoever still
    // holds it.
    if (m_job && m_jobRevision == m_revision && !m_job->hasFailed()) return m_job;
    m_job = newRenderJob();
    m_jobRevision = m_revision;
    return m_job;
}

// Names, locations, logons and values are gathered as they are now; the connection pool is shared,
// so jobs of one report draw on the same connections.
std::shared_ptr<RenderJob> Report::newRenderJob() const {
    RenderJob::Setup setup;
    setup.definition = m_definition;
    setup.connections = m_connections;
    setup.title = m_definition->title;
    for (const DatabaseTable& t : m_database.Tables())
        setup.tables.push_back({t.Name(), t.Location(), t.logOn()});
    for (const ParameterField& p : m_parameters)
        setup.parameters.emplace_back(p.Name(), p.effectiveValue());
    return std::make_shared<RenderJob>(std::move(setup));
}

int Report::connectionCount() const {
    return m_connections->openCount();
}

void Report::Export(bool) {
    const ReportExportOptions& o = m_exportOptions;
    if (o.DestinationType() != ReportExportOptions::DiskFile)
        throw reportError(
            errors::InvalidExportOptions,
            QStringLiteral("The export destination %1 is not supported; 1 (a disk file) is.")
                .arg(o.DestinationType()));
    const int format = o.FormatType();
    if (format != ReportExportOptions::RichText && format != ReportExportOptions::Excel97 &&
        format != ReportExportOptions::Pdf && format != ReportExportOptions::Csv)
        throw reportError(
            errors::InvalidExportOptions,
            QStringLiteral("The export format %1 is not supported; 4 (rich text), 5 (CSV), 29 "
                           "(Excel 97-2003) and 31 (PDF) are.")
                .arg(format));
    const QString path = o.DiskFileName().trimmed();
    if (path.isEmpty())
        throw reportError(errors::InvalidExportOptions,
                          QStringLiteral("The export has no file name."));
    // Checked before rendering, so that a long run is not spent on a path that cannot be written.
    if (QFileInfo(path).isDir())
        throw reportError(
            errors::FileAccess,
            QStringLiteral("The export file '%1' cannot be written: it is a folder.").arg(path));

    const std::shared_ptr<RenderJob> job = render();
    job->runToEnd();
    // The job's definition is used, not m_definition, because it lacks the columns that parameters
    // leave out.
    const ExportInput in{job->definition(), job->content(), Title(),
                         m_author,          m_comments,     job->pageTexts()};
    QByteArray bytes;
    switch (format) {
    case ReportExportOptions::Excel97:
        bytes = writeXls(in);
        break;
    case ReportExportOptions::RichText:
        bytes = writeRtf(in);
        break;
    case ReportExportOptions::Csv:
        bytes = writeCsv(in);
        break;
    // Only PDF can get here, as other formats were refused above; it is written from the job's
    // pages, the rest from its content.
    default:
        bytes = writePdf(*job, Title());
        break;
    }
    // The document is complete in memory before the file is touched, so a writer that throws
    // leaves an existing file as it was.
    replaceFile(path, bytes);
}

} // namespace platform::report
