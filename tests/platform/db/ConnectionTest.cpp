/*
 * Checks connections, record sets and transactions, mostly by running the same test on SQLite and
 * on PostgreSQL, so that callers can rely on one behaviour. Statements write table names and
 * engine-specific words in braces, and the connection turns them into the engine's own spelling;
 * where the engines differ in the result, a test branches on isSqlite(). Tests create the tables
 * they need through conn() and check failures by error number. The tests at the end concern SQLite
 * alone and open their databases themselves.
 */
#include "TestDatabase.h"

#include "platform/value/Error.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <ctime>

namespace platform::db::test {
namespace {

// The number of a platform::Error thrown by `statement`, or 0 when none was.
template <class F> int32_t errorNumber(F statement, QString* description = nullptr) {
    // Only platform::Error is caught; an exception of another type passes through and fails the
    // test.
    try {
        statement();
    } catch (const Error& e) {
        if (description) *description = e.description();
        return e.number();
    }
    // Without an error the description keeps its old text, so a test that uses one string for
    // several calls must check the number too.
    return 0;
}

// Adds an item table to the engine fixture; many tests start from it.
class ConnectionTest : public EngineTest {
protected:
    // Rows get the ids 1 to rows and the names "Item 1", "Item 2" and so on; 0 gives an empty
    // table. It can run only once per test, because the table must not exist yet.
    void makeItems(int rows) {
        conn().execute(
            QStringLiteral("CREATE TABLE {Inventory.tbItem} (ItemID INTEGER PRIMARY KEY, "
                           "ItemName VARCHAR(255))"));
        // One transaction for all rows; without the commit at the end they would be undone when t
        // goes out of scope.
        Transaction t(conn());
        for (int i = 1; i <= rows; ++i)
            conn().execute(QStringLiteral("INSERT INTO {Inventory.tbItem} VALUES (?, ?)"),
                           {i, QStringLiteral("Item %1").arg(i)});
        t.commit();
    }
};

TEST_P(ConnectionTest, QueryWithoutRowsIsOpenAtEofAndBof) {
    makeItems(0);
    RecordSet rs = conn().query(QStringLiteral("SELECT ItemID, ItemName FROM {Inventory.tbItem}"));
    EXPECT_TRUE(rs.isOpen());
    EXPECT_TRUE(rs.eof());
    EXPECT_TRUE(rs.bof());
    EXPECT_EQ(rs.recordCount(), 0);
    // The columns are known even when no row came back.
    EXPECT_EQ(rs.fieldCount(), 2);
    // The column exists, but there is no current row to read it from, so the error is not
    // ItemNotFound.
    EXPECT_EQ(errorNumber([&] { rs.field("ItemID"); }), Error::InvalidProcedureCall);
}

TEST_P(ConnectionTest, RowsAreReadInOrderUpToEof) {
    makeItems(3);
    RecordSet rs =
        conn().query(QStringLiteral("SELECT ItemName FROM {Inventory.tbItem} ORDER BY ItemID"));
    EXPECT_FALSE(rs.bof());
    QStringList names;
    for (; !rs.eof(); rs.moveNext())
        names << rs.field("ItemName").toText();
    EXPECT_EQ(names, QStringList({"Item 1", "Item 2", "Item 3"}));
    // The loop ended at eof; a further step is an error and does not quietly stay there.
    EXPECT_EQ(errorNumber([&] { rs.moveNext(); }), Error::InvalidProcedureCall);
    // Rows already read are kept, so the record set can go back after it reached the end.
    rs.moveFirst();
    EXPECT_EQ(rs.field(0).toText(), "Item 1");
    EXPECT_EQ(rs.recordCount(), 3);
}

TEST_P(ConnectionTest, FieldsAreFoundWithoutRegardToCase) {
    RecordSet rs = conn().query(
        QStringLiteral("SELECT 1 AS ItemCode, 2 AS \"Last DDate\", 3 AS \"MaxStocklevel\""));
    // PostgreSQL folds the unquoted name; quoted names keep blanks and case.
    EXPECT_EQ(rs.fieldNames(),
              QStringList({isSqlite() ? "ItemCode" : "itemcode", "Last DDate", "MaxStocklevel"}));
    EXPECT_EQ(rs.field("ITEMCODE").toInt32(), 1);
    EXPECT_EQ(rs.field("last ddate").toInt32(), 2);
    EXPECT_EQ(rs["maxstocklevel"].toInt32(), 3);
    EXPECT_EQ(rs.fieldIndex("Last DDATE"), 1);
    EXPECT_EQ(rs.field(QStringLiteral("LAST DDATE")).toInt32(), 2);
    // Only case is ignored, blanks are not: without its blank the name is unknown. fieldIndex
    // answers -1 where field raises an error.
    EXPECT_EQ(rs.fieldIndex("LastDDate"), -1);
    EXPECT_EQ(errorNumber([&] { rs.field("LastDDate"); }), Error::ItemNotFound);
    // Three columns have the indexes 0 to 2, so 3 is the first one out of range.
    EXPECT_EQ(errorNumber([&] { rs.field(3); }), Error::ItemNotFound);
}

TEST_P(ConnectionTest, AColumnNameThatRepeatsReadsTheFirstColumnOfIt) {
    RecordSet rs = conn().query(
        QStringLiteral("SELECT 1 AS Code, 2 AS Name, 3 AS code, 4 AS Tail, 5 AS NAME"));
    // In order, out of order and again: the search after the last hit must not win.
    const std::pair<const char*, int> reads[] = {{"Code", 1}, {"Name", 2}, {"code", 1},
                                                 {"Tail", 4}, {"name", 2}, {"CODE", 1},
                                                 {"Tail", 4}, {"Name", 2}};
    // After Tail at index 3, a search that only went on from there would meet NAME at index 4 and
    // read 5; the expected value is 2, from index 1. Both overloads of field must agree on this.
    for (const auto& [name, expected] : reads) {
        EXPECT_EQ(rs.field(name).toInt32(), expected) << name;
        EXPECT_EQ(rs.field(QString::fromLatin1(name)).toInt32(), expected) << name;
    }
    EXPECT_EQ(rs.fieldIndex("NAME"), 1);
}

TEST_P(ConnectionTest, EngineErrorsReachTheCallerWithTheEnginesText) {
    makeItems(1);
    // One statement and a part of the message each engine gives for it; only that part is
    // compared, as the engines add details of their own.
    struct Case {
        const char* statement;
        const char* sqliteText;
        const char* postgresText;
    };
    const Case cases[] = {
        {"SELECT * FROM {Inventory.NoSuchTable}", "no such table: NoSuchTable",
         "relation \"inventory.nosuchtable\" does not exist"},
        {"INSERT INTO {Inventory.tbItem} VALUES (1, 'again')", "UNIQUE constraint failed",
         "duplicate key value violates unique constraint"},
        {"SELEC 1", "syntax error", "syntax error"},
        {"SELECT NoSuchColumn FROM {Inventory.tbItem}", "no such column: NoSuchColumn",
         "column \"nosuchcolumn\" does not exist"},
        // A second statement is refused, not skipped.
        {"SELECT 1; DELETE FROM {Inventory.tbItem}", "multiple commands", "multiple commands"},
    };
    // The count after each case must still be 1: the duplicate row was not added, and the DELETE
    // behind the semicolon did not run.
    for (const Case& c : cases) {
        try {
            conn().query(QString::fromUtf8(c.statement));
            ADD_FAILURE() << "no error from " << c.statement;
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), Error::DatabaseError) << c.statement;
            EXPECT_TRUE(e.description().contains(isSqlite() ? c.sqliteText : c.postgresText))
                << c.statement << ": " << e.description().toStdString();
            // The source tells the caller which engine raised the error.
            EXPECT_EQ(e.source(), engineName(GetParam()));
        }
        // The connection stays usable after a failure.
        EXPECT_EQ(conn()
                      .query(QStringLiteral("SELECT COUNT(*) AS n FROM {Inventory.tbItem}"))
                      .field("n")
                      .toInt32(),
                  1);
    }
    QString text;
    // One placeholder and no value for it: an error, not a silent NULL.
    EXPECT_EQ(errorNumber([&] { conn().execute("SELECT ?", {}); }, &text), Error::DatabaseError);
    EXPECT_FALSE(text.isEmpty());
}

TEST_P(ConnectionTest, HostileTextsRoundTripUnchanged) {
    conn().execute(QStringLiteral("CREATE TABLE {Inventory.tbText} (id INTEGER, t VARCHAR(255))"));
    // Texts with quotes, placeholders, brace words and line breaks, which must pass through as
    // plain data. The one with 254 accented letters and a quote has 255 characters but 509 bytes
    // in UTF-8, so the column's limit has to count characters. The texts must differ from each
    // other, since each is later expected to match exactly one row.
    const QString texts[] = {
        QStringLiteral("O'Brien's \"quoted\" text"),
        QStringLiteral("100% off_under%score"),
        QStringLiteral("'; DROP TABLE tbText; --"),
        QStringLiteral("a ? b ?? {now} {Inventory.tbText} $1 :name"),
        QStringLiteral("C:\\path\\to\\ \\' backslashes"),
        QStringLiteral("Ünïcödé ÄÖÜ ß — 中文 😀"),
        QString(255, QChar(u'x')),
        QString(254, QChar(u'é')) + QStringLiteral("'"),
        QString(),
        QStringLiteral("  blanks around  "),
        QStringLiteral("tab\tnew\nline"),
    };
    int id = 0;
    for (const QString& t : texts)
        conn().execute(QStringLiteral("INSERT INTO {Inventory.tbText} VALUES (?, ?)"), {++id, t});
    id = 0;
    for (const QString& t : texts) {
        ++id;
        RecordSet rs =
            conn().query(QStringLiteral("SELECT id, t FROM {Inventory.tbText} WHERE t = ?"), {t});
        // This holds for the null QString too: it must be stored as empty text, because a NULL
        // would never match in a comparison with =.
        ASSERT_EQ(rs.recordCount(), 1) << t.toStdString();
        EXPECT_EQ(rs.field("id").toInt32(), id);
        EXPECT_EQ(rs.field("t"), Value(t)) << t.toStdString();
    }
    // A bound pattern matches as a pattern, never as SQL.
    RecordSet like = conn().query(
        QStringLiteral("SELECT id FROM {Inventory.tbText} WHERE t {like} ? ORDER BY id"),
        {"%o'b%"});
    // The pattern is in small letters and the stored text has O'B, so {like} ignores case on both
    // engines.
    EXPECT_EQ(like.recordCount(), 1);
    EXPECT_EQ(like.field("id").toInt32(), 1);
}

TEST_P(ConnectionTest, ValuesComeBackTyped) {
    // The boolean type differs between the engines, so its name comes from the test database.
    conn().execute(QStringLiteral("CREATE TABLE {Inventory.tbTypes} (i INTEGER, big BIGINT, "
                                  "d DOUBLE PRECISION, b %1, t VARCHAR(10), n INTEGER)")
                       .arg(db().boolType()));
    // 5000000000 does not fit into 32 bits, whose largest signed value is 2147483647, so a
    // narrowing on the way would show.
    conn().execute(QStringLiteral("INSERT INTO {Inventory.tbTypes} VALUES (?, ?, ?, ?, ?, ?)"),
                   {int32_t(42), int64_t(5000000000), 1.5, true, "0012", Value::null()});
    RecordSet rs = conn().query(QStringLiteral("SELECT * FROM {Inventory.tbTypes}"));
    EXPECT_EQ(rs.field("i"), Value(int32_t(42)));
    EXPECT_EQ(rs.field("big"), Value(int64_t(5000000000)));
    EXPECT_EQ(rs.field("d"), Value(1.5));
    // The value must come back as a boolean, not as the number 1.
    EXPECT_EQ(rs.field("b"), Value(true));
    EXPECT_EQ(rs.field("t"), Value("0012")); // numeric text stays text
    EXPECT_TRUE(rs.field("n").isNull());
}

// Sets the workstation's time zone for one test, so that a shift anywhere would show.
class TimeZoneScope {
public:
    // The old value is read before it is overwritten. m_had is needed because qgetenv gives an
    // empty array both for an unset variable and for an empty one.
    explicit TimeZoneScope(const char* zone)
        : m_old(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", zone);
        // Makes the C library read TZ again; changing the variable alone need not reach its time
        // functions.
        tzset();
    }
    // Runs also when an ASSERT leaves the test early, so the next test finds the old zone again.
    ~TimeZoneScope() {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    // Put back only when m_had is true.
    QByteArray m_old;
    bool m_had;
};

TEST_P(ConnectionTest, DatesRoundTripAndCompareAsTimes) {
    // Must stay alive to the end of the test, so that writing, reading and comparing all happen in
    // this zone.
    TimeZoneScope berlin("Europe/Berlin"); // 2026-03-29 02:30 does not exist there
    conn().execute(
        QStringLiteral("CREATE TABLE {Inventory.tbDates} (id INTEGER, d %1)").arg(db().dateType()));
    // The ids follow this order from 1 to 6, and the expected ids further down depend on it.
    const DateTime dates[] = {
        DateTime::fromParts(2026, 3, 29, 2, 30, 0),
        DateTime::fromParts(2026, 7, 15, 23, 59, 59),
        DateTime::fromParts(2026, 1, 1, 8, 0, 0),
        DateTime::fromParts(2026, 1, 1, 17, 30, 0),
        DateTime::fromParts(2026, 1, 2),
        DateTime(), // never set
    };
    int id = 0;
    for (DateTime d : dates)
        conn().execute(QStringLiteral("INSERT INTO {Inventory.tbDates} VALUES (?, ?)"), {++id, d});

    RecordSet rs = conn().query(QStringLiteral(
        "SELECT id, d, CAST(d AS VARCHAR(30)) AS stored FROM {Inventory.tbDates} ORDER BY id"));
    for (DateTime d : dates) {
        ASSERT_FALSE(rs.eof());
        // A mismatch prints the text the engine stored, which shows whether writing or reading
        // went wrong.
        EXPECT_EQ(rs.field("d"), Value(d)) << rs.field("stored").toText().toStdString();
        rs.moveNext();
    }
    rs.moveFirst();
    // Clocks in Berlin jump from 02:00 to 03:00 that night, so a conversion through local time
    // could not keep 02:30.
    EXPECT_EQ(rs.field("stored").toText(), "2026-03-29 02:30:00"); // stored as written

    // The time of day takes part in comparisons and ordering.
    RecordSet later = conn().query(
        QStringLiteral("SELECT id FROM {Inventory.tbDates} WHERE d > ? AND d < ? ORDER BY d"),
        {DateTime::fromParts(2026, 1, 1, 12, 0, 0), DateTime::fromParts(2026, 3, 29, 2, 30, 0)});
    QList<int> ids;
    for (; !later.eof(); later.moveNext())
        ids << later.field("id").toInt32();
    // Id 3 at 08:00 lies before the lower limit of 12:00, and id 1 equals the upper limit, which
    // is excluded. That leaves 17:30 on the same day and midnight of the next, in this order. A
    // comparison by day alone would lose id 4.
    EXPECT_EQ(ids, QList<int>({4, 5}));

    RecordSet same =
        conn().query(QStringLiteral("SELECT COUNT(*) AS n FROM {Inventory.tbDates} WHERE d = ?"),
                     {DateTime::fromParts(2026, 7, 15, 23, 59, 59)});
    // Equality holds to the second: the value is bound in the same form in which it was stored.
    EXPECT_EQ(same.field("n").toInt32(), 1);
}

TEST_P(ConnectionTest, ServerDateIsADateTime) {
    // The statement differs per engine, but must name its column CurDate on both.
    RecordSet rs = conn().query(conn().dialect().serverDateStatement());
    ASSERT_EQ(rs.recordCount(), 1);
    // days() counts in days, so the limit of 1.0 / 24 below is one hour.
    const DateTime server = rs.field("CurDate").toDate();
    // Same machine: the server's clock agrees with ours to within the test's run.
    EXPECT_LT(std::abs(server.days() - DateTime::now().days()), 1.0 / 24);

    // {now} compares with stored date-times on the engine.
    conn().execute(QStringLiteral("CREATE TABLE {Inventory.tbDates} (d %1)").arg(db().dateType()));
    // A date long past, so the row must be found whatever the clock says now.
    conn().execute(QStringLiteral("INSERT INTO {Inventory.tbDates} VALUES (?)"),
                   {DateTime::fromParts(2000, 1, 1)});
    EXPECT_EQ(conn()
                  .query(QStringLiteral("SELECT d FROM {Inventory.tbDates} WHERE d < {now}"))
                  .recordCount(),
              1);
}

TEST_P(ConnectionTest, MoneyIsExact) {
    conn().execute(QStringLiteral("CREATE TABLE {Inventory.tbMoney} (id INTEGER, m %1)")
                       .arg(db().moneyType()));
    // Amounts in the smallest unit of Currency, with both signs, zero and fifteen digits. They
    // have to come back equal, not merely close.
    const int64_t amounts[] = {1, -1, 123456789, 999999999999999, -999999999999999, 15000, 0};
    int id = 0;
    for (int64_t a : amounts)
        conn().execute(QStringLiteral("INSERT INTO {Inventory.tbMoney} VALUES (?, ?)"),
                       {++id, Currency::fromScaled(a)});
    RecordSet rs = conn().query(QStringLiteral("SELECT m FROM {Inventory.tbMoney} ORDER BY id"));
    for (int64_t a : amounts) {
        ASSERT_FALSE(rs.eof());
        EXPECT_EQ(rs.field("m"), Value(Currency::fromScaled(a)));
        rs.moveNext();
    }
    RecordSet found = conn().query(QStringLiteral("SELECT id FROM {Inventory.tbMoney} WHERE m = ?"),
                                   {Currency::fromScaled(123456789)});
    // 123456789 is the third amount. The engine itself must find it by equality, so the bound
    // value and the stored one may not differ by rounding.
    EXPECT_EQ(found.field("id").toInt32(), 3);
}

TEST_P(ConnectionTest, ProceduresRunWithPositionalArguments) {
    // SQLite has no stored procedures, so they are rows in cw_procedure: a name, a list of
    // parameters and a body that uses them with a colon. PostgreSQL gets real functions. The calls
    // below are the same for both.
    if (isSqlite()) {
        // One parameter list has a blank after the comma and the other has none; both must work.
        // NOCASE on the name lets a call in capitals find its row.
        conn().executeScript(QStringLiteral(
            "CREATE TABLE cw_procedure (name TEXT PRIMARY KEY COLLATE NOCASE, parameters TEXT NOT "
            "NULL, "
            "body TEXT NOT NULL);"
            "CREATE TABLE tbLog (who TEXT, what TEXT);"
            "INSERT INTO cw_procedure VALUES ('sp_Test_Pair', 'first,second', "
            "  'SELECT :first AS First, :second AS Second, :first || :second AS Both');"
            "INSERT INTO cw_procedure VALUES ('sp_Test_Log', 'who, what', "
            "  'INSERT INTO tbLog VALUES (:who, :what)');"));
    } else {
        conn().executeScript(QStringLiteral(
            "CREATE FUNCTION inventory.sp_test_pair(a text, b text) "
            "RETURNS TABLE(\"First\" text, \"Second\" text, \"Both\" text) "
            "LANGUAGE sql AS $$ SELECT a, b, a || b $$;"
            "CREATE TABLE inventory.tblog (who text, what text);"
            "CREATE FUNCTION inventory.sp_test_log(who text, what text) RETURNS void "
            "LANGUAGE sql AS $$ INSERT INTO inventory.tblog VALUES (who, what) $$;"));
    }
    // Written in capitals, while the procedure was created in another spelling: case does not
    // matter on either engine.
    RecordSet rs = conn().callProcedure("Inventory", "SP_TEST_PAIR", {"O'Hara", "100%"});
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.field("first").toText(), "O'Hara");
    EXPECT_EQ(rs.field("SECOND").toText(), "100%");
    EXPECT_EQ(rs.field("both").toText(), "O'Hara100%");

    // Taken before the loop, so that only statements prepared by the three calls count.
    const quint64 prepared = conn().preparedStatementCount();
    for (int i = 0; i < 3; ++i)
        conn().callProcedure("Inventory", "sp_Test_Log", {"ADMIN", QString::number(i)});
    EXPECT_LE(conn().preparedStatementCount(), prepared + 1); // the body is prepared once
    EXPECT_EQ(conn()
                  .query(QStringLiteral("SELECT COUNT(*) AS n FROM {Inventory.tbLog}"))
                  .field("n")
                  .toInt32(),
              3);

    QString text;
    EXPECT_EQ(errorNumber([&] { conn().callProcedure("Inventory", "sp_NoSuch", {}); }, &text),
              Error::DatabaseError);
    // On SQLite the platform's own code writes the message, so it can be compared whole;
    // PostgreSQL words its own.
    if (isSqlite()) {
        EXPECT_EQ(text, "Could not find stored procedure 'sp_NoSuch'.");
    } else {
        EXPECT_TRUE(text.contains("does not exist")) << text.toStdString();
    }
}

TEST_P(ConnectionTest, RollbackUndoesEverything) {
    makeItems(1);
    const QString insert = QStringLiteral("INSERT INTO {Inventory.tbItem} VALUES (?, ?)");
    const QString count = QStringLiteral("SELECT COUNT(*) AS n FROM {Inventory.tbItem}");

    // First with explicit calls, then with the Transaction scope; both must leave the same result.
    conn().begin();
    EXPECT_TRUE(conn().inTransaction());
    conn().execute(insert, {2, "two"});
    conn().rollback();
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(conn().query(count).field("n").toInt32(), 1);

    {
        // The scope ends without commit, so its destructor has to roll back; row 3 goes although
        // its own insert succeeded.
        Transaction t(conn(), true);
        conn().execute(insert, {3, "three"});
        // A failure inside: the scope ends without commit.
        EXPECT_NE(errorNumber([&] { conn().execute(insert, {3, "again"}); }), 0);
    }
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(conn().query(count).field("n").toInt32(), 1);

    {
        Transaction t(conn(), true);
        conn().execute(insert, {4, "four"});
        t.commit();
    }
    // Row 1 from makeItems and the committed row 4; rows 2 and 3 are gone.
    EXPECT_EQ(conn().query(count).field("n").toInt32(), 2);
}

TEST_P(ConnectionTest, AFailedStatementStopsTheCommit) {
    makeItems(1);
    const QString insert = QStringLiteral("INSERT INTO {Inventory.tbItem} VALUES (?, ?)");
    conn().begin(true);
    conn().execute(insert, {2, "two"});
    // The id 1 is taken. The error is caught here, as a careless caller might do, and the
    // transaction stays open.
    EXPECT_EQ(errorNumber([&] { conn().execute(insert, {1, "taken"}); }), Error::DatabaseError);
    QString text;
    // The commit must raise an error; otherwise row 2 would be saved without the statement that
    // failed after it.
    EXPECT_EQ(errorNumber([&] { conn().commit(); }, &text), Error::DatabaseError);
    EXPECT_TRUE(text.contains("rolled back")) << text.toStdString();
    // The refused commit has ended the transaction, so no rollback is needed before the next
    // begin.
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(conn()
                  .query(QStringLiteral("SELECT COUNT(*) AS n FROM {Inventory.tbItem}"))
                  .field("n")
                  .toInt32(),
              1);

    // Transactions do not nest, and a commit without one saves nothing.
    conn().begin();
    // The refused begin leaves the first transaction open; the rollback after it ends that one.
    EXPECT_EQ(errorNumber([&] { conn().begin(); }), Error::DatabaseError);
    conn().rollback();
    EXPECT_EQ(errorNumber([&] { conn().commit(); }), Error::DatabaseError);
    conn().rollback(); // nothing open: nothing to do
}

// A batch reaches a server in one round trip, each run with its own rows; an error in one
// undoes the whole batch.
TEST_P(ConnectionTest, ABatchRunsInOneRoundTripAndFailsWhole) {
    makeItems(3);
    // The counter runs for the whole connection, so only the difference is of use.
    const quint64 trips = conn().roundTripCount();
    // Results come in the order of the argument lists. Id 99 has no row and still gets its own,
    // empty record set, so positions keep matching.
    std::vector<RecordSet> found = conn().queryBatch(
        QStringLiteral("SELECT ItemName FROM {Inventory.tbItem} WHERE ItemID = ?"),
        {{1}, {3}, {99}});
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].field("ItemName").toText(), "Item 1");
    EXPECT_EQ(found[1].field("ItemName").toText(), "Item 3");
    EXPECT_TRUE(found[2].eof());
    if (!isSqlite()) {
        EXPECT_EQ(conn().roundTripCount() - trips, 1u);
    }

    const QString insert =
        QStringLiteral("INSERT INTO {Inventory.tbItem} VALUES (?, ?) RETURNING ItemID");
    if (isSqlite()) return; // in the process each runs on its own, as it comes
    // Id 10 is free and id 1 is taken: the first run would succeed alone, but must not stay
    // without the second.
    EXPECT_EQ(errorNumber([&] {
                  conn().queryBatch(insert, {{10, "ten"}, {1, "taken"}});
              }),
              Error::DatabaseError);
    EXPECT_EQ(conn()
                  .query(QStringLiteral("SELECT COUNT(*) AS n FROM {Inventory.tbItem}"))
                  .field("n")
                  .toInt32(),
              3)
        << "the first of the batch is undone with it";
}

TEST_P(ConnectionTest, WriteLockKeepsAnotherWorkstationWaiting) {
    makeItems(1);
    // A second connection to the same database plays the other workstation.
    auto other = db().openAnother();
    const QString lockRow =
        QStringLiteral("SELECT ItemName FROM {Inventory.tbItem} WHERE ItemID = ? {forupdate}");
    // Give up after a tenth of a second instead of the usual wait.
    other->execute(isSqlite() ? QStringLiteral("PRAGMA busy_timeout = 100")
                              : QStringLiteral("SET lock_timeout = '100ms'"));

    // The lock is held from here to the commit below; the attempt of the other connection has to
    // fall in between.
    conn().begin(true);
    conn().query(lockRow, {1}).field("ItemName");
    QString text;
    // Begin and query stand in one call because the engines may refuse at different points; either
    // way the error must be LockTimeout.
    EXPECT_EQ(errorNumber(
                  [&] {
                      other->begin(true);
                      other->query(lockRow, {1});
                  },
                  &text),
              Error::LockTimeout);
    EXPECT_TRUE(text.contains("lock")) << text.toStdString();
    // When begin succeeded and only the query failed, the transaction of the other connection is
    // still open and would get in the way of the next one.
    if (other->inTransaction()) other->rollback();
    conn().commit();

    // Declared after other, so it is rolled back before that connection closes.
    Transaction t(*other, true); // free again
    EXPECT_EQ(other->query(lockRow, {1}).field("ItemName").toText(), "Item 1");
}

TEST_P(ConnectionTest, PreparedStatementsAreReusedWhenIdle) {
    makeItems(10);
    const QString byId = QStringLiteral("SELECT ItemName FROM {Inventory.tbItem} WHERE ItemID = ?");
    // The first run prepares the statement, so the counters read next start from a text already
    // known.
    conn().query(byId, {1});
    const quint64 prepared = conn().preparedStatementCount();
    const quint64 sent = conn().statementCount();
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(conn().query(byId, {i}).field("ItemName").toText(),
                  QStringLiteral("Item %1").arg(i));
    EXPECT_EQ(conn().preparedStatementCount(), prepared);
    // Reuse saves the preparing, not the sending: each of the five runs counts.
    EXPECT_EQ(conn().statementCount(), sent + 5);

    // A record set still reading is read to the end before the same text runs again,
    // so both have all their rows and one statement serves them.
    const QString all = QStringLiteral("SELECT ItemID FROM {Inventory.tbItem} ORDER BY ItemID");
    RecordSet first = conn().query(all);
    first.moveNext();
    const quint64 afterFirst = conn().preparedStatementCount();
    RecordSet second = conn().query(all);
    second.moveNext();
    first.moveNext();
    // first took two steps and second took one, so they stand on ids 3 and 2; running the text
    // again must not have moved first.
    EXPECT_EQ(first.field(0).toInt32(), 3);
    EXPECT_EQ(second.field(0).toInt32(), 2);
    EXPECT_EQ(first.recordCount(), 10);
    EXPECT_EQ(second.recordCount(), 10);
    // The second run needed no statement of its own, although the first record set was not yet at
    // its end.
    EXPECT_EQ(conn().preparedStatementCount(), afterFirst);
}

TEST_P(ConnectionTest, RowsAreFetchedOnlyAsNeeded) {
    makeItems(1000);
    RecordSet rs =
        conn().query(QStringLiteral("SELECT ItemID FROM {Inventory.tbItem} ORDER BY ItemID"));
    // Asks only whether ten rows exist, which must not load the other 990.
    EXPECT_TRUE(rs.hasAtLeast(10));
    EXPECT_LE(rs.fetchedRowCount(), 10);
    EXPECT_TRUE(rs.canFetchMore());
    // Rows count from 0, so row 99 holds id 100; the rows up to it are fetched on the way.
    EXPECT_EQ(rs.value(99, 0).toInt32(), 100);
    EXPECT_LE(rs.fetchedRowCount(), 100);
    EXPECT_EQ(rs.currentRow(), 0); // random access leaves the current row alone
    // There are 1000 rows, so the answer is known only when the end of the result is reached. From
    // then on nothing is left to fetch.
    EXPECT_FALSE(rs.hasAtLeast(1001));
    EXPECT_EQ(rs.recordCount(), 1000);
    EXPECT_FALSE(rs.canFetchMore());
    rs.move(999);
    EXPECT_EQ(rs.field(0).toInt32(), 1000);
    // One past the last row, 999, is a valid target and means eof.
    rs.move(1000);
    EXPECT_TRUE(rs.eof());
}

TEST_P(ConnectionTest, CopiesShareRowsAndPosition) {
    makeItems(3);
    RecordSet rs =
        conn().query(QStringLiteral("SELECT ItemID FROM {Inventory.tbItem} ORDER BY ItemID"));
    // The copy is a second handle on the same result, not a result of its own.
    RecordSet copy = rs;
    rs.moveNext();
    EXPECT_EQ(copy.currentRow(), 1);
    EXPECT_EQ(copy.field(0).toInt32(), 2);
    // Closing one handle closes the result for every copy, so code that hands a record set on must
    // not close it while others still read.
    copy.close();
    EXPECT_FALSE(rs.isOpen());
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(errorNumber([&] { rs.field(0); }), 3704);
}

TEST_P(ConnectionTest, OpenRecordSetDoesNotBlockALaterPosting) {
    // Many more rows than reading the first one needs, so the result is still open when the other
    // connection writes.
    makeItems(600);
    RecordSet rs =
        conn().query(QStringLiteral("SELECT ItemID FROM {Inventory.tbItem} ORDER BY ItemID"));
    EXPECT_EQ(rs.field(0).toInt32(), 1); // still reading: the engine holds its snapshot

    // Another workstation saves meanwhile: what is read here next is what it saved, and
    // the posting here still gets its lock.
    auto other = db().openAnother();
    const QString rename =
        QStringLiteral("UPDATE {Inventory.tbItem} SET ItemName = ? WHERE ItemID = ?");
    const QString name = QStringLiteral("SELECT ItemName FROM {Inventory.tbItem} WHERE ItemID = ?");
    other->execute(rename, {"changed", 1});
    // The open record set rs must not tie this connection to the old state; the new query sees
    // what was just saved.
    EXPECT_EQ(conn().query(name, {1}).field(0).toText(), "changed");

    RecordSet again =
        conn().query(QStringLiteral("SELECT ItemID FROM {Inventory.tbItem} ORDER BY ItemID"));
    other->execute(rename, {"changed again", 1});
    // In SQLite's WAL mode a connection that still reads an old snapshot cannot go over to writing
    // once another has saved. The record set again is in that position here, so it must not hold
    // on to its snapshot past this begin.
    conn().begin(true);
    EXPECT_EQ(conn().query(name, {1}).field(0).toText(), "changed again");
    // Deletes the very rows both record sets were opened on, then takes it back; neither may
    // change what they deliver.
    conn().execute(QStringLiteral("DELETE FROM {Inventory.tbItem}"));
    conn().rollback();

    // The record sets keep every row of their results.
    EXPECT_EQ(rs.recordCount(), 600);
    rs.move(599);
    EXPECT_EQ(rs.field(0).toInt32(), 600);
    // Opened before the second change by the other connection and read to its end only after the
    // rollback.
    EXPECT_EQ(again.recordCount(), 600);
}

TEST_P(ConnectionTest, StatementsWithoutRows) {
    makeItems(5);
    // The result is the number of rows changed: of the ids 1 to 5, those above 2 are three.
    EXPECT_EQ(conn().execute(
                  QStringLiteral("UPDATE {Inventory.tbItem} SET ItemName = ? WHERE ItemID > ?"),
                  {"x", 2}),
              3);
    // No matching row gives 0 and is not an error.
    EXPECT_EQ(
        conn().execute(QStringLiteral("DELETE FROM {Inventory.tbItem} WHERE ItemID = ?"), {99}), 0);
    // Nothing to read: a closed record set, as the classic client gives.
    RecordSet rs =
        conn().query(QStringLiteral("UPDATE {Inventory.tbItem} SET ItemName = ?"), {"y"});
    // The statement has run all the same, as the count of five rows below shows.
    EXPECT_FALSE(rs.isOpen());
    EXPECT_EQ(conn()
                  .query(QStringLiteral(
                      "SELECT COUNT(*) AS n FROM {Inventory.tbItem} WHERE ItemName = 'y'"))
                  .field("n")
                  .toInt32(),
              5);
}

TEST_P(ConnectionTest, InfoNeverCarriesThePassword) {
    // Starts from the test database's own settings, so the connection really opens.
    ConnectionInfo info = db().info();
    info.password = QStringLiteral("s3cr3t-pw");
    // PostgreSQL also accepts the password inside the connection string, so it has to be taken out
    // of there as well as out of its own field.
    if (!isSqlite()) info.target += QStringLiteral(" password=s3cr3t-pw");
    auto c = Connection::open(info);
    EXPECT_TRUE(c->info().password.isEmpty());
    EXPECT_FALSE(c->info().target.contains("s3cr3t")) << c->info().target.toStdString();
    if (!isSqlite()) {
        // Only the password is removed; the rest of the target stays for messages and display.
        EXPECT_TRUE(c->info().target.contains("dbname=")) << c->info().target.toStdString();
        // A failed connection's message names the server, never the password.
        ConnectionInfo bad =
            ConnectionInfo::postgres("host=127.0.0.1 port=1 connect_timeout=2", "s3cr3t-pw");
        QString text;
        // Nothing is expected to listen on port 1, and the timeout in the target limits the wait
        // to about two seconds.
        EXPECT_EQ(errorNumber([&] { Connection::open(bad); }, &text), Error::DatabaseError);
        EXPECT_FALSE(text.isEmpty());
        EXPECT_FALSE(text.contains("s3cr3t")) << text.toStdString();
    }
}

// Runs every TEST_P above once per engine, so a new one must hold for both or branch on
// isSqlite().
INSTANTIATE_TEST_SUITE_P(Engines, ConnectionTest,
                         ::testing::Values(Engine::SQLite, Engine::PostgreSQL), engineParamName);

TEST(SqliteConnection, RefusesAMissingFileUnlessAskedToCreateIt) {
    // Declared first and so destroyed last: the connection opened below is closed before the
    // folder is removed.
    QTemporaryDir folder;
    ConnectionInfo info = ConnectionInfo::sqlite(folder.filePath("missing.db"));
    QString text;
    EXPECT_EQ(errorNumber([&] { Connection::open(info); }, &text), Error::DatabaseError);
    EXPECT_TRUE(text.contains("missing.db")) << text.toStdString();
    // The refused attempt must not leave an empty file, or the next one would open that as a
    // database.
    EXPECT_FALSE(QFileInfo::exists(info.target));

    info.createIfMissing = true;
    auto c = Connection::open(info);
    EXPECT_TRUE(QFileInfo::exists(info.target));
    // The settings each new connection must have. SQLite keeps foreign_keys and busy_timeout per
    // connection, so they have to be set at every open; the timeout is in milliseconds.
    EXPECT_EQ(c->query("PRAGMA journal_mode").field(0).toText(), "wal");
    EXPECT_EQ(c->query("PRAGMA foreign_keys").field(0).toInt32(), 1);
    EXPECT_EQ(c->query("PRAGMA busy_timeout").field(0).toInt32(), 5000);
}

// On SQLite the platform matches arguments to parameters itself, so too few and too many must each
// give an error of their own.
TEST(SqliteConnection, ProcedureArgumentsMustMatchTheParameters) {
    auto db = TestDatabase::create(Engine::SQLite);
    Connection& c = db->connection();
    c.executeScript("CREATE TABLE cw_procedure (name TEXT PRIMARY KEY COLLATE NOCASE, parameters "
                    "TEXT NOT NULL, "
                    "body TEXT NOT NULL);"
                    "INSERT INTO cw_procedure VALUES ('sp_Two', 'a,b', 'SELECT :b AS b, :a AS a');"
                    "INSERT INTO cw_procedure VALUES ('sp_None', '', 'SELECT 7 AS seven');");
    QString text;
    // One value for the parameters a and b: a gets it, and the message names b as the one left
    // without.
    EXPECT_EQ(errorNumber([&] { c.callProcedure("Inventory", "sp_Two", {1}); }, &text),
              Error::DatabaseError);
    EXPECT_TRUE(text.contains("'b'")) << text.toStdString();
    EXPECT_EQ(errorNumber(
                  [&] {
                      c.callProcedure("Inventory", "sp_Two", {1, 2, 3});
                  },
                  &text),
              Error::DatabaseError);
    EXPECT_TRUE(text.contains("too many")) << text.toStdString();
    // The body uses :b before :a, so binding by place in the body would swap the two values.
    RecordSet rs = c.callProcedure("Inventory", "sp_two", {1, 2});
    EXPECT_EQ(rs.field("a").toInt32(), 1); // bound by name, not by place in the body
    EXPECT_EQ(rs.field("b").toInt32(), 2);
    // An empty parameter list means a procedure without parameters, not one with a single unnamed
    // parameter.
    EXPECT_EQ(c.callProcedure("Inventory", "sp_None").field("seven").toInt32(), 7);

    // Without the table of bodies there is no procedure at all.
    auto empty = TestDatabase::create(Engine::SQLite);
    // The same message as for an unknown name; the caller does not get to see that a table is
    // absent.
    EXPECT_EQ(errorNumber(
                  [&] {
                      empty->connection().callProcedure("Inventory", "sp_Two", {1, 2});
                  },
                  &text),
              Error::DatabaseError);
    EXPECT_EQ(text, "Could not find stored procedure 'sp_Two'.");
}

// Values are converted as they are read: a row left half read keeps the rest once the
// record set moves on, and a value that cannot be converted fails only where it is read.
TEST(SqliteConnection, OnlyTheColumnsReadAreConverted) {
    auto db = TestDatabase::create(Engine::SQLite);
    Connection& c = db->connection();
    // SQLite does not enforce these types; the declared names tell how a value is to be converted
    // when it is read.
    c.execute("CREATE TABLE t (n INTEGER, m MONEY, d DATETIME)");
    c.execute("INSERT INTO t VALUES (1, 5, '2024-02-29 10:30:00')");
    // The largest 64-bit integer. SQLite stores it, but it overflows once multiplied by
    // Currency::Scale.
    c.execute("INSERT INTO t VALUES (2, 9223372036854775807, NULL)");
    RecordSet rs = c.query("SELECT n, m, d FROM t ORDER BY n");
    EXPECT_EQ(rs.field("N").toInt32(), 1);
    // Of row 0 only n has been read; m and d must be kept before the statement steps on.
    rs.moveNext();
    // Five whole units were stored, so the scaled value is five times Currency::Scale.
    EXPECT_EQ(rs.value(0, 1), Value(Currency::fromScaled(5 * Currency::Scale)));
    EXPECT_EQ(rs.value(0, 2), Value(DateTime::fromParts(2024, 2, 29, 10, 30)));
    EXPECT_EQ(rs.field("n").toInt32(), 2);
    EXPECT_TRUE(rs.field("d").isNull());
    // Reaching row 2 and reading its other columns worked before this; only reading m itself
    // raises the error.
    EXPECT_EQ(errorNumber([&] { rs.field("m"); }), Error::Overflow);
    // The failed conversion leaves the record set on its row and usable.
    EXPECT_EQ(rs.field("n").toInt32(), 2);
}

TEST(SqliteConnection, ARecordSetOutlivingItsConnectionSaysSo) {
    auto db = TestDatabase::create(Engine::SQLite);
    Connection& c = db->connection();
    c.execute("CREATE TABLE t (n INTEGER)");
    for (int i = 0; i < 3; ++i)
        c.execute("INSERT INTO t VALUES (?)", {i});
    // The record set has to come from a connection that the test can close while the database
    // itself stays open.
    auto other = db->openAnother();
    RecordSet rs = other->query("SELECT n, n + 10 AS m FROM t ORDER BY n");
    // Brings in the first row only; the other two are still with the engine when the connection
    // goes.
    EXPECT_EQ(rs.field("n").toInt32(), 0);
    other.reset();
    // The rows already read stay, columns not looked at yet included; the missing ones
    // are an error, not a short result.
    EXPECT_EQ(rs.field("n").toInt32(), 0);
    // The value is 0 + 10 from the first row, read here for the first time.
    EXPECT_EQ(rs.field("m").toInt32(), 10);
    QString text;
    // Counting needs the two rows never fetched. Answering 1 would pass off a cut result as a
    // whole one.
    EXPECT_EQ(errorNumber([&] { rs.recordCount(); }, &text), Error::DatabaseError);
    EXPECT_TRUE(text.contains("closed")) << text.toStdString();
}

} // namespace
} // namespace platform::db::test
