#include "platform/db/Dialects.h"

namespace platform::db {

QString PostgresDialect::qualifiedTable(const QString& database, const QString& table) const {
    return database.toLower() + u'.' + table.toLower();
}

// Local wall-clock time without zone, to the second, like the stored date-times.
QString PostgresDialect::serverNowExpression() const {
    return QStringLiteral("LOCALTIMESTAMP(0)");
}

QString PostgresDialect::likeOperator() const {
    return QStringLiteral("ILIKE");
}

// The default escape is a backslash; an empty one turns escaping off.
QString PostgresDialect::likeEscape() const {
    return QStringLiteral("ESCAPE ''");
}

// The kit has an expression index on this form.
QString PostgresDialect::nameKey(const QString& operand) const {
    return QStringLiteral("upper(rtrim(%1))").arg(operand);
}

QString PostgresDialect::forUpdateSuffix() const {
    return QStringLiteral("FOR UPDATE");
}

QString PostgresDialect::serverDateStatement() const {
    return QStringLiteral("SELECT ") + serverNowExpression() + QStringLiteral(" AS CurDate");
}

// Procedures are set-returning functions in the database's schema.
QString PostgresDialect::procedureCall(const QString& database, const QString& procedure,
                                       int argCount) const {
    QString call = QStringLiteral("SELECT * FROM ") + qualifiedTable(database, procedure) + u'(';
    for (int i = 0; i < argCount; ++i)
        call += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
    return call + u')';
}

// A plain BEGIN serves: rows are locked by SELECT ... FOR UPDATE.
QString PostgresDialect::beginWriteTransaction() const {
    return {};
}

} // namespace platform::db
