#pragma once

#include "platform/db/Backend.h"

struct pg_conn;

namespace platform::db {

// Runs statements on the handle of a QPSQL connection with the values sent apart from
// the text, and reads every value from the server's own text form: numeric stays exact
// and a timestamp without time zone is never shifted by the workstation's zone.
class PostgresBackend final : public Backend {
public:
    explicit PostgresBackend(pg_conn* handle);

    std::shared_ptr<Statement> prepare(const QString& sql) override;
    std::shared_ptr<Statement> prepareNamed(const QString& sql, const QStringList& names) override;
    void runScript(const QString& script) override;
    bool inTransaction() const override;
    QString sourceName() const override { return source(); }
    // A result is read whole by the client library; it pins nothing on the server.
    bool cursorsHoldSnapshot() const override { return false; }

    static QString source() { return QStringLiteral("PostgreSQL"); }

    // "?" markers to "$1", "$2", ...; literals, quoted names and comments are kept.
    static QString numberedMarkers(const QString& sql);

private:
    pg_conn* m_conn;
    quint64 m_prepared = 0;
};

} // namespace platform::db
