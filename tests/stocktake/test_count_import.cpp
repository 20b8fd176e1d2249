// A counted sheet of the demo pharmacy checked, posted and posted again, on SQLite and
// PostgreSQL.
#include "apps/hostobject/HostConnectionObject.h"
#include "host/Context.h"
#include "platform/value/Error.h"
#include "stocktake/CountCheck.h"
#include "stocktake/CountPosting.h"
#include "tests/support/StallProxy.h"
#include "tests/support/TestDatabases.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <thread>

namespace countwell::stocktake {
namespace {

using platform::DateTime;
using platform::Value;
using platform::db::Engine;
using Status = CheckedLine::Status;

// Checks and posts counted sheets for location 01 as user DEMO, with each test run once per
// engine. CSV text goes through check(), which returns CheckedLine entries; postCounts then writes
// the good ones and updates their status in the same vector. Both steps read the shared run, whose
// document number decides what is already posted. The host object in m_host must live as long as
// gConnection points to it, so each change of user or connection clears the pointer first.
// Comparing two written() texts shows whether a step changed the database.
class CountImport : public countwell::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so it has
        // to be looked for here before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        signIn("DEMO", "");
        run.locationCode = "01";
        run.userID = "DEMO";
        run.documentNumber = "ST-2025-01";
        run.defaultJustification = "YEARLY STOCK-TAKE";
        // The posted TransDate is later compared with this value for equality, so it carries no
        // fraction of a second.
        run.countDate = DateTime::now().roundedToSecond();
    }
    void TearDown() override {
        // The global pointer goes first, then the object it points to, and the base class's
        // database last.
        gConnection = nullptr;
        m_host.reset();
        EngineTest::TearDown();
    }
    void signIn(const QString& user, const QString& accessCode) {
        // Assigning m_host destroys the previous object, so the global must not point to it at
        // that moment. The new host object gets a database connection of its own.
        gConnection = nullptr;
        m_host = std::make_unique<HostConnectionObject>(database().openAnother(), user, accessCode);
        gConnection = m_host.get();
        gUserID = user;
        gAccessCode = accessCode;
    }
    // The statement must name its result column n.
    int count(const QString& statement, const platform::db::Parameters& params = {}) {
        return connection().query(statement, params).field("n").toInt32();
    }
    // Every row a posting could touch, as one text: equal texts, nothing written.
    QString written() {
        QString all;
        for (const char* statement : {"SELECT COUNT(*) AS n FROM {Inventory.tbInvAdjustment}",
                                      "SELECT COUNT(*) AS n FROM {Inventory.tbInvStockCard}",
                                      "SELECT COUNT(*) AS n FROM {Inventory.tbInvUserLog}"})
            all += QString::number(count(statement)) + ";";
        // Row counts alone would miss an update in place, so the stock rows' values are added. The
        // fixed order makes two texts comparable, and a null is written as a word so that it
        // differs from an empty value.
        auto rs = connection().query("SELECT ItemID, OnHand, ManualCount, LastInventoryCount,"
                                     " ExpiryDate FROM {Inventory.tbInvent} WHERE LocationID = '01'"
                                     " ORDER BY ItemID");
        for (; !rs.eof(); rs.moveNext())
            for (const char* f :
                 {"ItemID", "OnHand", "ManualCount", "LastInventoryCount", "ExpiryDate"})
                all += (rs.field(f).isNull() ? QString("null") : rs.field(f).toText()) + ",";
        return all;
    }
    // Reads the barcode from the database, so a case can name a product by its item code and still
    // scan its barcode.
    QString barcodeOf(const QString& item) {
        return connection()
            .query("SELECT Barcode FROM {Inventory.tbInvMaster} WHERE ItemID = ?", {item})
            .field("Barcode")
            .toText();
    }
    std::vector<CheckedLine> check(const QString& csv) {
        return checkCounts(parseCountText("code,count,expiry,justification\n" + csv, "t.csv"), run);
    }
    CountRun run;
    std::unique_ptr<HostConnectionObject> m_host;
};

TEST_P(CountImport, PreviewNamesEveryBadLineAndWritesNothing) {
    const QString before = written();
    struct Case {
        QString line;
        Status status;
        const char* reason; // a part of it
    };
    const std::vector<Case> cases = {
        {"000001,100,12/31/2027,", Status::Good, ""},
        {barcodeOf("000006") + ",3,2027-01-31,RECOUNTED", Status::Good, ""},
        {"000007,12.0,,", Status::Good, ""},
        {"NOSUCHCODE,1,,", Status::Refused, "unknown product code or barcode \"NOSUCHCODE\""},
        {"000216,1,,", Status::Refused, "no stock row at the location"},
        {"000002,abc,,", Status::Refused, "not a number"},
        {"000003,,,", Status::Refused, "no count"},
        {"000004,-2,,", Status::Refused, "negative"},
        {"000008,1,02/30/2026,", Status::Refused, "\"02/30/2026\" is no date"},
        {"000009,1,31/12/2026,", Status::Refused, "is no date"},
        {"000131,1,,", Status::Refused, "inactive"},
        {"000010,1,,", Status::Refused, "counted more than once (lines 13, 14)"},
        {barcodeOf("000010") + ",2,,", Status::Refused, "counted more than once (lines 13, 14)"},
        {",5,,", Status::Refused, "no product code"},
        {"000011,5", Status::Refused, "fields"},
        {"000014,\"1,000\",,", Status::Refused, "the count \"1,000\" is not a number"},
        {"000015,2,," + QString(256, u'J'), Status::Refused, "longer than 255 characters"},
        {"000016,2,," + QString(255, u'J'), Status::Good, ""},
        // As a handheld scanner writes a pack's GS1 DataMatrix: the GTIN and the expiry.
        {"]d2010" + barcodeOf("000017") +
             "17270300\x1d"
             "10LOT9,4,,",
         Status::Good, ""},
        {"(01)04809930486802(17)270331,4,,", Status::Refused, "check digit"},
        // A scanner that sends symbology identifiers; a pack's Digital Link.
        {"]E0" + barcodeOf("000018") + ",5,,", Status::Good, ""},
        {"https://id.gs1.org/01/0" + barcodeOf("000019") + "/10/L4?17=271231,6,,", Status::Good,
         ""},
        // What the window would round is refused, and so is what looks like a scanned code.
        {"000025,12.5,,", Status::Refused, "the count 12.5 is not a whole number"},
        {"000026,0.0001,,", Status::Refused, "not a whole number"},
        {"000027,1.5e308,,", Status::Refused, "too large to be a count"},
        {"000028,1000000,,", Status::Refused, "7 digits or more"},
        {"000029,999999,,", Status::Good, ""},
        // A code a spreadsheet read as a number: 000030 lost its zeros.
        {"30,4,,", Status::Good, ""},
        {"000031,1,12/31/27,", Status::Good, ""},
        {QString(200, u'Z') + ",1,,", Status::Refused, "Z...\""},
    };
    QString csv;
    for (const Case& c : cases)
        csv += c.line + "\n";
    std::vector<CheckedLine> lines = check(csv);
    ASSERT_EQ(lines.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].line.toStdString());
        EXPECT_EQ(lines[i].source.lineNumber, int(i) + 2);
        EXPECT_EQ(lines[i].status, cases[i].status) << lines[i].reason.toStdString();
        // An empty text is contained in any reason, so for the Good cases only the status is
        // really tested.
        EXPECT_TRUE(lines[i].reason.contains(cases[i].reason)) << lines[i].reason.toStdString();
    }
    // Without a default, each line needs a justification of its own, and one made of spaces counts
    // as none.
    run.defaultJustification.clear();
    const std::vector<CheckedLine> unjustified = check("000012,1,,   \n000013,1,,SPILLED\n");
    EXPECT_EQ(unjustified[0].status, Status::Refused);
    EXPECT_EQ(unjustified[0].reason, "no justification");
    EXPECT_EQ(unjustified[1].status, Status::Good);

    // A line's own justification wins; a barcode resolves to its product; a whole count
    // written with decimals is that count.
    EXPECT_EQ(lines[1].itemID, "000006");
    EXPECT_EQ(lines[1].justification, "RECOUNTED");
    EXPECT_EQ(lines[1].expiry.toDate(), DateTime::fromParts(2027, 1, 31));
    // The sheet said "12.0"; both the text and the number are expected in their whole form.
    EXPECT_EQ(lines[2].countedText, "12");
    EXPECT_EQ(lines[2].counted, 12.0);
    // Entry 18 is the scanned DataMatrix: 01 with a zero and the 13-digit barcode as GTIN, then 17
    // with the expiry 270300.
    const CheckedLine& scanned = lines[18];
    EXPECT_EQ(lines[27].itemID, "000030");
    EXPECT_EQ(lines[28].expiry.toDate(), DateTime::fromParts(2027, 12, 31));
    EXPECT_LT(lines[29].reason.size(), 160) << "a long code is quoted short";
    EXPECT_EQ(scanned.itemID, "000017");
    // In a GS1 date, day 00 stands for the last day of the month, so 270300 becomes March 31,
    // 2027.
    EXPECT_EQ(scanned.expiry.toDate(), DateTime::fromParts(2027, 3, 31));
    EXPECT_EQ(lines[20].itemID, "000018");
    EXPECT_EQ(lines[21].itemID, "000019");
    EXPECT_EQ(lines[21].expiry.toDate(), DateTime::fromParts(2027, 12, 31));
    // Compared only after both checks above, so neither of them may have written anything.
    EXPECT_EQ(written(), before);
    // The limit of 7 digits can be lifted: the count of 1000000 refused above is accepted once the
    // run allows large counts.
    run.allowLarge = true;
    EXPECT_EQ(check("000028,1000000,,FOUND\n")[0].status, Status::Good)
        << check("000028,1000000,,FOUND\n")[0].reason.toStdString();
}

TEST_P(CountImport, PostsGoodLinesOnceUnderTheDocumentNumber) {
    const DateTime expiry = DateTime::fromParts(2027, 12, 31);
    // One line with a new expiry, one that can't be posted, and one with a count of zero, which is
    // a real count and not a missing one.
    std::vector<CheckedLine> lines =
        check("000001,100,12/31/2027,\n000002,abc,,\n000006,0,,BROKEN\n");
    const Value oldExpiry6 = connection()
                                 .query("SELECT ExpiryDate FROM {Inventory.tbInvent} WHERE"
                                        " LocationID = '01' AND ItemID = '000006'")
                                 .field("ExpiryDate");
    // The refused line in the middle is passed over: it neither stops the run nor counts as
    // posted.
    const PostingProgress p = postCounts(lines, run);
    EXPECT_EQ(p.posted, 2);
    EXPECT_FALSE(p.stoppedAt);
    EXPECT_EQ(lines[0].status, Status::Posted);
    EXPECT_EQ(lines[1].status, Status::Refused);
    EXPECT_EQ(lines[2].status, Status::Posted);

    auto h = connection().query("SELECT ItemID, TransDate, NewBalance, ExpiryDate, Purpose, UserID"
                                " FROM {Inventory.tbInvAdjustment} WHERE TransNum = ?"
                                " ORDER BY ItemID",
                                {run.documentNumber});
    // Asserted before the fields are read, as the checks below rely on exactly two rows, 000001
    // first by the ORDER BY.
    ASSERT_EQ(h.recordCount(), 2);
    EXPECT_EQ(h.field("ItemID").toText(), "000001");
    EXPECT_EQ(h.field("TransDate").toDate(), run.countDate);
    EXPECT_EQ(h.field("NewBalance").toDouble(), 100.0);
    EXPECT_EQ(h.field("ExpiryDate").toDate(), expiry);
    EXPECT_EQ(h.field("Purpose").toText(), "YEARLY STOCK-TAKE");
    EXPECT_EQ(h.field("UserID").toText(), "DEMO");
    h.moveNext();
    EXPECT_EQ(h.field("Purpose").toText(), "BROKEN");
    EXPECT_EQ(h.field("ExpiryDate").isNull() ? QString() : h.field("ExpiryDate").toText(),
              oldExpiry6.isNull() ? QString() : oldExpiry6.toText())
        << "an empty expiry keeps the current one";
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM {Inventory.tbInvStockCard} WHERE RefNum = ?"
                    " AND SummaryCode = 'AD'",
                    {run.documentNumber}),
              2);
    // The log text holds the balance replaced and the new one: 000006 had 90 on hand and was
    // counted as 0.
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM {Inventory.tbInvUserLog} WHERE Activity ="
                    " 'Update Physical Count From 90 to 0 Product Code:000006'"),
              1);

    // Again, with the refused line mended: only that line is new.
    const QString afterFirst = written();
    // The lines posted before are recognised under the same document number, so the whole sheet
    // can be given again and only 000002 is left to do.
    lines = check("000001,100,12/31/2027,\n000002,7,,\n000006,0,,BROKEN\n");
    EXPECT_EQ(lines[0].status, Status::AlreadyPosted);
    EXPECT_EQ(lines[1].status, Status::Good);
    EXPECT_EQ(lines[2].status, Status::AlreadyPosted);
    EXPECT_EQ(postCounts(lines, run).posted, 1);
    lines = check("000001,100,12/31/2027,\n000002,7,,\n000006,0,,BROKEN\n");
    for (const CheckedLine& l : lines)
        EXPECT_EQ(l.status, Status::AlreadyPosted);
    const QString afterSecond = written();
    // Posting a sheet with nothing new must leave no trace at all, not even a row in the user log.
    EXPECT_EQ(postCounts(lines, run).posted, 0);
    EXPECT_EQ(written(), afterSecond);
    // Guards the comparison above: it shows that written() does change when a line is posted.
    EXPECT_NE(afterFirst, afterSecond);
    // Two rows from the first posting and one from the second; a line posted twice would make it
    // more.
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM {Inventory.tbInvAdjustment} WHERE TransNum = ?",
                    {run.documentNumber}),
              3);

    // Another document number is another stock-take.
    run.documentNumber = "ST-2025-02";
    // Product 000001 is already posted under the first number, yet it is good again here, because
    // only rows of the run's own document number count.
    EXPECT_EQ(check("000001,90,,\n")[0].status, Status::Good);
}

// A later count made elsewhere between the check and the posting: the line is refused by
// the posting, under the lock, with that count's date and user, and nothing of it written.
TEST_P(CountImport, ALineCountedLaterElsewhereAfterTheCheckIsRefused) {
    // The sheet is dated June 1, 2025 at 9:00, so the count recorded below, on June 2 at 10:00, is
    // the later one.
    run.countDate = DateTime::fromParts(2025, 6, 1, 9);
    std::vector<CheckedLine> lines = check("000006,5,,\n");
    ASSERT_EQ(lines[0].status, Status::Good) << lines[0].reason.toStdString();
    // Done after the check has called the line good, so only the posting's own look at the stock
    // row can find it.
    connection().execute("UPDATE {Inventory.tbInvent} SET LastInventoryCount = ?"
                         " WHERE LocationID = '01' AND ItemID = '000006'",
                         {DateTime::fromParts(2025, 6, 2, 10)});
    // Taken after the update above, so that a difference could come only from the posting.
    const QString before = written();
    EXPECT_EQ(postCounts(lines, run).posted, 0);
    EXPECT_EQ(lines[0].status, Status::Refused);
    EXPECT_EQ(lines[0].reason.toStdString(),
              "a later count is recorded (06/02/2025 10:00:00 AM); this count would not change "
              "the stock");
    EXPECT_EQ(written(), before);
}

// Two runs of one sheet checked side by side: the second to post finds the first's rows
// under the stock row's lock and posts nothing twice. A balance posted elsewhere after the
// check is the one the log line says was replaced.
TEST_P(CountImport, RunsCheckedTogetherPostOnceAndLogTheBalanceReplaced) {
    std::vector<CheckedLine> first = check("000001,100,,\n");
    // Both checks run before either posting, so both see the same unposted product and find it
    // good.
    std::vector<CheckedLine> second = check("000001,100,,\n");
    ASSERT_EQ(second[0].status, Status::Good);
    // Changes the balance after both checks, so a log line built from what the check read would
    // not say 77.
    connection().execute("UPDATE {Inventory.tbInvent} SET OnHand = 77 WHERE LocationID = '01'"
                         " AND ItemID = '000001'");
    EXPECT_EQ(postCounts(first, run).posted, 1);
    EXPECT_EQ(postCounts(second, run).posted, 0);
    // The posting corrects the status in the caller's lines: what the check called good is now
    // reported as already posted.
    EXPECT_EQ(second[0].status, Status::AlreadyPosted);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM {Inventory.tbInvAdjustment} WHERE TransNum = ?",
                    {run.documentNumber}),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM {Inventory.tbInvUserLog} WHERE Activity ="
                    " 'Update Physical Count From 77 to 100 Product Code:000001'"),
              1);
}

// As Ctrl+C asks it: the line before is whole, the rest untouched, and a rerun posts them.
TEST_P(CountImport, AStopRequestEndsTheRunBetweenTwoLines) {
    const QString csv = "000001,100,,\n000002,7,,\n000006,0,,\n";
    std::vector<CheckedLine> lines = check(csv);
    int asked = 0;
    // The first question is answered no and the second yes, so one line is posted before the run
    // ends. The empty third argument leaves out the progress callback.
    const PostingProgress p = postCounts(lines, run, {}, [&] { return ++asked > 1; });
    EXPECT_EQ(p.posted, 1);
    ASSERT_TRUE(p.stoppedAt);
    // stoppedAt is the zero-based index of the first line not dealt with: 1 is product 000002,
    // which keeps the status Good.
    EXPECT_EQ(*p.stoppedAt, 1u);
    EXPECT_EQ(lines[1].status, Status::Good);
    const char* history =
        "SELECT COUNT(*) AS n FROM {Inventory.tbInvAdjustment} WHERE TransNum = ?";
    EXPECT_EQ(count(history, {run.documentNumber}), 1);

    // The sheet has to be checked again to find 000001 already posted; the two lines left then
    // bring the history to three rows.
    lines = check(csv);
    EXPECT_EQ(postCounts(lines, run).posted, 2);
    EXPECT_EQ(count(history, {run.documentNumber}), 3);
}

// The server goes away after the first line and is back a few seconds later, as in a
// failover: the run waits for it and carries on with the lines left, each posted once.
TEST_P(CountImport, ARunCaughtInAFailoverCarriesOnWhenTheServerIsBack) {
    if (engine() == Engine::SQLite) GTEST_SKIP() << "no server to lose";
    // The proxy needs the server's real port, taken from the connection string, or PostgreSQL's
    // default 5432 where none is given.
    const auto port =
        QRegularExpression(R"(\bport=(\d+))").match(database().workstationInfo().target);
    countwell::testing::StallProxy proxy(port.hasMatch() ? port.captured(1).toInt() : 5432);
    platform::db::ConnectionInfo info = database().workstationInfo();
    // The proxy's port is appended, since libpq uses the last value when a keyword is repeated.
    // That sends this connection through the proxy and leaves the rest of the settings alone.
    info.target += QString(" port=%1").arg(proxy.port());
    gConnection = nullptr;
    m_host =
        std::make_unique<HostConnectionObject>(platform::db::Connection::open(info), "DEMO", "");
    gConnection = m_host.get();

    std::vector<CheckedLine> lines = check("000001,100,,\n000002,7,,\n000006,0,,\n");
    std::thread back;
    // The progress callback runs within postCounts, so the link drops right after the first line
    // is done. Restoring it needs a second thread, because the run itself is then busy waiting for
    // the server.
    const PostingProgress p = postCounts(lines, run, [&](int done, int) {
        if (done != 1) return;
        proxy.drop();
        back = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::seconds(3));
            proxy.restore();
        });
    });
    // The thread exists only if the callback saw one line done. It uses the proxy by reference and
    // must be joined before either goes out of scope, as destroying a joinable std::thread ends
    // the program.
    if (back.joinable()) back.join();
    EXPECT_FALSE(p.stoppedAt) << p.failure.toStdString();
    // Three posted lines and three history rows together show that no line was lost and none was
    // sent twice.
    EXPECT_EQ(p.posted, 3);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM {Inventory.tbInvAdjustment} WHERE TransNum = ?",
                    {run.documentNumber}),
              3);
}

// The link breaks as a batch commits, or before the batch reaches the server: either way its
// lines are posted once and counted as posted by this run.
TEST_P(CountImport, ABatchWhoseAnswerWasLostIsPostedOnceAndCountedAsPosted) {
    if (engine() == Engine::SQLite) GTEST_SKIP() << "no server to lose";
    const auto port =
        QRegularExpression(R"(\bport=(\d+))").match(database().workstationInfo().target);
    using Cut = countwell::testing::StallProxy::Cut;
    // In both cases the run sees only a broken link: with AnswerLost the batch is in the database,
    // with RequestLost it is not. It has to find out which before it sends anything again.
    for (const Cut cut : {Cut::AnswerLost, Cut::RequestLost}) {
        SCOPED_TRACE(cut == Cut::AnswerLost ? "committed" : "not committed");
        countwell::testing::StallProxy proxy(port.hasMatch() ? port.captured(1).toInt() : 5432);
        platform::db::ConnectionInfo info = database().workstationInfo();
        info.target += QString(" port=%1").arg(proxy.port());
        gConnection = nullptr;
        m_host = std::make_unique<HostConnectionObject>(platform::db::Connection::open(info),
                                                        "DEMO", "");
        gConnection = m_host.get();
        // Each pass needs its own number, because the first pass's rows stay in the database and
        // would make the same lines already posted in the second.
        run.documentNumber = cut == Cut::AnswerLost ? "ST-LOST-1" : "ST-LOST-2";

        // One line, then a batch of two: the cut takes the batch.
        std::vector<CheckedLine> lines = check("000001,100,,\n000002,7,,\n000006,0,,\n");
        // The cut is armed once one line is done, so the next request, the one carrying 000002 and
        // 000006, is the one it hits.
        const PostingProgress p = postCounts(lines, run, [&](int done, int) {
            if (done == 1) proxy.cutNextRequest(cut);
        });
        EXPECT_FALSE(p.stoppedAt) << p.failure.toStdString();
        // Also with AnswerLost, the two lines found in the database belong to this run and count
        // as posted, not as posted before.
        EXPECT_EQ(p.posted, 3);
        EXPECT_EQ(count("SELECT COUNT(*) AS n FROM {Inventory.tbInvAdjustment} WHERE TransNum = ?",
                        {run.documentNumber}),
                  3);
    }
}

TEST_P(CountImport, ADatabaseErrorStopsTheRunWithEveryEarlierLineWhole) {
    if (engine() == Engine::SQLite) {
        // The trigger fails the stock card insert for product 000006 alone, so the error strikes
        // in the middle of a line's writes and the other products post as usual.
        connection().execute("CREATE TRIGGER cw_full BEFORE INSERT ON tbInvStockCard"
                             " WHEN NEW.ItemID = '000006' BEGIN"
                             " SELECT RAISE(ABORT, 'the stock card is full'); END");
    } else {
        // PostgreSQL needs a function for the trigger to execute. The statement is given the real
        // schema and lower-case names, as unquoted names are folded to lower case there.
        connection().executeScript(
            "CREATE FUNCTION inventory.cw_full() RETURNS trigger AS $$ BEGIN"
            " IF NEW.itemid = '000006' THEN RAISE EXCEPTION 'the stock card is full'; END IF;"
            " RETURN NEW; END $$ LANGUAGE plpgsql;"
            "CREATE TRIGGER cw_full BEFORE INSERT ON inventory.tbinvstockcard FOR EACH ROW"
            " EXECUTE FUNCTION inventory.cw_full();");
    }
    // The failing product is third, with two lines before it that must stay and one after it that
    // must not be tried.
    std::vector<CheckedLine> lines = check("000001,100,,\n000002,5,,\n000006,1,,\n000007,2,,\n");
    const Value onHand6 = connection()
                              .query("SELECT OnHand FROM {Inventory.tbInvent} WHERE"
                                     " LocationID = '01' AND ItemID = '000006'")
                              .field("OnHand");
    const PostingProgress p = postCounts(lines, run);
    // Product 000002 must be kept even if it travels in the same batch as the failing line: the
    // error may undo only the line it belongs to.
    EXPECT_EQ(p.posted, 2);
    ASSERT_TRUE(p.stoppedAt);
    EXPECT_EQ(*p.stoppedAt, 2u);
    EXPECT_TRUE(p.failure.contains("the stock card is full")) << p.failure.toStdString();
    EXPECT_EQ(lines[3].status, Status::Good) << "not posted";

    // Table and column names can't be bound as parameters, so they are put into the text; the
    // document number is bound.
    auto posted = [&](const QString& table, const QString& column) {
        return count(
            QString("SELECT COUNT(*) AS n FROM {Inventory.%1} WHERE %2 = ?").arg(table, column),
            {run.documentNumber});
    };
    // History, stock card and log must each show two lines. A third row in one of them would mean
    // that part of the failed line was left behind.
    EXPECT_EQ(posted("tbInvAdjustment", "TransNum"), 2);
    EXPECT_EQ(posted("tbInvStockCard", "RefNum"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM {Inventory.tbInvUserLog} WHERE Activity LIKE"
                    " 'Update Physical Count From %'"),
              2);
    EXPECT_EQ(connection()
                  .query("SELECT OnHand FROM {Inventory.tbInvent} WHERE LocationID = '01' AND"
                         " ItemID = '000006'")
                  .field("OnHand")
                  .toDouble(),
              onHand6.toDouble())
        << "the failed line's stock row is rolled back";
}

TEST_P(CountImport, TheLocationIsCheckedAsTheWindowChecksIt) {
    struct Case {
        const char* user;
        const char* access;
        const char* location;
        const char* error; // empty: allowed
    };
    // User 10023 is allowed at 02 and refused at 01, so the outcome depends on the user and
    // location together, while location 99 is refused because it doesn't exist.
    for (const Case& c : {Case{"DEMO", "", "05", ""}, Case{"10023", "", "02", ""},
                          Case{"10023", "", "01", "User 10023 is not assigned to location 01"},
                          Case{"10045", "", "01", "not assigned"}, Case{"ADMIN", "A", "06", ""},
                          Case{"DEMO", "", "99", "no location with the code \"99\""}}) {
        SCOPED_TRACE(std::string(c.user) + " at " + c.location);
        // checkLocation takes only the location, so the user and access code have to be in place
        // through the sign-in before each call.
        signIn(c.user, c.access);
        try {
            const QString name = checkLocation(c.location);
            // Reached only when nothing was thrown, so it fails for a case that expected an error.
            EXPECT_STREQ(c.error, "");
            EXPECT_FALSE(name.isEmpty());
        } catch (const platform::Error& e) {
            // The test for a non-empty expectation is needed because any description contains the
            // empty text; without it an error in an allowed case would pass.
            EXPECT_TRUE(*c.error && e.description().contains(c.error))
                << e.description().toStdString();
        }
    }
}

// The TEST_P bodies run only through this: it creates each of them once for every engine that
// allEngines supplies, with engineName giving the suffix in the test's name.
INSTANTIATE_TEST_SUITE_P(Engines, CountImport, countwell::testing::allEngines(),
                         countwell::testing::engineName);

} // namespace
} // namespace countwell::stocktake
