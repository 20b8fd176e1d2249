#pragma once

#include "platform/db/Connection.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace platform::db::test {

// A fresh, empty database of one engine for one test: a file in a temporary folder for
// SQLite; for PostgreSQL a database of its own on the server COUNTWELL_TEST_PG names,
// with the schema `inventory`, dropped at the end.
class TestDatabase {
public:
    // Null when the engine is not available here (PostgreSQL without COUNTWELL_TEST_PG).
    static std::unique_ptr<TestDatabase> create(Engine engine);
    ~TestDatabase();

    Engine engine() const { return m_engine; }
    ConnectionInfo info() const { return m_info; }
    Connection& connection() { return *m_connection; }
    std::unique_ptr<Connection> openAnother() const { return Connection::open(m_info); }

    // Column types as each engine's kit declares them.
    QString dateType() const;
    QString moneyType() const;
    QString boolType() const;

private:
    TestDatabase() = default;
    Engine m_engine = Engine::SQLite;
    ConnectionInfo m_info;
    QTemporaryDir m_folder;
    std::unique_ptr<Connection> m_server; // PostgreSQL: creates and drops the database
    QString m_name;
    std::unique_ptr<Connection> m_connection;
};

const char* engineName(Engine e);

} // namespace platform::db::test

namespace platform::db {
// Names the engine in test output.
inline void PrintTo(Engine e, std::ostream* os) {
    *os << test::engineName(e);
}
} // namespace platform::db

namespace platform::db::test {

// Parameterised over the engines; a case skips when its engine is not available.
class EngineTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override;
    void TearDown() override { m_db.reset(); }

    TestDatabase& db() { return *m_db; }
    Connection& conn() { return m_db->connection(); }
    bool isSqlite() const { return GetParam() == Engine::SQLite; }

private:
    std::unique_ptr<TestDatabase> m_db;
};

std::string engineParamName(const ::testing::TestParamInfo<Engine>& info);

} // namespace platform::db::test
