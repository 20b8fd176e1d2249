// Where a report reads from (locations and logons) and with what values (parameters).

#include "ReportTestSupport.h"

#include "platform/db/Connection.h"
#include "platform/reportengine/Application.h"
#include "platform/reportengine/LogOn.h"
#include "platform/reportengine/RenderJob.h"
#include "platform/reportengine/ReportErrors.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::report;

namespace {

QString firstName(Report& r) {
    auto job = r.render();
    job->runToEnd();
    EXPECT_FALSE(job->content().rows.isEmpty());
    return job->content().rows.isEmpty() ? QString() : job->content().rows.first().at(2).toText();
}

template <class F> Error errorOf(F f) {
    try {
        f();
    } catch (const Error& e) {
        return e;
    }
    ADD_FAILURE() << "no error";
    return Error(0, {}, {});
}

// A report of our own on a test table, for the cases the fixture does not show.
std::shared_ptr<Report>
openSmall(const QTemporaryDir& dir, const QByteArray& source, const QByteArray& params,
          const QByteArray& columns,
          const QByteArray& tables = R"([{"alias": "t", "location": "ANY.dbo.tbCount"}])") {
    const QByteArray text = R"({"countwellReport": 1, "title": "Small", "database": {"tables": )" +
                            tables + R"(}, "parameters": )" + params + R"(, "source": ")" + source +
                            R"(", "columns": )" + columns + "}";
    return Application().OpenReport(cwtest::writeFile(dir, QStringLiteral("small.rpt"), text), 1);
}

} // namespace

// The logon's server decides which file is read, whatever the location said before.
TEST(LogOn, TableReadsFromTheLoggedOnDatabase) {
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.db")),
                  b = dir.filePath(QStringLiteral("b.db"));
    cwtest::makeCountDatabase(a, 5, 5, QStringLiteral("A: "));
    cwtest::makeCountDatabase(b, 5, 5, QStringLiteral("B: "));

    auto report = cwtest::openCounts(b);
    EXPECT_EQ(report->Database().Tables().front().Location(),
              QStringLiteral("INVENTORY.dbo.tbCount"));
    EXPECT_TRUE(firstName(*report).startsWith(QStringLiteral("B: ")));

    // A new logon makes a new rendering on the other file.
    report->Database().Tables().front().SetLogOnInfo(a, QStringLiteral("INVENTORY"), {}, {});
    EXPECT_TRUE(firstName(*report).startsWith(QStringLiteral("A: ")));
    EXPECT_EQ(report->connectionCount(), 2);
}

TEST(LogOn, TablesWithOneLogOnShareOneConnection) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("c.db"));
    cwtest::makeCountDatabase(file, 6);
    auto report = openSmall(
        dir,
        "SELECT a.ItemCode, b.ItemName FROM {a} a JOIN {b} b ON b.ItemCode = a.ItemCode "
        "ORDER BY a.ItemCode",
        "[]", R"([{"field": "ItemCode"}, {"field": "ItemName"}])",
        R"([{"alias": "a", "location": "X.dbo.tbCount"}, {"alias": "b", "location": "Y.dbo.tbCount"}])");
    for (DatabaseTable& t : report->Database().Tables())
        t.SetLogOnInfo(file, QStringLiteral("INVENTORY"), QStringLiteral("clerk"),
                       QStringLiteral("pw"));
    auto job = report->render();
    job->runToEnd();
    EXPECT_EQ(job->content().rows.size(), 15) << "six at MAIN, three at WARD, codes shared";
    EXPECT_EQ(report->connectionCount(), 1);

    // Tables read together must log on alike.
    report->Database().Tables().back().SetLogOnInfo(file, QStringLiteral("INVENTORY"),
                                                    QStringLiteral("other"), {});
    EXPECT_EQ(errorOf([&] { report->render()->runToEnd(); }).number(), errors::NoLogOn);
}

TEST(LogOn, LocationsAndLogOnsThatCannotWork) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("d.db"));
    cwtest::makeCountDatabase(file, 3);

    auto report = cwtest::openCounts(file);
    DatabaseTable& table = report->Database().Tables().front();

    // A bare table name takes the logon's database.
    table.setLocation(QStringLiteral("tbCount"));
    EXPECT_NO_THROW(report->render()->runToEnd());

    table.setLocation(QStringLiteral("INVENTORY.dbo.tb Count"));
    EXPECT_EQ(errorOf([&] { report->render()->runToEnd(); }).number(), errors::InvalidLocation);

    table.setLocation(QStringLiteral("INVENTORY.dbo.tbNothing"));
    const Error missing = errorOf([&] { report->render()->runToEnd(); });
    EXPECT_EQ(missing.number(), errors::DataError);
    EXPECT_TRUE(missing.description().contains(QStringLiteral("tbNothing")))
        << missing.description().toStdString();

    auto noLogOn = Application().OpenReport(cwtest::fixture(QStringLiteral("counts.rpt")), 1);
    noLogOn->ParameterFields().at(0).AddCurrentValue(QStringLiteral("MAIN"));
    EXPECT_EQ(errorOf([&] { noLogOn->render()->runToEnd(); }).number(), errors::NoLogOn);
}

// The password reaches the database client and no error text.
TEST(LogOn, FailedLogOnsNeverShowThePassword) {
    const QString password = QStringLiteral("Pw-7319-secret");
    const QString servers[] = {
        QStringLiteral("/nonexistent/folder/stock.db"),
        QStringLiteral("host=/nonexistent/socket dbname=stock connect_timeout=2"),
        QStringLiteral("host=/nonexistent/socket dbname=stock password=Pw-7319-secret"),
        QStringLiteral("postgresql://clerk:Pw-7319-secret@/stock?host=/nonexistent/socket"),
    };
    for (const QString& server : servers) {
        auto report = Application().OpenReport(cwtest::fixture(QStringLiteral("counts.rpt")), 1);
        report->ParameterFields().at(0).AddCurrentValue(QStringLiteral("MAIN"));
        report->Database().Tables().front().SetLogOnInfo(server, QStringLiteral("INVENTORY"),
                                                         QStringLiteral("clerk"), password);
        const Error e = errorOf([&] { report->render()->runToEnd(); });
        EXPECT_EQ(e.number(), errors::NoLogOn) << server.toStdString();
        EXPECT_FALSE(e.description().contains(password)) << e.description().toStdString();
        EXPECT_FALSE(QString::fromUtf8(e.what()).contains(password));
    }
}

TEST(LogOn, ServerNamesChooseTheEngine) {
    const struct {
        const char* server;
        const char* user;
        db::Engine engine;
        const char* target;
        const char* password;
    } cases[] = {
        {"/data/stock.db", "clerk", db::Engine::SQLite, "/data/stock.db", ""},
        {"C:\\Countwell\\stock.db", "", db::Engine::SQLite, "C:\\Countwell\\stock.db", ""},
        {"host=db1 dbname=stock", "clerk", db::Engine::PostgreSQL,
         "host=db1 dbname=stock user=clerk", "pw"},
        {"host=db1 dbname=stock", "", db::Engine::PostgreSQL, "host=db1 dbname=stock", "pw"},
        {"host=db1", "o'brien x", db::Engine::PostgreSQL, "host=db1 user='o\\'brien x'", "pw"},
        {"postgresql://db1:5433/stock?sslmode=disable", "clerk", db::Engine::PostgreSQL,
         "host=db1 port=5433 dbname=stock user=clerk sslmode=disable", "pw"},
        {"postgres://ann:urlpw@db1/stock", "", db::Engine::PostgreSQL,
         "host=db1 dbname=stock user=ann", "pw"},
    };
    for (const auto& c : cases) {
        const db::ConnectionInfo info =
            connectionInfoFor({QString::fromUtf8(c.server), QStringLiteral("INVENTORY"),
                               QString::fromUtf8(c.user), QStringLiteral("pw")});
        EXPECT_EQ(info.engine, c.engine) << c.server;
        EXPECT_EQ(info.target, QString::fromUtf8(c.target)) << c.server;
        EXPECT_EQ(info.password, QString::fromUtf8(c.password)) << c.server;
    }
}

TEST(Parameters, CurrentValuesDefaultsAndMissingValues) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("p.db"));
    cwtest::makeCountDatabase(file, 9, 3);
    auto report = cwtest::openCounts(file);
    ParameterField& doc = report->ParameterFields().at(1);

    // The document number's default (empty) lets every row of the location through.
    auto job = report->render();
    job->runToEnd();
    EXPECT_EQ(job->content().rows.size(), 9);
    EXPECT_EQ(job->content().titleLines.size(), 2)
        << "the document line hides while the number is empty";

    doc.AddCurrentValue(QStringLiteral("DOC-1"));
    job = report->render();
    job->runToEnd();
    EXPECT_EQ(job->content().rows.size(), 3);
    ASSERT_EQ(job->content().titleLines.size(), 3);
    EXPECT_EQ(job->content().titleLines.at(2).text, QStringLiteral("Document No.: DOC-1"));
    EXPECT_EQ(job->content().titleLines.at(1).text, QStringLiteral("Location: MAIN"));

    // No current value and no default: an error, never a prompt.
    auto fresh = Application().OpenReport(cwtest::fixture(QStringLiteral("counts.rpt")), 1);
    fresh->Database().Tables().front().SetLogOnInfo(file, QStringLiteral("INVENTORY"), {}, {});
    const Error e = errorOf([&] { fresh->render()->runToEnd(); });
    EXPECT_EQ(e.number(), errors::MissingParameterValue);
    EXPECT_TRUE(e.description().contains(QStringLiteral("{?Location}")));
    EXPECT_TRUE(e.description().contains(QStringLiteral("issing parameter value")));
}

// Values are bound as they are: blanks kept, quotes harmless, types checked.
TEST(Parameters, ValuesAreBoundUnchanged) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("v.db"));
    cwtest::makeCountDatabase(file, 4);
    auto report = openSmall(
        dir,
        "SELECT {?Code} AS Code, length({?Code}) AS Len, {?Qty} * 2 AS Twice FROM {t} "
        "WHERE LocCode = {?Code} OR {?Code} <> 'MAIN' LIMIT 1",
        R"([{"name": "Code"}, {"name": "Qty", "type": "integer", "default": 1}])",
        R"([{"field": "Code"}, {"field": "Len", "type": "integer"}, {"field": "Twice", "type": "integer"}])");
    report->Database().Tables().front().SetLogOnInfo(file, QStringLiteral("INVENTORY"), {}, {});
    ParameterField& code = report->ParameterFields().at(0);
    ParameterField& qty = report->ParameterFields().at(1);

    const struct {
        QString value;
        int length;
    } cases[] = {{QStringLiteral("MAIN"), 4},
                 {QStringLiteral("MAIN "), 5},
                 {QStringLiteral("x' OR '1'='1"), 12}};
    for (const auto& c : cases) {
        code.AddCurrentValue(c.value);
        auto job = report->render();
        job->runToEnd();
        ASSERT_EQ(job->content().rows.size(), 1);
        EXPECT_EQ(job->content().rows.at(0).at(0), Value(c.value));
        EXPECT_EQ(job->content().rows.at(0).at(1), Value(int64_t(c.length)));
        EXPECT_EQ(job->content().rows.at(0).at(2), Value(int64_t(2)));
    }

    qty.AddCurrentValue(QStringLiteral("21"));
    auto job = report->render();
    job->runToEnd();
    EXPECT_EQ(job->content().rows.at(0).at(2), Value(int64_t(42)));
    const Error e = errorOf([&] { qty.AddCurrentValue(QStringLiteral("twelve")); });
    EXPECT_EQ(e.number(), errors::TypeMismatch);
    EXPECT_TRUE(e.description().contains(QStringLiteral("{?Qty}")));
}

// PostgreSQL where a server is given (COUNTWELL_TEST_PG: a libpq conninfo).
TEST(LogOn, PostgresTableQualifiedByTheLocationsDatabase) {
    const QString conninfo = qEnvironmentVariable("COUNTWELL_TEST_PG");
    if (conninfo.isEmpty()) GTEST_SKIP() << "COUNTWELL_TEST_PG is not set";
    auto c = db::Connection::open(db::ConnectionInfo::postgres(conninfo));
    c->executeScript(QStringLiteral(
        "DROP SCHEMA IF EXISTS rptengine_a CASCADE; DROP SCHEMA IF EXISTS rptengine_b CASCADE;"
        "CREATE SCHEMA rptengine_a; CREATE SCHEMA rptengine_b;"
        "CREATE TABLE rptengine_a.tbcount (itemcode text, itemname text, loccode text);"
        "CREATE TABLE rptengine_b.tbcount (itemcode text, itemname text, loccode text);"
        "INSERT INTO rptengine_a.tbcount VALUES ('P1', 'from a', 'MAIN');"
        "INSERT INTO rptengine_b.tbcount VALUES ('P1', 'from b', 'MAIN'), ('P2', 'from b too', "
        "'MAIN ');"));
    QTemporaryDir dir;
    auto report = openSmall(
        dir, "SELECT ItemCode, ItemName FROM {t} WHERE LocCode = {?Loc} ORDER BY ItemCode",
        R"([{"name": "Loc"}])", R"([{"field": "ItemCode"}, {"field": "ItemName"}])",
        R"([{"alias": "t", "location": "RPTENGINE_A.dbo.tbCount"}])");
    DatabaseTable& t = report->Database().Tables().front();
    t.setLocation(QStringLiteral("RPTENGINE_B.dbo.tbCount"));
    t.SetLogOnInfo(conninfo, QStringLiteral("RPTENGINE_B"), {}, {});
    report->ParameterFields().at(0).AddCurrentValue(QStringLiteral("MAIN "));
    auto job = report->render();
    job->runToEnd();
    ASSERT_EQ(job->content().rows.size(), 1);
    EXPECT_EQ(job->content().rows.at(0).at(1), Value(QStringLiteral("from b too")));
    c->executeScript(
        QStringLiteral("DROP SCHEMA rptengine_a CASCADE; DROP SCHEMA rptengine_b CASCADE;"));
}

// The fixture report end to end on PostgreSQL: its own types for dates and money.
TEST(LogOn, PostgresRendersTheFixtureReport) {
    const QString conninfo = qEnvironmentVariable("COUNTWELL_TEST_PG");
    if (conninfo.isEmpty()) GTEST_SKIP() << "COUNTWELL_TEST_PG is not set";
    auto c = db::Connection::open(db::ConnectionInfo::postgres(conninfo));
    c->executeScript(QStringLiteral(
        "DROP SCHEMA IF EXISTS rptengine_c CASCADE; CREATE SCHEMA rptengine_c;"
        "CREATE TABLE rptengine_c.tbcount (countdate timestamp(0), itemcode text, itemname text, "
        "before integer,"
        " after integer, unitcost numeric(19,4), remarks text, loccode text, docnumber text);"));
    for (int i = 0; i < 7; ++i) {
        const cwtest::CountRow r = cwtest::countRow(i, 3);
        c->execute(
            QStringLiteral("INSERT INTO {RPTENGINE_C.tbCount} VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {r.date, r.code, r.name, r.before, r.after, r.cost, r.remarks, r.location, r.document});
    }
    auto report = Application().OpenReport(cwtest::fixture(QStringLiteral("counts.rpt")), 1);
    DatabaseTable& t = report->Database().Tables().front();
    t.setLocation(QStringLiteral("RPTENGINE_C.dbo.tbCount"));
    t.SetLogOnInfo(conninfo, QStringLiteral("RPTENGINE_C"), {}, {});
    report->ParameterFields().at(0).AddCurrentValue(QStringLiteral("MAIN"));
    auto job = report->render();
    job->runToEnd();
    ASSERT_EQ(job->content().rows.size(), 7);
    const cwtest::CountRow first = cwtest::countRow(0, 3);
    EXPECT_NEAR(job->content().rows.at(0).at(0).toDate().days(), first.date.days(), 1e-6);
    EXPECT_EQ(job->content().rows.at(0).at(6), Value(Currency::fromScaled(-25000)));
    EXPECT_EQ(job->groups().size(), 3);
    EXPECT_EQ(job->content().bands.last().sums.at(6), Value(Currency::fromScaled(-67500)));
    c->executeScript(QStringLiteral("DROP SCHEMA rptengine_c CASCADE;"));
}
