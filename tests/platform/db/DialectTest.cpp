/*
 * Pins the exact SQL text that engine-neutral statements turn into, by plain string comparison and
 * with no connection opened. One table of cases sends templates through the dialect of a chosen
 * engine; direct checks cover procedure calls, the server date and the start of a write
 * transaction. A second table covers the rewriting of ? markers into PostgreSQL's $1, $2 form.
 * Dialect output still carries plain ? markers, so the two rewrites are tested apart from each
 * other.
 */
#include "platform/db/Dialect.h"
#include "platform/db/PostgresBackend.h"

#include <gtest/gtest.h>

namespace platform::db {
namespace {

TEST(Dialect, ExpandsPlaceholdersPerEngine) {
    struct Case {
        Engine engine;
        const char* neutral;
        const char* expanded;
    };
    // Spaces count in the expected text: where {forupdate} or {escape} expands to nothing, the
    // blank before it stays, as in "ItemID = ? " for SQLite. An empty {name()} is no placeholder
    // and comes back as written.
    const Case cases[] = {
        {Engine::SQLite, "SELECT * FROM {Inventory.tbInvMaster} WHERE ItemName {like} ?",
         "SELECT * FROM tbInvMaster WHERE ItemName LIKE ?"},
        {Engine::PostgreSQL, "SELECT * FROM {Inventory.tbInvMaster} WHERE ItemName {like} ?",
         "SELECT * FROM inventory.tbinvmaster WHERE ItemName ILIKE ?"},
        {Engine::SQLServer, "SELECT * FROM {Inventory.tbInvMaster} WHERE ItemName {like} ?",
         "SELECT * FROM Inventory.dbo.tbInvMaster WHERE ItemName LIKE ?"},
        {Engine::SQLite, "SELECT {now}", "SELECT strftime('%Y-%m-%d %H:%M:%S','now','localtime')"},
        {Engine::PostgreSQL, "SELECT {now}", "SELECT LOCALTIMESTAMP(0)"},
        {Engine::SQLServer, "SELECT {now}", "SELECT GetDate()"},
        {Engine::SQLite, "SELECT OnHand FROM {Inventory.tbInvent} WHERE ItemID = ? {forupdate}",
         "SELECT OnHand FROM tbInvent WHERE ItemID = ? "},
        {Engine::PostgreSQL, "SELECT OnHand FROM {Inventory.tbInvent} WHERE ItemID = ? {forupdate}",
         "SELECT OnHand FROM inventory.tbinvent WHERE ItemID = ? FOR UPDATE"},
        // Literals, quoted names and unknown braces are left alone.
        {Engine::PostgreSQL, "SELECT '{now}', \"{Inventory.x}\", {unknown} FROM {Inventory.t}",
         "SELECT '{now}', \"{Inventory.x}\", {unknown} FROM inventory.t"},
        {Engine::SQLite, "SELECT 'it''s {now}' || {now}",
         "SELECT 'it''s {now}' || strftime('%Y-%m-%d %H:%M:%S','now','localtime')"},
        {Engine::SQLite, "WHERE {name(M.Barcode)} = {name(?)} AND x {like} ? {escape}",
         "WHERE rtrim(M.Barcode) COLLATE NOCASE = rtrim(?) COLLATE NOCASE AND x LIKE ? "},
        {Engine::PostgreSQL, "WHERE {name(M.Barcode)} = {name(?)} AND x {like} ? {escape}",
         "WHERE upper(rtrim(M.Barcode)) = upper(rtrim(?)) AND x ILIKE ? ESCAPE ''"},
        {Engine::SQLServer, "WHERE {name(M.Barcode)} = {name(?)} AND x {like} ? {escape}",
         "WHERE M.Barcode = ? AND x LIKE ? "},
        {Engine::PostgreSQL, "SELECT {name()}, '{name(x)}'", "SELECT {name()}, '{name(x)}'"},
    };
    for (const Case& c : cases) {
        const auto dialect = Dialect::forEngine(c.engine);
        // The same template serves several engines, so on a failure the expected text, not the
        // streamed template, tells which engine's case broke.
        EXPECT_EQ(dialect->expand(QString::fromUtf8(c.neutral)), QString::fromUtf8(c.expanded))
            << c.neutral;
    }
}

TEST(Dialect, ProcedureCallsAndServerDate) {
    const auto sqlite = Dialect::forEngine(Engine::SQLite);
    const auto pg = Dialect::forEngine(Engine::PostgreSQL);
    const auto mssql = Dialect::forEngine(Engine::SQLServer);

    EXPECT_EQ(pg->procedureCall("Inventory", "sp_Inv_UserLocation", 1),
              "SELECT * FROM inventory.sp_inv_userlocation(?)");
    EXPECT_EQ(pg->procedureCall("Inventory", "sp_Inv_SaveUserLog", 3),
              "SELECT * FROM inventory.sp_inv_saveuserlog(?, ?, ?)");
    // With no arguments PostgreSQL still needs the parentheses, since the procedure is called as a
    // function in FROM.
    EXPECT_EQ(pg->procedureCall("Inventory", "sp_X", 0), "SELECT * FROM inventory.sp_x()");
    // SQL Server takes its arguments bare after the name and keeps the name's case, where
    // PostgreSQL gets it in lower case.
    EXPECT_EQ(mssql->procedureCall("Inventory", "sp_Inv_SaveUserLog", 2),
              "EXEC Inventory.dbo.sp_Inv_SaveUserLog ?, ?");
    // An empty string is how the SQLite dialect reports that it has no procedure call to offer.
    EXPECT_TRUE(sqlite->procedureCall("Inventory", "sp_Inv_UserLocation", 1).isEmpty());

    EXPECT_EQ(mssql->serverDateStatement(), "Select GetDate() As CurDate");
    EXPECT_EQ(pg->serverDateStatement(), "SELECT LOCALTIMESTAMP(0) AS CurDate");
    // IMMEDIATE takes SQLite's write lock at the start of the transaction instead of at its first
    // write.
    EXPECT_EQ(sqlite->beginWriteTransaction(), "BEGIN IMMEDIATE");
}

TEST(PostgresMarkers, NumbersOnlyRealMarkers) {
    struct Case {
        const char* in;
        const char* out;
    };
    // A ? inside a literal, a quoted name, a comment or a dollar-quoted body is text and uses up
    // no number. In the second case three are skipped before the newline ends the comment, so the
    // last marker becomes $2. The doubled quote in 'it''s ?' does not end the literal.
    const Case cases[] = {
        {"SELECT * FROM t WHERE a = ? AND b = ?", "SELECT * FROM t WHERE a = $1 AND b = $2"},
        {"SELECT '?', \"a?\", ? -- why?\n, ?", "SELECT '?', \"a?\", $1 -- why?\n, $2"},
        {"SELECT 'it''s ?', ? /* ? */", "SELECT 'it''s ?', $1 /* ? */"},
        {"SELECT $$ ? $$, $body$ ? $body$, ?", "SELECT $$ ? $$, $body$ ? $body$, $1"},
        {"SELECT 1", "SELECT 1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PostgresBackend::numberedMarkers(QString::fromUtf8(c.in)),
                  QString::fromUtf8(c.out))
            << c.in;
}

} // namespace
} // namespace platform::db
