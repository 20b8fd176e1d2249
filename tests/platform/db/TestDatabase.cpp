/*
 * Gives a test a database of its own and takes it away again. create opens a SQLite file in a
 * temporary folder, or makes a PostgreSQL database through a server connection that stays open,
 * since the destructor needs it for the drop. EngineTest::SetUp turns a null result into a skip.
 */
#include "TestDatabase.h"

#include <QCoreApplication>

namespace platform::db::test {

std::unique_ptr<TestDatabase> TestDatabase::create(Engine engine) {
    // Plain new, because the constructor is private and out of std::make_unique's reach.
    std::unique_ptr<TestDatabase> db(new TestDatabase);
    db->m_engine = engine;
    if (engine == Engine::SQLite) {
        db->m_info = ConnectionInfo::sqlite(db->m_folder.filePath(QStringLiteral("test.db")));
        db->m_info.createIfMissing = true;
        db->m_connection = Connection::open(db->m_info);
        return db;
    }
    const QString server = qEnvironmentVariable("COUNTWELL_TEST_PG");
    if (server.isEmpty()) return nullptr;
    static int serial = 0;
    // The process id keeps parallel runs apart and the serial keeps tests within one run apart:
    // process 4711 makes cw_test_4711_1, then cw_test_4711_2.
    db->m_name =
        QStringLiteral("cw_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++serial);
    db->m_server = Connection::open(ConnectionInfo::postgres(server));
    db->m_server->execute(QStringLiteral("CREATE DATABASE ") + db->m_name);
    db->m_info = ConnectionInfo::postgres(server + QStringLiteral(" dbname=") + db->m_name);
    db->m_connection = Connection::open(db->m_info);
    db->m_connection->execute(QStringLiteral("CREATE SCHEMA inventory"));
    return db;
}

TestDatabase::~TestDatabase() {
    // Closed first, since PostgreSQL refuses to drop a database in use; FORCE ends sessions still
    // open, such as one from openAnother.
    m_connection.reset();
    if (m_server) {
        // An exception leaving a destructor would end the whole run, so it becomes a test failure.
        try {
            m_server->execute(QStringLiteral("DROP DATABASE ") + m_name +
                              QStringLiteral(" WITH (FORCE)"));
        } catch (const std::exception& e) {
            ADD_FAILURE() << "could not drop " << m_name.toStdString() << ": " << e.what();
        }
    }
}

QString TestDatabase::dateType() const {
    return m_engine == Engine::SQLite ? QStringLiteral("DATETIME")
                                      : QStringLiteral("timestamp(0) without time zone");
}

QString TestDatabase::moneyType() const {
    return m_engine == Engine::SQLite ? QStringLiteral("MONEY") : QStringLiteral("numeric(19,4)");
}

QString TestDatabase::boolType() const {
    return QStringLiteral("BOOLEAN");
}

const char* engineName(Engine e) {
    switch (e) {
    case Engine::SQLite:
        return "SQLite";
    case Engine::PostgreSQL:
        return "PostgreSQL";
    case Engine::SQLServer:
        return "SQLServer";
    }
    return "?";
}

void EngineTest::SetUp() {
    m_db = TestDatabase::create(GetParam());
    if (!m_db) GTEST_SKIP() << "COUNTWELL_TEST_PG is not set";
}

std::string engineParamName(const ::testing::TestParamInfo<Engine>& info) {
    return engineName(info.param);
}

} // namespace platform::db::test
