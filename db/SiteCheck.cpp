/*
 * Questions a PostgreSQL server over an open connection and turns each finding into a line that is
 * fine or says what to do. checkSite() first reports what needs no schema (version, TLS, standby,
 * pooler) and stops there when schema inventory is absent. Otherwise it works out once whether the
 * login has the owner's rights, then has rights, indexes and timeouts checked. The expected rights
 * and indexes are picked out of grant.sql and indexes.sql by regular expressions, so the way those
 * scripts are written matters to this code.
 */
#include "db/SiteCheck.h"

#include "db/Scripts.h"
#include "platform/db/Connection.h"
#include "platform/value/Error.h"

#include <QRegularExpression>
#include <QSet>

namespace countwell::kit {

namespace {

using platform::db::Connection;

struct Right {
    QString privilege; // SELECT, INSERT, UPDATE, EXECUTE
    QString kind;      // TABLE, FUNCTION
    QString object;    // tbInvent, sp_Inv_SaveUserLog(text, text, text)
    QStringList columns;
};

// The list grant gives, as grant.sql spells it.
std::vector<Right> grantedRights() {
    // Fits entries such as ('UPDATE', 'TABLE tbInvent', 'OnHand') or the same with NULL for the
    // columns. An entry in grant.sql must keep this spelling to be seen here; the pattern skips
    // anything else without an error.
    static const QRegularExpression line(QStringLiteral(
        R"(\('(SELECT|INSERT|UPDATE|EXECUTE)',\s*'(TABLE|FUNCTION) ([^']+)',\s*(?:NULL|'([^']*)')\))"));
    std::vector<Right> rights;
    const QString script = scripts::text(QStringLiteral("postgres/grant.sql"));
    for (auto it = line.globalMatch(script); it.hasNext();) {
        const auto m = it.next();
        Right r{m.captured(1), m.captured(2), m.captured(3), {}};
        // For NULL the fourth capture is empty and no column is added, which rightsLines() takes
        // as a right on the whole table.
        for (const QString& c : m.captured(4).split(u',', Qt::SkipEmptyParts))
            r.columns.append(c.trimmed());
        rights.push_back(r);
    }
    return rights;
}

// The query must give its boolean in the first column; an answer without rows counts as no.
bool yes(Connection& c, const QString& sql, const platform::db::Parameters& params) {
    auto rs = c.query(sql, params);
    return !rs.eof() && rs.field(0).toBool();
}

SiteCheckLine serverLine(Connection& c) {
    auto rs = c.query(QStringLiteral("SELECT current_setting('server_version_num')::int AS n, "
                                     "current_setting('server_version') AS v"));
    const int n = rs.field("n").toInt32();
    const QString where = c.linkFacts().server;
    // The number is the major version times 10000 plus the minor one: 13.4 reports 130004 and
    // passes, 12.9 reports 120009 and does not.
    if (n >= 130000)
        return {true, "server", "PostgreSQL " + rs.field("v").toText() + " at " + where};
    return {false, "server",
            "PostgreSQL " + rs.field("v").toText() + " at " + where +
                " is older than 13, which the system needs: upgrade the server"};
}

SiteCheckLine tlsLine(Connection& c) {
    const auto f = c.linkFacts();
    // PostgreSQL's client library takes a host that begins with "/" as a Unix socket directory and
    // one that begins with "@" as an abstract socket; neither crosses a network.
    const bool local = f.server.startsWith(u'/') || f.server.startsWith(u'@');
    if (!f.encrypted) {
        if (local) return {true, "TLS", "none needed: a local socket"};
        return {false, "TLS",
                "the connection is not encrypted: turn ssl on at the server and give the "
                "workstations sslmode=verify-full sslrootcert=SITE-ROOT.crt"};
    }
    // Encryption alone does not pass. verify-full checks both the certificate's chain and the
    // server's name, verify-ca only the chain, and every other mode falls through to the last
    // line.
    if (f.sslmode == QStringLiteral("verify-full"))
        return {true, "TLS", f.protocol + ", the server's certificate verified for its name"};
    if (f.sslmode == QStringLiteral("verify-ca"))
        return {false, "TLS",
                f.protocol + ", the certificate verified but not for the server's name: use "
                             "sslmode=verify-full"};
    return {false, "TLS",
            f.protocol + " in use, but the server's certificate is not verified: use "
                         "sslmode=verify-full sslrootcert=SITE-ROOT.crt"};
}

std::vector<SiteCheckLine> rightsLines(Connection& c, bool owner) {
    const QString user = c.query(QStringLiteral("SELECT current_user AS u")).field("u").toText();
    // An owner's rights do not come from grant, so comparing them with its list would say nothing
    // about a workstation. The check ends here with a line that is not ok.
    if (owner)
        return {{false, "rights",
                 user + " owns schema inventory and may change all of it: run check with a "
                        "workstation's login"}};
    QStringList missing;
    // Keys are lower case to match the lower() in the catalog query below: UPDATE on
    // tbInvent.OnHand is kept as "update tbinvent.onhand".
    QSet<QString> allowed; // "insert tbinvadjustment", "update tbinvent.onhand"
    for (const Right& r : grantedRights()) {
        const QString object = QStringLiteral("inventory.") + r.object;
        if (r.kind == QStringLiteral("FUNCTION")) {
            // The object carries its argument types, as in sp_Inv_SaveUserLog(text, text, text),
            // because PostgreSQL tells functions of one name apart by them.
            if (!yes(c, QStringLiteral("SELECT has_function_privilege(?, 'EXECUTE')"), {object}))
                missing << "execute " + r.object;
            continue;
        }
        if (r.columns.isEmpty()) {
            allowed.insert((r.privilege + u' ' + r.object).toLower());
            if (!yes(c, QStringLiteral("SELECT has_table_privilege(?, ?)"), {object, r.privilege}))
                missing << r.privilege.toLower() + u' ' + r.object;
        }
        for (const QString& column : r.columns) {
            allowed.insert((r.privilege + u' ' + r.object + u'.' + column).toLower());
            // PostgreSQL folds the table name in this call to lower case like any unquoted
            // identifier, but takes the column name literally, hence toLower() on the column
            // alone.
            if (!yes(c, QStringLiteral("SELECT has_column_privilege(?, ?, ?)"),
                     {object, column.toLower(), r.privilege}))
                missing << r.privilege.toLower() + u' ' + r.object + u'.' + column;
        }
    }
    QStringList beyond;
    // Lists the rights to change data that the login really has, from whatever role they come. The
    // first half finds rights on whole tables; the second finds column rights only where the table
    // right is absent, so that one table right is not repeated for each column. DELETE and
    // TRUNCATE have no column form. If grant gives only "update tbinvent.onhand" but the login may
    // update the whole table, "update tbinvent" comes back, is not in the allowed set and is
    // reported.
    for (auto rs = c.query(QStringLiteral(
             "SELECT lower(p.priv || ' ' || c.relname) AS w FROM pg_class c"
             " CROSS JOIN unnest(ARRAY['INSERT', 'UPDATE', 'DELETE', 'TRUNCATE']) AS p(priv)"
             " WHERE c.relnamespace = 'inventory'::regnamespace AND c.relkind IN ('r', 'p')"
             " AND has_table_privilege(c.oid, p.priv)"
             " UNION ALL SELECT lower(p.priv || ' ' || c.relname || '.' || a.attname) FROM "
             "pg_class c"
             " JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped"
             " CROSS JOIN unnest(ARRAY['INSERT', 'UPDATE']) AS p(priv)"
             " WHERE c.relnamespace = 'inventory'::regnamespace AND c.relkind IN ('r', 'p')"
             " AND NOT has_table_privilege(c.oid, p.priv)"
             " AND has_column_privilege(c.oid, a.attnum, p.priv) ORDER BY 1"));
         !rs.eof(); rs.moveNext())
        if (const QString w = rs.field("w").toText(); !allowed.contains(w)) beyond << w;
    std::vector<SiteCheckLine> lines;
    // A login can lack some rights and hold others too many, so both lines below may appear
    // together; the good line needs both lists empty.
    if (missing.isEmpty() && beyond.isEmpty())
        lines.push_back({true, "rights", user + " holds exactly what grant gives"});
    if (!missing.isEmpty())
        lines.push_back({false, "rights",
                         user + " lacks " + missing.join(QStringLiteral(", ")) +
                             ": run countwell-db grant again as the schema's owner"});
    if (!beyond.isEmpty())
        lines.push_back({false, "rights",
                         user + " may also " + beyond.join(QStringLiteral(", ")) +
                             ", more than grant gives: run countwell-db grant again, and take "
                             "those rights from any role it belongs to"});
    return lines;
}

SiteCheckLine indexesLine(Connection& c) {
    // The second capture runs to the closing bracket before the semicolon, so nested brackets as
    // in upper(rtrim(...)) stay whole. The table must be written with its inventory. prefix to be
    // matched.
    static const QRegularExpression index(QStringLiteral(
        R"(CREATE (?:UNIQUE )?INDEX (?:IF NOT EXISTS )?(\w+)\s+ON inventory\.\w+ \(([^;]*)\);)"));
    QHash<QString, QString> present; // name: definition, both lower case
    for (auto rs = c.query(QStringLiteral("SELECT indexname AS n, indexdef AS d FROM pg_indexes "
                                          "WHERE schemaname = 'inventory'"));
         !rs.eof(); rs.moveNext())
        present.insert(rs.field("n").toText(), rs.field("d").toText().toLower());
    QStringList missing, plain;
    const QString script = scripts::text(QStringLiteral("postgres/indexes.sql"));
    for (auto it = index.globalMatch(script); it.hasNext();) {
        const auto m = it.next();
        // PostgreSQL stores unquoted names in lower case, so the script's name is lowered for the
        // lookup, while the messages keep the kit's spelling.
        const QString name = m.captured(1).toLower();
        // The right name is not enough: where the script indexes upper(rtrim(...)) and the
        // server's definition lacks it, the index counts as plain. Other differences between the
        // two definitions are not looked at.
        if (!present.contains(name))
            missing << m.captured(1);
        else if (m.captured(2).contains(QStringLiteral("upper(rtrim(")) &&
                 !present.value(name).contains(QStringLiteral("upper(rtrim(")))
            plain << m.captured(1);
    }
    if (missing.isEmpty() && plain.isEmpty()) return {true, "indexes", "as the kit makes them"};
    QStringList problems;
    if (!missing.isEmpty()) problems << "missing: " + missing.join(QStringLiteral(", "));
    if (!plain.isEmpty())
        problems << "plain indexes of an older kit, which name and barcode lookups cannot use: " +
                        plain.join(QStringLiteral(", "));
    return {false, "indexes",
            problems.join(QStringLiteral("; ")) +
                ": bring the schema up to date (countwell-db upgrade) as its owner"};
}

std::vector<SiteCheckLine> timeoutLines(Connection& c, bool owner) {
    auto rs = c.query(
        QStringLiteral("SELECT current_setting('idle_in_transaction_session_timeout') AS idle,"
                       " current_setting('statement_timeout') AS statement"));
    const QString idle = rs.field("idle").toText(), statement = rs.field("statement").toText();
    // These are the values in force for this session, so they speak for a workstation only under a
    // workstation's login; an owner gets no line at all.
    if (owner) return {};
    // PostgreSQL shows a switched-off limit as plain "0" and others with their unit, such as
    // "5min", so comparing text is enough. Both limits must be set to pass.
    if (idle != QStringLiteral("0") && statement != QStringLiteral("0"))
        return {{true, "timeouts",
                 "idle in a transaction " + idle + ", a statement " + statement +
                     ": the server lets go of a dead workstation's rows"}};
    return {{false, "timeouts",
             "idle in a transaction " + idle + ", a statement " + statement +
                 " (0: no limit), so a workstation whose link died keeps its rows locked: run "
                 "countwell-db grant again"}};
}

} // namespace

std::vector<SiteCheckLine> checkSite(Connection& c) {
    std::vector<SiteCheckLine> lines{serverLine(c), tlsLine(c)};
    const auto f = c.linkFacts();
    lines.push_back(f.standby ? SiteCheckLine{false, "standby",
                                              "the server is a read-only standby: connect to "
                                              "the primary, or list both with "
                                              "target_session_attrs=read-write"}
                              : SiteCheckLine{true, "standby", "a primary, which takes changes"});
    // For information only: this line is ok with or without a pooler.
    lines.push_back({true, "pooler",
                     f.pooled ? QStringLiteral("one in front of the server: statements go "
                                               "unnamed, settings with each transaction")
                              : QStringLiteral("none seen")});
    // Must come before the rights check, whose cast 'inventory'::regnamespace is an error when the
    // schema does not exist.
    const bool schema =
        c.query(QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = 'inventory'"))
            .hasAtLeast(1);
    if (!schema) {
        lines.push_back({false, "schema",
                         "the database holds no schema inventory: create it (countwell-db "
                         "create) as its owner"});
        return lines;
    }
    // Asks whether the login has the owner role's privileges, not whether it is that role: a
    // member that inherits from the owner, or a superuser, counts as owner too.
    const bool owner = yes(c,
                           QStringLiteral("SELECT pg_has_role(nspowner, 'USAGE') FROM "
                                          "pg_namespace WHERE nspname = ?"),
                           {QStringLiteral("inventory")});
    for (auto& l : rightsLines(c, owner))
        lines.push_back(l);
    lines.push_back(indexesLine(c));
    for (auto& l : timeoutLines(c, owner))
        lines.push_back(l);
    return lines;
}

} // namespace countwell::kit
