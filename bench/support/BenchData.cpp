/*
 * Supplies the SQLite files the benchmarks run on, together with the item counts and codes they
 * need. Each path comes from the environment or the data folder; a file already there is used as
 * it stands, and a missing one is built or copied under a name carrying the process id, then
 * renamed into place. writableCopy starts from itemsDataSet, so asking for a copy can first set
 * off the whole generation.
 */
#include "bench/support/BenchData.h"

#include "db/Kit.h"
#include "platform/db/Connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

namespace countwell::bench {

namespace {

// Built beside its final name and moved in place when complete, so that an interrupted
// run or a second builder never leaves a half-made file under that name.
void makeDataSet(const QString& file) {
    QDir().mkpath(QFileInfo(file).absolutePath());
    const QString partial =
        file + QStringLiteral(".partial-%1").arg(QCoreApplication::applicationPid());
    QFile::remove(partial);
    {
        // The inner block ends the connection's scope before the file is renamed.
        auto info = platform::db::ConnectionInfo::sqlite(partial);
        info.createIfMissing = true;
        auto connection = platform::db::Connection::open(info);
        std::fprintf(stderr, "making %s (once)\n", qPrintable(file));
        kit::generate(*connection, kit::GeneratorOptions{}, [](const QString& step) {
            std::fprintf(stderr, "  %s\n", qPrintable(step));
        });
    }
    // QFile::rename does not replace an existing file, so the name must be free first.
    QFile::remove(file);
    QFile::rename(partial, file);
}

} // namespace

QString dataFolder() {
    QString folder = qEnvironmentVariable("COUNTWELL_BENCH_DATA");
    if (folder.isEmpty()) folder = QDir::temp().filePath(QStringLiteral("countwell-bench-data"));
    QDir().mkpath(folder);
    return folder;
}

QString itemsDataSet() {
    QString file = qEnvironmentVariable("COUNTWELL_BENCH_ITEMS");
    if (file.isEmpty()) file = QDir(dataFolder()).filePath(QStringLiteral("items-1m.sqlite"));
    if (!QFileInfo::exists(file)) makeDataSet(file);
    return file;
}

QString writableCopy(const QString& purpose) {
    const QString shared = itemsDataSet();
    const QString copy =
        QDir(dataFolder())
            .filePath(QStringLiteral("%1-%2").arg(purpose, QFileInfo(shared).fileName()));
    // A copy kept from an earlier run still holds what that run wrote.
    if (QFileInfo::exists(copy)) return copy;
    std::fprintf(stderr, "copying %s to %s (once)\n", qPrintable(shared), qPrintable(copy));
    const QString partial =
        copy + QStringLiteral(".partial-%1").arg(QCoreApplication::applicationPid());
    QFile::remove(partial);
    if (!QFile::copy(shared, partial) || !QFile::rename(partial, copy)) {
        QFile::remove(partial);
        std::fprintf(stderr, "could not copy %s to %s\n", qPrintable(shared), qPrintable(copy));
        std::exit(1);
    }
    return copy;
}

qint64 itemCount(const QString& file) {
    auto c = platform::db::Connection::open(platform::db::ConnectionInfo::sqlite(file));
    return c->query(QStringLiteral("SELECT count(*) AS n FROM tbInvMaster")).field("n").toDouble();
}

QString itemCode(qint64 n) {
    // 42 gives 0000042; a number over seven digits is not cut, so 12345678 stays whole.
    return QStringLiteral("%1").arg(n, 7, 10, QLatin1Char('0'));
}

} // namespace countwell::bench
