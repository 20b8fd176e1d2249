#pragma once

#include "platform/reportengine/Report.h"
#include "platform/value/Currency.h"
#include "platform/value/DateTime.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace platform::report {
class RenderJob;
}

namespace cwtest {

using platform::Currency;
using platform::DateTime;

QString fixture(const QString& name);

// One row of the test table tbCount, made from its number so that tests can rebuild
// what they expect.
struct CountRow {
    DateTime date;
    QString code;
    QString name;
    int before = 0;
    int after = 0;
    Currency cost;
    QString remarks;
    QString location;
    QString document;
};
CountRow countRow(int i, int perDay, const QString& namePrefix = QString());

// An SQLite file with tbCount: `rows` rows at location MAIN (`perDay` a day) and a
// few at WARD. `namePrefix` marks the product names, to tell two databases apart.
void makeCountDatabase(const QString& path, int rows, int perDay = 5,
                       const QString& namePrefix = QString());

// The fixture report opened on a temporary copy, its tables logged on to the SQLite
// file, its location parameter set.
std::shared_ptr<platform::report::Report>
openCounts(const QString& database, const QString& location = QStringLiteral("MAIN"));
// The same for another report file over tbCount.
std::shared_ptr<platform::report::Report>
openOnCounts(const QString& reportFile, const QString& database, const QString& location);

// The texts on a page, page number and count filled in.
QStringList pageTexts(const platform::report::RenderJob& job, int page);

struct ProcessResult {
    int exitCode = -1;
    QString out;
    QString err;
};
ProcessResult run(const QString& program, const QStringList& args, int timeoutMs = 60000);

// Writes `text` to a file in `dir` and returns its path.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& text);

} // namespace cwtest
