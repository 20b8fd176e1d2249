/*
 * Runs a database server of the test's own through an outside command: each operation is one run()
 * with a verb and the temporary folder. The constructor and standbyOf() try ports until a start
 * succeeds, and a non-empty m_conninfo marks that success. When a command fails, run() leaves its
 * error text in m_failure.
 */
#include "tests/support/OwnServer.h"

#include <QProcess>
#include <QRandomGenerator>

namespace countwell::testing {

namespace {

// The range stays below the one of the shared throwaway server.
int somePort() {
    // bounded() excludes its limit, so ports run from 40000 to 54999.
    return 40000 + int(QRandomGenerator::global()->bounded(15000));
}

} // namespace

// A port that another server holds makes the start fail: a few tries find a free one.
OwnServer::OwnServer() {
    for (int attempt = 0; attempt < 5 && m_conninfo.isEmpty(); ++attempt) {
        m_port = somePort();
        start();
    }
}

// The stop runs before m_dir is destroyed, while the server's folder still exists.
OwnServer::~OwnServer() {
    stop();
}

std::unique_ptr<OwnServer> OwnServer::standbyOf(const OwnServer& primary, QString* failure) {
    // The tagged constructor starts nothing, which leaves the folder for the standby command.
    std::unique_ptr<OwnServer> s(new OwnServer(Unstarted{}));
    for (int attempt = 0; attempt < 5 && s->m_conninfo.isEmpty(); ++attempt) {
        s->m_port = somePort();
        QString out;
        if (s->run({QStringLiteral("standby"), s->m_dir.path(), QString::number(s->m_port),
                    QString::number(primary.m_port)},
                   &out))
            s->m_conninfo = out.trimmed();
    }
    if (!s->m_conninfo.isEmpty()) return s;
    if (failure) *failure = s->m_failure;
    return nullptr;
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

bool OwnServer::promote() {
    return run({QStringLiteral("promote"), m_dir.path()});
}

bool OwnServer::run(const QStringList& args, QString* out) {
    QProcess p;
    p.start(QStringLiteral(COUNTWELL_PG_SERVER), args);
    // Waits at most 60 seconds; the exit code means something only after a normal exit.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_failure = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        // A program that could not be started writes no error text.
        if (m_failure.isEmpty()) m_failure = QStringLiteral("pg-server did not finish");
        return false;
    }
    if (out) *out = QString::fromLocal8Bit(p.readAllStandardOutput());
    return true;
}

} // namespace countwell::testing
