// TLS to the PostgreSQL server: verify-full with the site's root certificate works and the
// connection string reaches the client as given; a certificate that does not match is
// refused with a message that names the problem, before anything else happens. Against
// the throwaway server of scripts/with-postgres and the certificates it made.

#include "db/Kit.h"
#include "platform/db/Connection.h"
#include "platform/value/Error.h"
#include "tests/support/RunCommand.h"
#include "tests/support/TestDatabases.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using countwell::testing::Content;
using countwell::testing::Outcome;
using countwell::testing::TestDatabase;
using countwell::testing::workstationLogin;
using platform::db::Connection;
using platform::db::ConnectionInfo;
using platform::db::Engine;

// The connection string with one setting given another value.
QString with(QString conninfo, const QString& key, const QString& value) {
    const QRegularExpression setting(QStringLiteral("\\b%1=\\S+").arg(key));
    return conninfo.replace(setting, key + u'=' + value);
}

class ServerTls : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip returns before db is made, and the test bodies are then not run, so they may use
        // db and login without checking them.
        if (!TestDatabase::available(Engine::PostgreSQL) || !workstationLogin().available() ||
            qEnvironmentVariableIsEmpty("COUNTWELL_TEST_PG_TLS"))
            GTEST_SKIP() << "no PostgreSQL server with TLS and a workstation login "
                            "(scripts/with-postgres)";
        db = TestDatabase::create(Engine::PostgreSQL, Content::Demo);
        // The grant goes through the owner's connection and must come before the login is used: in
        // a new schema the login has no rights to the tables.
        countwell::kit::grantWorkstation(db->connection(), workstationLogin().grantee, false);
        login = db->loginInfo();
        // verify-full is what makes the client compare the host name with the certificate; under a
        // weaker mode the host name case below would not be refused for that reason.
        ASSERT_TRUE(login.target.contains("sslmode=verify-full")) << login.target.toStdString();
        ASSERT_FALSE(login.password.isEmpty());
    }
    QString tlsFile(const char* name) const {
        return qEnvironmentVariable("COUNTWELL_TEST_PG_TLS") + u'/' + QLatin1String(name);
    }
    Outcome report(const QString& conninfo, const QString& file) const {
        // The password is handed to runCommand apart from the arguments, so it is not part of the
        // command line.
        return countwell::testing::runCommand(
            QStringLiteral(COUNTWELL_REPORT_PROGRAM),
            {"--postgres", conninfo, "--location", "01", "--export", file}, login.password);
    }
    int logLines() {
        // Read as the owner, since the workstation login may not read the log table.
        return db->connection()
            .query("SELECT count(*) FROM {Inventory.tbInvUserLog}")
            .field(0)
            .toInt32();
    }

    std::unique_ptr<TestDatabase> db;
    ConnectionInfo login;
    QTemporaryDir dir;
};

TEST_F(ServerTls, VerifiedConnectionsWorkWithTheConnectionStringAsGiven) {
    // The certificate names the server by its address and by its host name.
    for (const QString& host : {QStringLiteral("127.0.0.1"), QStringLiteral("localhost")}) {
        SCOPED_TRACE(host.toStdString());
        const ConnectionInfo info =
            ConnectionInfo::postgres(with(login.target, "host", host), login.password);
        auto c = Connection::open(info);
        EXPECT_EQ(c->info().target, info.target);
        // The server is asked about this very session, so the answer does not depend on what the
        // client settings claim.
        EXPECT_TRUE(
            c->query("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()").field(0).toBool());
        EXPECT_TRUE(c->query("SELECT 1 FROM {Inventory.tbInvLocation}").hasAtLeast(1));
    }
    const QString file = dir.filePath("corrections.xls");
    const Outcome r = report(login.target, file);
    EXPECT_EQ(r.exitCode, 0) << r.all().toStdString();
    EXPECT_TRUE(QFileInfo::exists(file));
}

TEST_F(ServerTls, ACertificateThatDoesNotMatchIsRefusedBeforeAnythingElse) {
    struct Case {
        const char* what;
        QString conninfo;
        const char* says;
    };
    const Case cases[] = {
        {"made for another host name",
         with(login.target, "host", "ward3.invalid hostaddr=127.0.0.1"),
         "does not match host name \"ward3.invalid\""},
        {"signed by a root the site does not trust",
         with(login.target, "sslrootcert", tlsFile("other-ca.crt")), "certificate verify failed"},
    };
    const int before = logLines();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString text;
        try {
            Connection::open(ConnectionInfo::postgres(c.conninfo, login.password));
            ADD_FAILURE() << "the connection was opened";
        } catch (const platform::Error& e) {
            text = e.description();
        }
        EXPECT_TRUE(text.contains(c.says)) << text.toStdString();
        // The certificate is checked during the TLS handshake, which comes before the password
        // exchange.
        EXPECT_TRUE(text.contains("no login was attempted")) << text.toStdString();

        const QString file = dir.filePath("refused.xls");
        // A database that cannot be opened ends the commands with 3.
        const Outcome r = report(c.conninfo, file);
        EXPECT_EQ(r.exitCode, 3) << r.all().toStdString();
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(file));

        // grant makes a role that does not exist yet, so a run that got through could leave a
        // trace on the server; the query after the loop looks for it.
        const Outcome g = countwell::testing::runCommand(
            QStringLiteral(COUNTWELL_DB_COMMAND),
            {"grant", "--postgres", c.conninfo, "--role", "cw_never_made"}, login.password);
        EXPECT_EQ(g.exitCode, 3) << g.all().toStdString();
        EXPECT_TRUE(g.err.contains(c.says)) << g.err.toStdString();

        for (const QString& shown : {text, r.all(), g.all()})
            EXPECT_FALSE(shown.contains(login.password)) << shown.toStdString();
    }
    EXPECT_EQ(logLines(), before);
    EXPECT_FALSE(db->connection()
                     .query("SELECT 1 FROM pg_roles WHERE rolname = 'cw_never_made'")
                     .hasAtLeast(1));
}

TEST_F(ServerTls, AWrongPasswordIsRefusedWithoutShowingEither) {
    // The wrong password begins with the right one: for "abc" it is "abc-not". One search for the
    // right one therefore finds either of them in the message.
    const QString wrong = login.password + QStringLiteral("-not");
    QString text;
    try {
        Connection::open(ConnectionInfo::postgres(login.target, wrong));
        ADD_FAILURE() << "the connection was opened";
    } catch (const platform::Error& e) {
        text = e.description();
    }
    // The TLS settings are unchanged here, so the refusal has to come from the login and not from
    // the certificate.
    EXPECT_TRUE(text.contains("password authentication failed")) << text.toStdString();
    EXPECT_FALSE(text.contains(login.password)) << text.toStdString();
}

} // namespace
