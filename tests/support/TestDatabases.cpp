/*
 * Makes a database for one test, fills it as asked and removes it again. TestDatabase::create()
 * opens the owner's connection and settles which connection details openAnother() uses: the
 * owner's, or the workstation login's on the pass that asks for it. EngineTest ties this to a
 * test's life, creating in SetUp() and dropping in TearDown(). Which engines and logins can be
 * used is read from environment variables.
 */
#include "tests/support/TestDatabases.h"

#include "db/Kit.h"
#include "platform/value/Error.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <vector>

namespace countwell::testing {

using platform::db::Connection;
using platform::db::ConnectionInfo;
using platform::db::Engine;

namespace {

// The server's connection string pointed at another database of it.
QString withDatabase(const QString& conninfo, const QString& name) {
    // Matches a quoted value with backslash escapes or a bare word. "host=h dbname=postgres
    // port=5432" becomes "host=h port=5432 dbname=" followed by the new name.
    static const QRegularExpression dbname(
        QStringLiteral(R"(\bdbname\s*=\s*('(?:[^'\\]|\\.)*'|\S+))"));
    QString s = conninfo;
    return s.remove(dbname).simplified() + QStringLiteral(" dbname=") + name;
}

// Letters and digits only, so the name needs no quoting in CREATE DATABASE.
QString uniqueDatabaseName() {
    static QAtomicInteger<quint32> counter;
    // The process number keeps parallel test programs apart, the counter keeps databases of one
    // process apart, and the random part helps when a process number comes round again.
    return QStringLiteral("cw_test_%1_%2_%3")
        .arg(QCoreApplication::applicationPid())
        .arg(++counter)
        .arg(QRandomGenerator::global()->generate() % 1000000);
}

// The demo data goes in after the schema, since it needs the tables.
void fill(Connection& c, Content content) {
    if (content == Content::Empty) return;
    kit::createSchema(c);
    if (content == Content::Demo) kit::loadDemoData(c);
}

} // namespace

QString postgresTestServer() {
    return qEnvironmentVariable("COUNTWELL_TEST_PG");
}

WorkstationLogin workstationLogin() {
    return {qEnvironmentVariable("COUNTWELL_TEST_PG_LOGIN"),
            qEnvironmentVariable("COUNTWELL_TEST_PG_LOGIN_PASSWORD"),
            qEnvironmentVariable("COUNTWELL_TEST_PG_GRANTEE")};
}

QString WorkstationLogin::forDatabase(const QString& name) const {
    return withDatabase(conninfo, name);
}

bool asWorkstationLogin() {
    return !qEnvironmentVariableIsEmpty("COUNTWELL_TEST_AS_LOGIN");
}

bool TestDatabase::available(Engine engine) {
    return engine == Engine::SQLite ||
           (engine == Engine::PostgreSQL && !postgresTestServer().isEmpty());
}

std::unique_ptr<TestDatabase> TestDatabase::create(Engine engine, Content content) {
    // The constructor is private, so make_unique cannot be used. If a later step throws, this
    // pointer runs the destructor, which drops a PostgreSQL database already made.
    std::unique_ptr<TestDatabase> db(new TestDatabase);
    if (engine == Engine::PostgreSQL) {
        const QString server = postgresTestServer();
        // Stays open for the life of the object: PostgreSQL cannot drop a database from a
        // connection to that same database.
        db->m_server = Connection::open(ConnectionInfo::postgres(server));
        db->m_name = uniqueDatabaseName();
        db->m_server->executeScript(QStringLiteral("CREATE DATABASE ") + db->m_name);
        db->m_info = ConnectionInfo::postgres(withDatabase(server, db->m_name));
    } else {
        db->m_folder.emplace();
        if (!db->m_folder->isValid())
            throw platform::Error(platform::Error::PathNotFound, QStringLiteral("TestDatabase"),
                                  QStringLiteral("No temporary folder for the test database."));
        db->m_info =
            ConnectionInfo::sqlite(db->m_folder->filePath(QStringLiteral("countwell.sqlite")));
        db->m_info.createIfMissing = true;
    }
    db->m_connection = Connection::open(db->m_info);
    // Only the first opening may create the file. This comes before the copy to m_workstation, so
    // later connections do not ask for creation either.
    db->m_info.createIfMissing = false;
    fill(*db->m_connection, content);
    db->m_workstation = db->m_info;
    if (engine == Engine::PostgreSQL && asWorkstationLogin()) {
        const WorkstationLogin login = workstationLogin();
        // Fails loudly, since falling back to the owner's connection would let the pass succeed
        // without testing the workstation's rights.
        if (!login.available())
            throw platform::Error(platform::Error::DatabaseError, QStringLiteral("TestDatabase"),
                                  QStringLiteral("COUNTWELL_TEST_AS_LOGIN is set, but the "
                                                 "server has no workstation login "
                                                 "(COUNTWELL_TEST_PG_LOGIN, _GRANTEE)."));
        // An empty database has had no schema made in it, so the grant is left out.
        if (content != Content::Empty)
            kit::grantWorkstation(*db->m_connection, login.grantee, /*login=*/false);
        db->m_workstation = db->loginInfo();
    }
    return db;
}

TestDatabase::~TestDatabase() {
    // Closes the owner's connection before the database is dropped or the SQLite folder is deleted
    // with the members. m_server is null for SQLite.
    m_connection.reset();
    if (m_server) {
        try {
            // FORCE: connections a test left open do not keep the database alive.
            m_server->executeScript(
                QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
        } catch (const platform::Error& e) {
            // A destructor must not let the exception out, so the failure is reported to the
            // running test.
            ADD_FAILURE() << "could not drop the test database " << m_name.toStdString() << ": "
                          << e.description().toStdString();
        }
    }
}

ConnectionInfo TestDatabase::loginInfo() const {
    const WorkstationLogin login = workstationLogin();
    return ConnectionInfo::postgres(login.forDatabase(m_name), login.password);
}

std::unique_ptr<Connection> TestDatabase::openAnother() const {
    return Connection::open(m_workstation);
}

void EngineTest::SetUp() {
    // The skip returns from SetUp() with m_database still null; TearDown() runs even so, and
    // resetting a null pointer does nothing.
    if (!TestDatabase::available(GetParam()))
        GTEST_SKIP() << "COUNTWELL_TEST_PG is not set: no PostgreSQL server to test against";
    try {
        m_database = TestDatabase::create(GetParam(), content());
    } catch (const platform::Error& e) {
        FAIL() << "could not make the test database: " << e.description().toStdString();
    }
}

void EngineTest::TearDown() {
    m_database.reset();
}

::testing::internal::ParamGenerator<Engine> allEngines() {
    // PostgreSQL is listed even without a server, so its cases show up as skipped instead of
    // vanishing.
    return ::testing::ValuesIn(std::vector<Engine>{Engine::SQLite, Engine::PostgreSQL});
}

std::string engineName(const ::testing::TestParamInfo<Engine>& info) {
    // GoogleTest accepts only letters, digits and underscores in these names.
    switch (info.param) {
    case Engine::SQLite:
        return "SQLite";
    case Engine::PostgreSQL:
        return "PostgreSQL";
    case Engine::SQLServer:
        return "SQLServer";
    }
    return "Unknown";
}

} // namespace countwell::testing

namespace platform::db {
// Must stand in the namespace of Engine, where GoogleTest finds it by argument-dependent lookup.
// The index 0 is a filler, as engineName() reads only the parameter.
void PrintTo(Engine engine, std::ostream* os) {
    *os << countwell::testing::engineName(::testing::TestParamInfo<Engine>(engine, 0));
}
} // namespace platform::db
