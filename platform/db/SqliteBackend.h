#pragma once

#include "platform/db/Backend.h"

struct sqlite3;

namespace platform::db {

// Runs statements on the handle of a QSQLITE connection, so that the declared type of
// each column is known (date-times and money come back typed) and a lookup costs no
// more than the engine's own step.
class SqliteBackend final : public Backend {
public:
    explicit SqliteBackend(sqlite3* handle);

    std::shared_ptr<Statement> prepare(const QString& sql) override;
    std::shared_ptr<Statement> prepareNamed(const QString& sql, const QStringList& names) override;
    void runScript(const QString& script) override;
    bool inTransaction() const override;
    QString sourceName() const override { return source(); }
    bool cursorsHoldSnapshot() const override { return true; }

    static QString source() { return QStringLiteral("SQLite"); }

private:
    sqlite3* m_db;
};

} // namespace platform::db
