#include "OwnServer.h"

#include <QProcess>
#include <QRandomGenerator>

namespace platform::db::test {

// A port that another server holds makes the start fail: a few tries find a free one.
// The range stays below the one of the shared throwaway server.
OwnServer::OwnServer() {
    for (int attempt = 0; attempt < 5 && m_conninfo.isEmpty(); ++attempt) {
        m_port = 40000 + int(QRandomGenerator::global()->bounded(15000));
        start();
    }
}

OwnServer::~OwnServer() {
    stop();
}

bool OwnServer::start() {
    QString out;
    if (!run({QStringLiteral("start"), m_dir.path(), QString::number(m_port)}, &out)) return false;
    m_conninfo = out.trimmed();
    return true;
}

bool OwnServer::restart() {
    return run({QStringLiteral("restart"), m_dir.path()});
}

bool OwnServer::stop() {
    return run({QStringLiteral("stop"), m_dir.path()});
}

bool OwnServer::run(const QStringList& args, QString* out) {
    QProcess p;
    p.start(QStringLiteral(COUNTWELL_PG_SERVER), args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_failure = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        if (m_failure.isEmpty()) m_failure = QStringLiteral("pg-server did not finish");
        return false;
    }
    if (out) *out = QString::fromLocal8Bit(p.readAllStandardOutput());
    return true;
}

} // namespace platform::db::test
