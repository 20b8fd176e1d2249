#include "platform/db/Dialects.h"

namespace platform::db {

QString SqlServerDialect::qualifiedTable(const QString& database, const QString& table) const {
    return database + QStringLiteral(".dbo.") + table;
}

QString SqlServerDialect::serverNowExpression() const {
    return QStringLiteral("GetDate()");
}

// Case-insensitive through the database's collation.
QString SqlServerDialect::likeOperator() const {
    return QStringLiteral("LIKE");
}

// No escape by default; brackets keep the meaning the sites' server gives them.
QString SqlServerDialect::likeEscape() const {
    return {};
}

// The database's collation already ignores case and trailing blanks.
QString SqlServerDialect::nameKey(const QString& operand) const {
    return operand;
}

// Row locks are table hints inside FROM (WITH (UPDLOCK)), not a suffix.
QString SqlServerDialect::forUpdateSuffix() const {
    return {};
}

QString SqlServerDialect::serverDateStatement() const {
    return QStringLiteral("Select GetDate() As CurDate");
}

QString SqlServerDialect::procedureCall(const QString& database, const QString& procedure,
                                        int argCount) const {
    QString call = QStringLiteral("EXEC ") + qualifiedTable(database, procedure);
    for (int i = 0; i < argCount; ++i)
        call += i == 0 ? QStringLiteral(" ?") : QStringLiteral(", ?");
    return call;
}

QString SqlServerDialect::beginWriteTransaction() const {
    return {};
}

} // namespace platform::db
