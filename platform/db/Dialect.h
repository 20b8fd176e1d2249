#pragma once

#include "platform/db/ConnectionInfo.h"

#include <QString>
#include <memory>

namespace platform::db {

// Every engine-specific word lives in a dialect. Statements are written once, in a
// neutral form, and the dialect expands its few placeholders:
//
//   {Inventory.tbInvMaster}  a table of a named database, qualified for the engine
//                            (SQL Server Inventory.dbo.tbInvMaster, PostgreSQL the
//                            schema inventory, SQLite the main file)
//   {now}                    the server's current date-time
//   {like}                   the case-insensitive LIKE operator
//   {escape}                 written after a LIKE pattern: only % and _ have a meaning
//                            in it (PostgreSQL would take a backslash as an escape)
//   {name(x)}                x as names and codes compare: without regard to case or
//                            trailing blanks, as the sites' server compares them; the
//                            kits index the column in the same form
//   {forupdate}              the row-lock suffix of a SELECT (empty where the engine
//                            locks by transaction instead)
//
// Parameters are always positional "?" markers, bound by the connection.
class Dialect {
public:
    virtual ~Dialect() = default;

    static std::unique_ptr<Dialect> forEngine(Engine engine);

    virtual Engine engine() const = 0;

    virtual QString qualifiedTable(const QString& database, const QString& table) const = 0;
    virtual QString serverNowExpression() const = 0;
    virtual QString likeOperator() const = 0;
    virtual QString likeEscape() const = 0;
    // The comparison form of one operand (a column, or "?") of {name(x)}.
    virtual QString nameKey(const QString& operand) const = 0;
    virtual QString forUpdateSuffix() const = 0;

    // The server's clock as one row with the column CurDate; on SQL Server the fixed
    // "Select GetDate() As CurDate".
    virtual QString serverDateStatement() const = 0;

    // Calls a stored procedure with argCount positional arguments and yields its rows.
    // SQLite has none: its connection runs the body kept in the database instead, and
    // this returns an empty text.
    virtual QString procedureCall(const QString& database, const QString& procedure,
                                  int argCount) const = 0;

    // The statement that opens a transaction that holds the write lock from the start
    // (SQLite "BEGIN IMMEDIATE"); empty where the driver's own begin serves.
    virtual QString beginWriteTransaction() const = 0;

    // Expands the placeholders above in a neutral statement.
    QString expand(const QString& statement) const;
};

} // namespace platform::db
