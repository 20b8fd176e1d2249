#pragma once

#include "platform/db/Dialect.h"

namespace platform::db {

// The embedded default: one file is the whole database, so a database name selects
// nothing and tables stay unqualified.
class SqliteDialect final : public Dialect {
public:
    Engine engine() const override { return Engine::SQLite; }
    QString qualifiedTable(const QString& database, const QString& table) const override;
    QString serverNowExpression() const override;
    QString likeOperator() const override;
    QString likeEscape() const override;
    QString nameKey(const QString& operand) const override;
    QString forUpdateSuffix() const override;
    QString serverDateStatement() const override;
    QString procedureCall(const QString& database, const QString& procedure,
                          int argCount) const override;
    QString beginWriteTransaction() const override;
};

// A database name becomes a schema of the same name in lower case; identifiers stay
// unquoted so that the server folds them the same way the kit created them.
class PostgresDialect final : public Dialect {
public:
    Engine engine() const override { return Engine::PostgreSQL; }
    QString qualifiedTable(const QString& database, const QString& table) const override;
    QString serverNowExpression() const override;
    QString likeOperator() const override;
    QString likeEscape() const override;
    QString nameKey(const QString& operand) const override;
    QString forUpdateSuffix() const override;
    QString serverDateStatement() const override;
    QString procedureCall(const QString& database, const QString& procedure,
                          int argCount) const override;
    QString beginWriteTransaction() const override;
};

// The sites' own engine; texts only until a connection for it exists.
class SqlServerDialect final : public Dialect {
public:
    Engine engine() const override { return Engine::SQLServer; }
    QString qualifiedTable(const QString& database, const QString& table) const override;
    QString serverNowExpression() const override;
    QString likeOperator() const override;
    QString likeEscape() const override;
    QString nameKey(const QString& operand) const override;
    QString forUpdateSuffix() const override;
    QString serverDateStatement() const override;
    QString procedureCall(const QString& database, const QString& procedure,
                          int argCount) const override;
    QString beginWriteTransaction() const override;
};

} // namespace platform::db
