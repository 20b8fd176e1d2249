#pragma once

// Fresh databases for tests, on either engine.
//
//   class MyTest : public countwell::testing::EngineTest {};
//   TEST_P(MyTest, Something) { auto rs = connection().query(...); ... }
//   INSTANTIATE_TEST_SUITE_P(Engines, MyTest, countwell::testing::allEngines(),
//                            countwell::testing::engineName);
//
// Every test gets a database of its own. SQLite: a file in a temporary folder.
// PostgreSQL: a new database on the server COUNTWELL_TEST_PG names (a libpq connection
// string, as scripts/with-postgres exports it), dropped when the test ends; without the
// variable the PostgreSQL case is skipped. By default the database holds the kit's
// schema and the demo data (the facts to rely on are listed in db/Kit.h); override
// content() for an empty database or the bare schema. A fixture with a SetUp of its own
// calls EngineTest::SetUp() first and returns at once when IsSkipped() or
// HasFatalFailure(): there is no database then.
//
// connection() and info() are the owner's: tests arrange and read back through them.
// openAnother() is the workstation's connection, the one to hand the component. On the
// second PostgreSQL pass of scripts/test (COUNTWELL_TEST_AS_LOGIN set) it logs in as the
// workstation login scripts/with-postgres makes, with its password, over verified TLS,
// after the kit's grant has given the login's role a workstation's rights (and no more)
// on the new database; otherwise it is another connection like the owner's.
//
// Link cw_testdb.

#include "platform/db/Connection.h"
#include "platform/db/ConnectionInfo.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace countwell::testing {

enum class Content { Empty, Schema, Demo };

class TestDatabase {
public:
    // Whether the engine can be tested here (PostgreSQL: COUNTWELL_TEST_PG is set).
    static bool available(platform::db::Engine engine);

    // Makes the database and opens a connection to it; platform::Error on failure.
    static std::unique_ptr<TestDatabase> create(platform::db::Engine engine, Content content);
    ~TestDatabase();

    platform::db::Engine engine() const { return m_info.engine; }
    platform::db::Connection& connection() { return *m_connection; }
    // Where the database is: the SQLite file, or the PostgreSQL connection string.
    const platform::db::ConnectionInfo& info() const { return m_info; }
    // A workstation's connection to the same database (see above); two workstations
    // open one each.
    std::unique_ptr<platform::db::Connection> openAnother() const;
    // Where openAnother() goes, with the password it gives (empty when none).
    const platform::db::ConnectionInfo& workstationInfo() const { return m_workstation; }
    // PostgreSQL, on either pass: the workstation login of scripts/with-postgres at this
    // database, with its password (see workstationLogin()).
    platform::db::ConnectionInfo loginInfo() const;

    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

private:
    TestDatabase() = default;

    platform::db::ConnectionInfo m_info;
    platform::db::ConnectionInfo m_workstation;
    std::optional<QTemporaryDir> m_folder;              // SQLite
    std::unique_ptr<platform::db::Connection> m_server; // PostgreSQL: where it was made
    QString m_name;                                     // PostgreSQL: its name
    std::unique_ptr<platform::db::Connection> m_connection;
};

// A test run once per engine; the parameter is the engine.
class EngineTest : public ::testing::TestWithParam<platform::db::Engine> {
protected:
    void SetUp() override;
    void TearDown() override;

    // What the database holds when the test starts.
    virtual Content content() const { return Content::Demo; }

    platform::db::Engine engine() const { return GetParam(); }
    platform::db::Connection& connection() { return m_database->connection(); }
    TestDatabase& database() { return *m_database; }

private:
    std::unique_ptr<TestDatabase> m_database;
};

// SQLite and PostgreSQL, for INSTANTIATE_TEST_SUITE_P.
::testing::internal::ParamGenerator<platform::db::Engine> allEngines();

// "SQLite", "PostgreSQL": names the test cases.
std::string engineName(const ::testing::TestParamInfo<platform::db::Engine>& info);

// COUNTWELL_TEST_PG, or empty.
QString postgresTestServer();

// The workstation login scripts/with-postgres makes: its connection string
// (COUNTWELL_TEST_PG_LOGIN, for dbname=postgres), password, and the role to grant to.
// Empty when the server has none.
struct WorkstationLogin {
    QString conninfo;
    QString password;
    QString grantee;
    bool available() const { return !conninfo.isEmpty() && !grantee.isEmpty(); }
    // The login's connection string pointed at another database of the server.
    QString forDatabase(const QString& name) const;
};
WorkstationLogin workstationLogin();

// Whether this is the pass that runs the component as the workstation login.
bool asWorkstationLogin();

} // namespace countwell::testing

namespace platform::db {
// Lets failure messages show the engine by name.
void PrintTo(Engine engine, std::ostream* os);
} // namespace platform::db
