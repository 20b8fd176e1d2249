/*
 * Turns a path into a Report in three stages: the arguments are checked, the file or a temporary
 * copy of it is read, and the bytes are parsed into a definition handed to the new Report. A
 * failure on the way throws, so the caller gets either a complete Report or none. The copy has a
 * single owner throughout, first this function and then the Report.
 */
#include "platform/reportengine/Application.h"

#include "platform/reportengine/Report.h"
#include "platform/reportengine/ReportErrors.h"
#include "platform/reportengine/ReportFileReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace platform::report {

std::shared_ptr<Report> Application::OpenReport(const QString& path, int openMethod) {
    if (openMethod != OpenInPlace && openMethod != OpenTemporaryCopy)
        throw reportError(
            Error::InvalidProcedureCall,
            QStringLiteral("The open method %1 is not known; 0 opens the file, 1 a temporary "
                           "copy of it.")
                .arg(openMethod));
    // A folder fails this test as well as a missing path.
    if (!QFileInfo(path).isFile())
        throw reportError(errors::FileNotFound,
                          QStringLiteral("The report file '%1' was not found.").arg(path));

    // Stays null for OpenInPlace. QTemporaryFile deletes its file when destroyed, so a throw
    // further down leaves no copy behind.
    std::unique_ptr<QTemporaryFile> copy;
    QString readFrom = path;
    if (openMethod == OpenTemporaryCopy) {
        QFile original(path);
        if (!original.open(QIODevice::ReadOnly))
            throw reportError(errors::FileAccess,
                              QStringLiteral("The report file '%1' cannot be read: %2.")
                                  .arg(path, original.errorString()));
        const QByteArray bytes = original.readAll();
        original.close();
        copy = std::make_unique<QTemporaryFile>(
            QDir::temp().filePath(QStringLiteral("countwell-report-XXXXXX.rpt")));
        // The flush matters: written bytes may still sit in Qt's buffer, and a full disk would
        // otherwise show only in close(), which returns no result.
        if (!copy->open() || copy->write(bytes) != bytes.size() || !copy->flush())
            throw reportError(
                errors::FileAccess,
                QStringLiteral("No temporary copy of the report file '%1' can be made: %2.")
                    .arg(path, copy->errorString()));
        // Closing does not delete the file; only destroying the object does. Its real name, with
        // the X's replaced, is known since open().
        copy->close();
        readFrom = copy->fileName();
    }
    QFile f(readFrom);
    if (!f.open(QIODevice::ReadOnly))
        throw reportError(
            errors::FileAccess,
            QStringLiteral("The report file '%1' cannot be read: %2.").arg(path, f.errorString()));
    // Faults are named after the file the caller gave, not the copy.
    auto definition =
        std::make_shared<const ReportDefinition>(parseReportDefinition(f.readAll(), path));
    f.close();
    return std::shared_ptr<Report>(new Report(std::move(definition), path, std::move(copy)));
}

} // namespace platform::report
