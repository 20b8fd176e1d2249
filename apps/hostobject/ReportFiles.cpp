/*
 * Looks on disk at each call, starting from the running program's folder, so the application
 * object must exist first.
 */
#include "apps/hostobject/ReportFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString reportFileBesideComponent(const QString& name) {
    const QString bin = QCoreApplication::applicationDirPath();
    for (const QString& folder :
         {bin + QStringLiteral("/../lib/countwell"), bin + QStringLiteral("/../lib"), bin}) {
        const QString path = QDir::cleanPath(folder + u'/' + name);
        // isFile() passes over a directory of the same name.
        if (QFileInfo(path).isFile()) return path;
    }
    return QDir::cleanPath(bin + QStringLiteral("/../lib/") + name);
}
