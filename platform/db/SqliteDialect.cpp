#include "platform/db/Dialects.h"

namespace platform::db {

QString SqliteDialect::qtDriverName() const {
    return QStringLiteral("QSQLITE");
}

QString SqliteDialect::qualifiedTable(const QString&, const QString& table) const {
    return table;
}

QString SqliteDialect::serverNowExpression() const {
    // The canonical text form, so that it compares with stored date-times as text.
    return QStringLiteral("strftime('%Y-%m-%d %H:%M:%S','now','localtime')");
}

// Already case-insensitive for ASCII letters.
QString SqliteDialect::likeOperator() const {
    return QStringLiteral("LIKE");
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
