#pragma once

#include "platform/reportengine/DatabaseTable.h"
#include "platform/reportengine/ExportOptions.h"
#include "platform/reportengine/ParameterField.h"
#include "platform/reportengine/ReportDefinition.h"

#include <QPageLayout>
#include <QString>
#include <memory>
#include <vector>

class QTemporaryFile;

namespace platform::report {

class ConnectionPool;
class RenderJob;

// An opened report (Application::OpenReport). It is used on one thread, the one
// that opened it; viewers and exports share its rendering.
class Report {
public:
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // The file as the caller named it, and the file the report works on (the same,
    // or its temporary copy).
    QString originalPath() const { return m_originalPath; }
    QString workingPath() const { return m_workingPath; }
    // Removes the temporary copy now rather than with the report: everything the report
    // needs of its file was read when it opened. A copy still on disk when the process
    // ends is removed then, whoever still holds its report.
    void releaseTemporaryCopy();

    // The printed title, from the report file.
    QString Title() const { return m_definition->title; }
    // Two plain summary properties; they go into the documents' properties (PDF, RTF,
    // .xls summary) and nowhere on the pages.
    QString ReportAuthor() const { return m_author; }
    void setReportAuthor(const QString& text) { m_author = text; }
    QString ReportComments() const { return m_comments; }
    void setReportComments(const QString& text) { m_comments = text; }

    ReportDatabase& Database() { return m_database; }
    // Every parameter field, in the report's order.
    std::vector<ParameterField>& ParameterFields() { return m_parameters; }
    ParameterField* parameterField(const QString& nameOrFormulaName);

    ReportExportOptions& ExportOptions() { return m_exportOptions; }
    // Writes the report as the export options say: destination 1 (a disk file),
    // format 4 (RTF), 29 (Excel 97-2003 .xls) or 31 (PDF). The engine never prompts,
    // whatever `prompt` says; incomplete options or an unwritable file raise
    // platform::Error.
    void Export(bool prompt = false);

    const ReportDefinition& definition() const { return *m_definition; }
    QPageLayout pageLayout() const { return m_definition->pageLayout(); }

    // The report's rendering: the one under way or done, or a new one when a table or
    // a parameter changed since (or the last one failed). It starts when stepped.
    std::shared_ptr<RenderJob> render();
    // A rendering of its own, not shared with viewers or exports (a streamed export).
    std::shared_ptr<RenderJob> newRenderJob() const;

    // Connections open for the report's logons (one per distinct logon).
    int connectionCount() const;

private:
    friend class Application;
    Report(std::shared_ptr<const ReportDefinition> definition, QString originalPath,
           std::unique_ptr<QTemporaryFile> copy);

    std::shared_ptr<const ReportDefinition> m_definition;
    QString m_originalPath;
    QString m_workingPath;
    std::unique_ptr<QTemporaryFile> m_copy;
    QString m_author;
    QString m_comments;
    int m_revision = 0;
    ReportDatabase m_database;
    std::vector<ParameterField> m_parameters;
    ReportExportOptions m_exportOptions;
    std::shared_ptr<ConnectionPool> m_connections;
    std::shared_ptr<RenderJob> m_job;
    int m_jobRevision = -1;
};

} // namespace platform::report
