#pragma once

#include "platform/db/Backend.h"

struct sqlite3;

namespace platform::db {

// Runs statements on the engine's own handle, so that the declared type of each column
// is known (date-times and money come back typed) and a lookup costs no more than the
// engine's own step.
class SqliteBackend final : public Backend {
public:
    static std::unique_ptr<Backend> open(const ConnectionInfo& info);
    explicit SqliteBackend(sqlite3* handle); // takes the handle over
    ~SqliteBackend() override;

    std::shared_ptr<Statement> prepare(const QString& sql) override;
    std::shared_ptr<Statement> prepareNamed(const QString& sql, const QStringList& names) override;
    void runScript(const QString& script) override;
    void begin(const QString& sql) override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;
    bool isReadOnly() const override;
    void* nativeHandle() const override { return m_db; }
    QString sourceName() const override { return source(); }
    bool cursorsHoldSnapshot() const override { return true; }

    static QString source() { return QStringLiteral("SQLite"); }

private:
    void runFixed(std::shared_ptr<Statement>& cached, const QString& sql);

    sqlite3* m_db;
    std::shared_ptr<Statement> m_begin, m_commit, m_rollback;
    QString m_beginSql;
};

} // namespace platform::db
