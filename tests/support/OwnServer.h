#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace countwell::testing {

// A PostgreSQL server of the test's own, for what the shared throwaway server must not
// suffer (a restart, a stop, a failover). Started on a free port in a temporary folder;
// stopped and removed at the end.
class OwnServer {
public:
    OwnServer();
    ~OwnServer();
    // A read-only standby of `primary`, made from a base backup of it (pg_basebackup -R)
    // and following it; null when it could not start (then `failure` says why).
    static std::unique_ptr<OwnServer> standbyOf(const OwnServer& primary, QString* failure);

    // Empty when the server could not start (then `failure` says why).
    const QString& conninfo() const { return m_conninfo; }
    const QString& failure() const { return m_failure; }
    int port() const { return m_port; }

    bool restart();
    bool stop();
    bool start();
    // A standby becomes a primary of its own and takes changes.
    bool promote();

private:
    struct Unstarted {};
    explicit OwnServer(Unstarted) {}
    bool run(const QStringList& args, QString* out = nullptr);
    QTemporaryDir m_dir;
    int m_port = 0;
    QString m_conninfo;
    QString m_failure;
};

} // namespace countwell::testing
