/*
 * Supplies report tests with predictable data, opened reports and helpers to read results. Row
 * contents are computed from the row number alone, so a test can call countRow again to learn what
 * makeCountDatabase stored. The open functions point a report's tables at such a database and fill
 * in its location parameter, after which a render job's pages can be read back as plain text.
 * Separate helpers run a program and write files into a temporary directory.
 */
#include "ReportTestSupport.h"

#include "platform/db/Connection.h"
#include "platform/reportengine/Application.h"
#include "platform/reportengine/PageModel.h"
#include "platform/reportengine/RenderJob.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTime>

namespace cwtest {

using namespace platform;

// The macro must expand to a string literal, since it is joined to "/" at compile time.
QString fixture(const QString& name) {
    return QStringLiteral(REPORT_FIXTURES_DIR "/") + name;
}

// perDay must not be zero. With perDay 4 the step is 14400 seconds, so row 5 is the second count
// of the second day: 2 March 2024, 10:00.
CountRow countRow(int i, int perDay, const QString& namePrefix) {
    static const char* names[] = {"Paracetamol 500 mg tablet", "Amoxicillin 250 mg capsule",
                                  "Sodium chloride 0.9% 1 L",  "Insulin glargine 100 IU/mL",
                                  "Gauze swab 10 x 10 cm",     "Ibuprofen 400 mg tablet",
                                  "Ceftriaxone 1 g vial",      "Syringe 5 mL Luer lock"};
    CountRow r;
    // Counts from six in the morning, spread over sixteen hours whatever their number.
    const int seconds = 6 * 3600 + (i % perDay) * (16 * 3600 / perDay);
    const DateTime day(DateTime::fromParts(2024, 3, 1).days() + i / perDay);
    r.date = DateTime::fromDateAndTime(day.date(), QTime(0, 0).addSecs(seconds));
    r.code = QStringLiteral("P%1").arg(i, 5, 10, QChar(u'0'));
    r.name = namePrefix + QString::fromLatin1(names[i % 8]);
    r.before = 10 + i % 17;
    // The difference cycles through -2 to 2. As before is at least 10, after stays at 8 or more.
    r.after = r.before + i % 5 - 2;
    r.cost = Currency::fromScaled(12500 + (i % 7) * 5000);
    // Rows 0, 9, 18 and so on get a text far longer than the others.
    r.remarks = i % 9 == 0 ? QStringLiteral(
                                 "Recounted twice with the ward nurse; the difference comes from "
                                 "returns that were not booked before the count began")
                           : QStringLiteral("Count %1").arg(i);
    r.location = QStringLiteral("MAIN");
    r.document = QStringLiteral("DOC-%1").arg(i % 3);
    return r;
}

// The file is created if it does not exist; one that already holds tbCount makes CREATE TABLE
// fail.
void makeCountDatabase(const QString& path, int rows, int perDay, const QString& namePrefix) {
    db::ConnectionInfo info = db::ConnectionInfo::sqlite(path);
    info.createIfMissing = true;
    auto c = db::Connection::open(info);
    c->execute(
        QStringLiteral("CREATE TABLE tbCount (CountDate DATETIME, ItemCode TEXT, ItemName TEXT, "
                       "Before INTEGER, After INTEGER, UnitCost MONEY, Remarks TEXT, LocCode TEXT, "
                       "DocNumber TEXT)"));
    const QString insert = QStringLiteral("INSERT INTO tbCount VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // One transaction around the inserts spares SQLite a commit per row, which matters for large
    // row counts.
    db::Transaction t(*c);
    auto add = [&](const CountRow& r) {
        // The INSERT names no columns, so this order must match the one in CREATE TABLE.
        c->execute(insert, {r.date, r.code, r.name, r.before, r.after, r.cost, r.remarks,
                            r.location, r.document});
    };
    for (int i = 0; i < rows; ++i)
        add(countRow(i, perDay, namePrefix));
    // Three more rows whatever the value of rows. They share code and date with rows 0 to 2, so
    // only location and name prefix tell them apart.
    for (int i = 0; i < 3; ++i) {
        CountRow r = countRow(i, perDay, QStringLiteral("Ward stock "));
        r.location = QStringLiteral("WARD");
        add(r);
    }
    t.commit();
}

std::shared_ptr<report::Report> openCounts(const QString& database, const QString& location) {
    return openOnCounts(fixture(QStringLiteral("counts.rpt")), database, location);
}

std::shared_ptr<report::Report> openOnCounts(const QString& reportFile, const QString& database,
                                             const QString& location) {
    report::Application app;
    auto r = app.OpenReport(reportFile, report::Application::OpenTemporaryCopy);
    for (report::DatabaseTable& t : r->Database().Tables()) {
        QString loc = t.Location();
        // Replaces what stands before the first dot: "Old.dbo.tbCount" becomes
        // "INVENTORY.dbo.tbCount".
        t.setLocation(QStringLiteral("INVENTORY") + loc.mid(loc.indexOf(u'.')));
        t.SetLogOnInfo(database, QStringLiteral("INVENTORY"), QStringLiteral("clerk"),
                       QStringLiteral("s3cret"));
    }
    // The report's first parameter has to be the location.
    r->ParameterFields().at(0).AddCurrentValue(location);
    return r;
}

// page counts from zero, while the number put in for the mark counts from one.
QStringList pageTexts(const report::RenderJob& job, int page) {
    QStringList out;
    for (const report::PageItem& item : job.page(page).items) {
        if (item.kind != report::PageItem::Kind::Text) continue;
        QString t = item.text;
        t.replace(QChar(report::PageNumberMark), QString::number(page + 1));
        t.replace(QChar(report::TotalPagesMark), job.totalPagesText());
        out << t;
    }
    return out;
}

ProcessResult run(const QString& program, const QStringList& args, int timeoutMs) {
    QProcess p;
    p.start(program, args);
    ProcessResult r;
    // On this path err holds the reason instead of the program's own error output, and out stays
    // empty.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        r.err = QStringLiteral("timed out or did not start: ") + p.errorString();
        return r;
    }
    // A crash has no meaningful exit code and is reported as -1.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Bytes are written unchanged, without line-end translation. The file is closed on return, so the
// caller can read it at once.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& text) {
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text);
    return path;
}

} // namespace cwtest
