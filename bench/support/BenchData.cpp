#include "bench/support/BenchData.h"

#include "db/Kit.h"
#include "platform/db/Connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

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
        auto info = platform::db::ConnectionInfo::sqlite(partial);
        info.createIfMissing = true;
        auto connection = platform::db::Connection::open(info);
        std::fprintf(stderr, "making %s (once)\n", qPrintable(file));
        kit::generate(*connection, kit::GeneratorOptions{}, [](const QString& step) {
            std::fprintf(stderr, "  %s\n", qPrintable(step));
        });
    }
    QFile::remove(file);
    QFile::rename(partial, file);
}

} // namespace

QString itemsDataSet() {
    QString file = qEnvironmentVariable("COUNTWELL_BENCH_ITEMS");
    if (file.isEmpty()) file = QStringLiteral(COUNTWELL_BENCH_DATA_DIR "/items-1m.sqlite");
    if (!QFileInfo::exists(file)) makeDataSet(file);
    return file;
}

} // namespace countwell::bench
