#pragma once

#include <QString>
#include <QTemporaryDir>

namespace platform::db::test {

// A PostgreSQL server of the test's own, for what the shared throwaway server must not
// suffer (a restart, a stop). Started on a free port in a temporary folder; stopped and
// removed at the end.
class OwnServer {
public:
    OwnServer();
    ~OwnServer();
    // Empty when the server could not start (then `failure` says why).
    const QString& conninfo() const { return m_conninfo; }
    const QString& failure() const { return m_failure; }

    bool restart();
    bool stop();
    bool start();

private:
    bool run(const QStringList& args, QString* out = nullptr);
    QTemporaryDir m_dir;
    int m_port = 0;
    QString m_conninfo;
    QString m_failure;
};

} // namespace platform::db::test
