#include "platform/db/Dialects.h"

namespace platform::db {

QString SqliteDialect::qualifiedTable(const QString&, const QString& table) const {
    return table;
}

QString SqliteDialect::serverNowExpression() const {
    // The canonical text form, so that it compares with stored date-times as text.
    return QStringLiteral("strftime('%Y-%m-%d %H:%M:%S','now','localtime')");
}

// Case-insensitive beyond ASCII through the connection's own like (SqliteFunctions).
QString SqliteDialect::likeOperator() const {
    return QStringLiteral("LIKE");
}

// LIKE has no escape character unless a statement names one.
QString SqliteDialect::likeEscape() const {
    return {};
}

// The engine's own functions only, so that the kit's index on this form works in any
// tool that opens the file; NOCASE folds ASCII letters.
QString SqliteDialect::nameKey(const QString& operand) const {
    return QStringLiteral("rtrim(%1) COLLATE NOCASE").arg(operand);
}

// Rows are not locked one by one; the write transaction (BEGIN IMMEDIATE) holds the
// whole database.
QString SqliteDialect::forUpdateSuffix() const {
    return {};
}

QString SqliteDialect::serverDateStatement() const {
    return QStringLiteral("SELECT ") + serverNowExpression() + QStringLiteral(" AS CurDate");
}

QString SqliteDialect::procedureCall(const QString&, const QString&, int) const {
    return {};
}

QString SqliteDialect::beginWriteTransaction() const {
    return QStringLiteral("BEGIN IMMEDIATE");
}

} // namespace platform::db
