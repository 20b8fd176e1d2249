#include "db/Kit.h"

#include "db/ReferenceData.h"
#include "db/Scripts.h"
#include "db/Work.h"
#include "platform/db/Connection.h"

namespace countwell::kit {

using platform::db::Connection;
using platform::db::Engine;

namespace detail {

void createTables(Connection& c) {
    c.executeScript(scripts::text(scripts::folderOf(c.dialect().engine()) + "/tables.sql"));
}

void createIndexes(Connection& c) {
    c.executeScript(scripts::text(scripts::folderOf(c.dialect().engine()) + "/indexes.sql"));
}

void createProcedures(Connection& c) {
    if (c.dialect().engine() == Engine::PostgreSQL) {
        c.executeScript(scripts::text(QStringLiteral("postgres/procedures.sql")));
        return;
    }
    for (const scripts::Procedure& p : scripts::sqliteProcedures())
        c.execute(
            QStringLiteral("INSERT INTO cw_procedure (name, parameters, body) VALUES (?, ?, ?)"),
            {p.name, p.parameters, p.body});
}

} // namespace detail

void createSchema(Connection& c) {
    Work work(c);
    detail::createTables(c);
    detail::createIndexes(c);
    detail::createProcedures(c);
    work.commit();
}

bool schemaExists(Connection& c) {
    if (c.dialect().engine() == Engine::PostgreSQL)
        return c
            .query(QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = ?"),
                   {QStringLiteral("inventory")})
            .hasAtLeast(1);
    return c
        .query(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND "
                              "name = ? COLLATE NOCASE"),
               {QStringLiteral("tbInvMaster")})
        .hasAtLeast(1);
}

void dropSchema(Connection& c) {
    Work work(c);
    if (c.dialect().engine() == Engine::PostgreSQL) {
        c.executeScript(QStringLiteral("DROP SCHEMA IF EXISTS inventory CASCADE"));
    } else {
        QStringList tables;
        for (auto rs = c.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                              "AND name NOT LIKE 'sqlite%'"));
             !rs.eof(); rs.moveNext())
            tables.append(rs.field(QStringLiteral("name")).toText());
        // Names read from the file itself, quoted as identifiers.
        for (QString name : tables)
            c.executeScript(QStringLiteral("DROP TABLE \"%1\"")
                                .arg(name.replace(u'"', QStringLiteral("\"\""))));
    }
    work.commit();
}

QString defaultDemoUser() {
    return QString::fromLatin1(demo::DefaultUser);
}

} // namespace countwell::kit
