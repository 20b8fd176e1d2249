/*
 * Chooses the dialect object for an engine and turns neutral statement text into that engine's
 * SQL. The scan in expand is common to the engines; the wording of each replacement comes from
 * methods such as likeOperator and qualifiedTable. Text in quotes and braces that match no known
 * form pass through unchanged.
 */
#include "platform/db/Dialect.h"

#include "platform/db/Dialects.h"

namespace platform::db {

namespace {

// Letters and digits are Unicode ones, not just ASCII; an empty text or a leading digit is
// refused.
bool isIdentifier(QStringView s) {
    if (s.isEmpty() || s.front().isDigit()) return false;
    for (QChar c : s)
        if (!(c.isLetterOrNumber() || c == u'_')) return false;
    return true;
}

} // namespace

std::unique_ptr<Dialect> Dialect::forEngine(Engine engine) {
    switch (engine) {
    case Engine::SQLite:
        return std::make_unique<SqliteDialect>();
    case Engine::PostgreSQL:
        return std::make_unique<PostgresDialect>();
    case Engine::SQLServer:
        return std::make_unique<SqlServerDialect>();
    }
    // Reached only by a value outside the enumeration.
    return nullptr;
}

QString Dialect::expand(const QString& statement) const {
    if (!statement.contains(u'{')) return statement;

    QString out;
    out.reserve(statement.size() + 32);
    const qsizetype n = statement.size();
    QChar quote; // inside a literal or a quoted name nothing is a placeholder
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = statement.at(i);
        if (!quote.isNull()) {
            out += c;
            // A doubled quote inside a literal closes it and opens it again at once, so 'it''s
            // {now}' stays literal throughout.
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            out += c;
            continue;
        }
        if (c == u'{') {
            const qsizetype close = statement.indexOf(u'}', i + 1);
            if (close > i) {
                const QStringView name = QStringView(statement).sliced(i + 1, close - i - 1);
                QString replacement;
                // Kept apart from the replacement, because a known placeholder may expand to an
                // empty text and must still vanish.
                bool known = true;
                if (name.compare(u"now", Qt::CaseInsensitive) == 0)
                    replacement = serverNowExpression();
                else if (name.compare(u"like", Qt::CaseInsensitive) == 0)
                    replacement = likeOperator();
                else if (name.compare(u"forupdate", Qt::CaseInsensitive) == 0)
                    replacement = forUpdateSuffix();
                else if (name.compare(u"escape", Qt::CaseInsensitive) == 0)
                    replacement = likeEscape();
                else if (name.startsWith(u"name(", Qt::CaseInsensitive) && name.endsWith(u')') &&
                         name.size() > 6)
                    replacement = nameKey(name.sliced(5, name.size() - 6).trimmed().toString());
                else if (const qsizetype dot = name.indexOf(u'.');
                         dot > 0 && isIdentifier(name.first(dot)) &&
                         isIdentifier(name.sliced(dot + 1)))
                    replacement =
                        qualifiedTable(name.first(dot).toString(), name.sliced(dot + 1).toString());
                else
                    known = false;
                if (known) {
                    out += replacement;
                    i = close;
                    continue;
                }
            }
        }
        // An unmatched brace is copied alone and the scan goes on right behind it, so a
        // placeholder further on is still found.
        out += c;
    }
    return out;
}

} // namespace platform::db
