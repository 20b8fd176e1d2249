// A broad result read in pages: the same rows, order and count as any query, and the
// connection free for everything else.
#include "TestDatabase.h"

#include "platform/value/Error.h"

#include <functional>

namespace platform::db::test {
namespace {

class PagedQuery : public EngineTest {
protected:
    static constexpr int Rows = 1000;
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped()) return;
        conn().execute("CREATE TABLE {Inventory.tbItem} (ItemID INTEGER PRIMARY KEY, "
                       "ItemName VARCHAR(255))");
        Transaction t(conn());
        for (int i = 1; i <= Rows; ++i)
            conn().executeLater("INSERT INTO {Inventory.tbItem} VALUES (?, ?)",
                                {i, QStringLiteral("Item %1").arg(i, 4, 10, QChar(u'0'))});
        t.commit();
    }
    static constexpr const char* AllItems = "SELECT ItemID, ItemName FROM {Inventory.tbItem} "
                                            "WHERE ItemName {like} ? ORDER BY ItemName DESC";
    RecordSet all() { return conn().queryPaged(AllItems, {QStringLiteral("ITEM%")}); }
    int itemCount(Connection& c) {
        return c.query("SELECT COUNT(*) AS n FROM {Inventory.tbItem}").field("n").toInt32();
    }
};

TEST_P(PagedQuery, ReadsEveryRowInOrderAndCountsThemExactly) {
    const quint64 before = conn().roundTripCount();
    RecordSet rs = all();
    ASSERT_TRUE(rs.hasAtLeast(2));
    EXPECT_EQ(rs.field("ItemID").toInt32(), Rows);
    if (!isSqlite()) {
        EXPECT_EQ(conn().roundTripCount() - before, 1u) << "one page so far";
    }
    int expected = Rows;
    for (; !rs.eof(); rs.moveNext())
        ASSERT_EQ(rs.field("ItemID").toInt32(), expected--);
    EXPECT_EQ(expected, 0);
    EXPECT_EQ(rs.recordCount(), Rows);
    if (!isSqlite()) {
        EXPECT_EQ(conn().roundTripCount() - before, 4u) << "pages of 256 rows";
    }
}

// A record set still reading when something else runs: it keeps all its rows, and the
// other statement is not caught in the read (a write is committed, a transaction opens).
TEST_P(PagedQuery, OtherStatementsRunWhileOneIsOpen) {
    RecordSet rs = all();
    ASSERT_FALSE(rs.eof());
    conn().execute("DELETE FROM {Inventory.tbItem} WHERE ItemID = ?", {Rows});
    auto other = db().openAnother();
    EXPECT_EQ(itemCount(*other), Rows - 1) << "the write was committed";
    EXPECT_EQ(rs.recordCount(), Rows) << "the rows as they were when it opened";

    RecordSet second = all();
    ASSERT_FALSE(second.eof());
    {
        Transaction t(conn(), /*writeLock=*/true);
        conn().execute("DELETE FROM {Inventory.tbItem} WHERE ItemID = ?", {Rows - 1});
        // Inside the transaction a paged query sees what the transaction did.
        EXPECT_EQ(all().recordCount(), Rows - 2);
        t.commit();
    }
    EXPECT_EQ(second.recordCount(), Rows - 1);
    EXPECT_EQ(itemCount(*other), Rows - 2);
}

// Behind a pooler the settings go with each transaction; a read that ends in the same
// round trip as the next one begins must not leave that one without them (a posting would
// wait on a held row for as long as the server lets it, a broad search be compiled).
TEST_P(PagedQuery, EveryTransactionAfterAReadHasTheSettings) {
    if (isSqlite()) GTEST_SKIP() << "no server settings";
    ConnectionInfo pooled = db().info();
    pooled.behindPooler = true;
    for (const ConnectionInfo& info : {db().info(), pooled}) {
        auto c = Connection::open(info);
        const QString settings =
            "SELECT current_setting('lock_timeout') AS l, current_setting('jit') AS j";
        for (int read = 0; read < 3; ++read) {
            RecordSet rs = c->queryPaged(settings);
            EXPECT_EQ(rs.field("l").toText(), "5s") << info.behindPooler << " read " << read;
            EXPECT_EQ(rs.field("j").toText(), "off") << info.behindPooler << " read " << read;
            c->queryPaged(AllItems, {QStringLiteral("ITEM%")}).close();
        }
        Transaction t(*c, /*writeLock=*/true);
        RecordSet rs = c->query(settings);
        EXPECT_EQ(rs.field("l").toText(), "5s") << info.behindPooler << " after the reads";
        EXPECT_EQ(rs.field("j").toText(), "off") << info.behindPooler << " after the reads";
    }
}

TEST_P(PagedQuery, ClosedEarlyItLeavesNothingOpenOnTheServer) {
    RecordSet rs = all();
    ASSERT_EQ(rs.field("ItemID").toInt32(), Rows);
    rs.close();
    if (!isSqlite()) {
        RecordSet state =
            conn().query("SELECT (SELECT COUNT(*) FROM pg_cursors WHERE name <> '') AS cursors,"
                         " current_setting('transaction_read_only') AS readonly");
        EXPECT_EQ(state.field("cursors").toInt32(), 0);
        EXPECT_EQ(state.field("readonly").toText(), "off");
    }
    Transaction t(conn());
    conn().execute("DELETE FROM {Inventory.tbItem}");
    t.commit();
    EXPECT_EQ(itemCount(*db().openAnother()), 0);
}

TEST_P(PagedQuery, AFailingStatementReachesTheCallerAndTheConnectionGoesOn) {
    QString text;
    try {
        conn().queryPaged("SELECT NoSuchColumn FROM {Inventory.tbItem} ORDER BY 1");
    } catch (const Error& e) {
        text = e.description();
    }
    EXPECT_TRUE(text.contains("nosuchcolumn", Qt::CaseInsensitive)) << text.toStdString();
    conn().execute("DELETE FROM {Inventory.tbItem} WHERE ItemID = 1");
    EXPECT_EQ(itemCount(*db().openAnother()), Rows - 1);
    EXPECT_EQ(all().recordCount(), Rows - 1);
}

// Read once, forward only: every row in order, also when another statement makes it read
// ahead midway; the rows behind are gone, so moving back to them is refused.
TEST_P(PagedQuery, ReadForwardOnlyItGivesEveryRowOnceAndRefusesToMoveBack) {
    RecordSet rs = conn().queryForward(AllItems, {QStringLiteral("ITEM%")});
    EXPECT_TRUE(rs.isForwardOnly());
    int expected = Rows;
    for (; !rs.eof(); rs.moveNext()) {
        ASSERT_EQ(rs.field("ItemID").toInt32(), expected);
        ASSERT_EQ(rs.value(rs.currentRow(), 1).toText(),
                  QStringLiteral("Item %1").arg(expected, 4, 10, QChar(u'0')));
        if (expected == Rows - 300) {
            EXPECT_EQ(itemCount(conn()), Rows) << "another statement between two rows";
        }
        --expected;
    }
    EXPECT_EQ(expected, 0);
    EXPECT_EQ(rs.recordCount(), Rows);
    EXPECT_TRUE(rs.eof());
    if (!isSqlite()) { // planned for every row, with the read only: searches stay quick
        EXPECT_EQ(conn()
                      .query("SELECT current_setting('cursor_tuple_fraction') AS f")
                      .field("f")
                      .toText(),
                  "0.1");
    }

    auto refused = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const Error& e) {
            return e.number() == Error::InvalidProcedureCall &&
                   e.description().contains("forward only");
        }
        return false;
    };
    EXPECT_TRUE(refused([&] { rs.moveFirst(); }));
    EXPECT_TRUE(refused([&] { rs.move(Rows - 1); }));
    EXPECT_TRUE(refused([&] { rs.value(0, 0); }));

    RecordSet plain = all(); // others still move back
    EXPECT_FALSE(plain.isForwardOnly());
    plain.moveNext();
    plain.moveFirst();
    EXPECT_EQ(plain.field("ItemID").toInt32(), Rows);
}

INSTANTIATE_TEST_SUITE_P(Engines, PagedQuery, ::testing::Values(Engine::SQLite, Engine::PostgreSQL),
                         engineParamName);

} // namespace
} // namespace platform::db::test
