// The stock-take document of the demo pharmacy: opened with its snapshot, counted,
// approved and posted against the snapshot, on SQLite and PostgreSQL (as the workstation
// login on the second pass).
#include "apps/hostobject/HostConnectionObject.h"
#include "host/Context.h"
#include "platform/value/Error.h"
#include "stocktake/StockTake.h"
#include "tests/support/TestDatabases.h"

#include <gtest/gtest.h>

#include <cmath>

namespace countwell::stocktake {
namespace {

using platform::DateTime;
using platform::Value;
using Outcome = PostedLine::Outcome;

// Each test works through the global connection, which signIn() points at a host object owned
// here. Signing in again changes the user but not the data, so one test can count as one user and
// approve as another.
class StockTakeDocument : public countwell::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A skip or fatal failure in the base SetUp leaves only that function, so it must be asked
        // for here before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        signIn("DEMO", "");
    }
    void TearDown() override {
        gConnection = nullptr;
        m_host.reset();
        EngineTest::TearDown();
    }
    // Opens a further connection to the same database, so the documents made under the previous
    // user are still there. The global is null while the old host object is replaced.
    void signIn(const QString& user, const QString& accessCode) {
        gConnection = nullptr;
        m_host = std::make_unique<HostConnectionObject>(database().openAnother(), user, accessCode);
        gConnection = m_host.get();
        gUserID = user;
        gAccessCode = accessCode;
    }
    // The column name is put into the statement's text, so pass only a literal column name; the
    // item is bound as a parameter.
    double stock(const QString& item, const char* column = "OnHand") {
        return connection()
            .query(QString("SELECT %1 FROM {Inventory.tbInvent} WHERE LocationID = '01' AND"
                           " ItemID = ?")
                       .arg(column),
                   {item})
            .field(column)
            .toDouble();
    }
    // The statement has to name its result n.
    int count(const QString& statement, const platform::db::Parameters& params = {}) {
        return connection().query(statement, params).field("n").toInt32();
    }
    // Booked by another program after the snapshot: the stock card line and the stock row.
    void dispense(const QString& item, double quantity, DateTime when) {
        connection().execute("INSERT INTO {Inventory.tbInvStockCard} (LocationID, ItemID,"
                             " TransDate, RefNum, SummaryCode, ItemType, Quantity, Balance)"
                             " VALUES ('01', ?, ?, 'RX-1', 'WD', 'P', ?, 0)",
                             {item, when, quantity});
        connection().execute("UPDATE {Inventory.tbInvent} SET OnHand = OnHand - ? WHERE"
                             " LocationID = '01' AND ItemID = ?",
                             {quantity, item});
    }
    // DateTime counts in days, so minutes are divided by the 1440 in a day: 5 minutes add about
    // 0.0035.
    static DateTime later(DateTime d, int minutes) { return DateTime(d.days() + minutes / 1440.0); }
    static CountEntry entry(const QString& item, double counted) {
        CountEntry e;
        e.itemID = item;
        e.counted = counted;
        return e;
    }
    // Returns a reference into the vector passed in, so a result taken from a temporary must be
    // used within the same statement or copied. A missing item is reported and the first line
    // returned, which needs a vector that is not empty.
    const DocumentLine& line(const std::vector<DocumentLine>& lines, const QString& item) {
        for (const DocumentLine& l : lines)
            if (l.itemID == item) return l;
        ADD_FAILURE() << "no line " << item.toStdString();
        return lines.front();
    }
    std::unique_ptr<HostConnectionObject> m_host;
};

TEST_P(StockTakeDocument, OpensWithTheSnapshotOfTheActiveProductsAndOneAtATime) {
    // A null status counts as active, and the product must be active both at the location and in
    // the master table.
    const int active = count("SELECT COUNT(*) AS n FROM {Inventory.tbInvent} I JOIN"
                             " {Inventory.tbInvMaster} M ON M.ItemID = I.ItemID WHERE"
                             " I.LocationID = '01' AND COALESCE(I.ItemStatus, 0) = 0 AND"
                             " COALESCE(M.ItemStatus, 0) = 0");
    // The two flags are blind counting and required approval, in that order.
    const Document d = openStockTake({"01", {}, false, false});
    EXPECT_TRUE(d.number.startsWith("CS-01-")) << d.number.toStdString();
    EXPECT_EQ(d.status, DocumentStatus::Open);
    EXPECT_EQ(d.openedBy, "DEMO");
    EXPECT_EQ(d.lines, active);
    EXPECT_EQ(d.counted, 0);
    const std::vector<DocumentLine> lines = stockTakeLines(d.number);
    ASSERT_EQ(int(lines.size()), active);
    EXPECT_EQ(line(lines, "000001").snapshotOnHand, stock("000001"));
    for (const DocumentLine& l : lines)
        EXPECT_NE(l.itemID, "000131") << "an inactive product is not counted";

    // Caught by hand instead of with EXPECT_THROW because the message is checked too: it must name
    // the stock-take already open.
    try {
        openStockTake({"01", {}, false, false});
        ADD_FAILURE() << "a second stock-take of 01 was opened";
    } catch (const platform::Error& e) {
        EXPECT_TRUE(e.description().contains(d.number)) << e.description().toStdString();
    }
    // Checked first because the next line dereferences the result, which is empty when nothing is
    // in progress.
    ASSERT_TRUE(stockTakeInProgress("01"));
    EXPECT_EQ(stockTakeInProgress("01")->number, d.number);
    EXPECT_FALSE(stockTakeInProgress("02"));

    // A filter covers fewer products; one that covers none opens nothing.
    const int group = connection()
                          .query("SELECT GroupCode FROM {Inventory.tbInvMaster} WHERE ItemID ="
                                 " '000001'")
                          .field("GroupCode")
                          .toInt32();
    DocumentFilter byGroup;
    byGroup.groupCode = group;
    // A stock-take at 07 may open while 01 has one: the limit is one for each location.
    const Document g = openStockTake({"07", byGroup, true, true});
    EXPECT_GT(g.lines, 0);
    EXPECT_LT(g.lines, count("SELECT COUNT(*) AS n FROM {Inventory.tbInvent} WHERE LocationID = "
                             "'07'"));
    EXPECT_TRUE(g.blind);
    EXPECT_TRUE(g.approvalRequired);
    // No product is expected to expire before 1990, so the filter matches nothing; the refusal
    // must also leave no document in progress at 02.
    DocumentFilter expired;
    expired.expiryBefore = QDate(1990, 1, 1);
    EXPECT_THROW(openStockTake({"02", expired, false, false}), platform::Error);
    EXPECT_FALSE(stockTakeInProgress("02"));

    // The refused openings have left nothing behind, so the list holds one document for 01 and,
    // with 07, two in all.
    EXPECT_EQ(listStockTakes({"01"}).size(), 1u);
    EXPECT_EQ(listStockTakes().size(), 2u);

    signIn("10045", ""); // at no location
    EXPECT_THROW(openStockTake({"03", {}, false, false}), platform::Error);
}

// The posted balance is the count plus what moved since the snapshot: 40 counted and 3 dispensed a
// minute later give 40 - 3 = 37.
TEST_P(StockTakeDocument, PostsAgainstTheSnapshotKeepingWhatWasDispensedSince) {
    const Document d = openStockTake({"01", {}, false, false});
    const DateTime after = later(d.snapshotDate, 1);
    dispense("000002", 3, after);
    recordCounts(d.number, {entry("000002", 40), entry("000006", 12)});

    const std::vector<DocumentLine> preview = stockTakeLines(d.number);
    const DocumentLine& dispensed = line(preview, "000002");
    EXPECT_EQ(dispensed.movementsSince, 1);
    EXPECT_EQ(dispensed.movedSince, -3.0);
    EXPECT_EQ(dispensed.toPost(), 37.0);
    EXPECT_EQ(line(preview, "000006").movementsSince, 0);

    PostRequest request;
    // With Leave, the products nobody counted are passed over, so two posted lines are enough to
    // bring the whole document to Posted.
    request.uncounted = Uncounted::Leave;
    const PostRun run = postStockTake(d.number, request);
    EXPECT_FALSE(run.stopped) << run.failure.toStdString();
    EXPECT_EQ(run.posted, 2);
    EXPECT_EQ(run.status, DocumentStatus::Posted);
    EXPECT_EQ(stock("000002"), 37.0) << "the 3 dispensed after the snapshot stay dispensed";
    EXPECT_EQ(stock("000006"), 12.0);
    // The adjustment carries the time of the snapshot, not of the posting, because that is the
    // moment the count speaks for.
    EXPECT_EQ(connection()
                  .query("SELECT TransDate FROM {Inventory.tbInvAdjustment} WHERE TransNum = ?"
                         " AND ItemID = '000002'",
                         {d.number})
                  .field("TransDate")
                  .toDate(),
              d.snapshotDate);
    EXPECT_EQ(findStockTake(d.number).status, DocumentStatus::Posted);
    EXPECT_EQ(findStockTake(d.number).posted, 2);
    // A posted document takes no more counts.
    EXPECT_THROW(recordCount(d.number, entry("000007", 1)), platform::Error);
}

TEST_P(StockTakeDocument, ALineCountedAgainAfterTheSnapshotIsRefused) {
    const Document d = openStockTake({"01", {}, false, false});
    // Stands for a count made elsewhere 5 minutes after the snapshot, which the document's older
    // figure must not overwrite.
    connection().execute("UPDATE {Inventory.tbInvent} SET LastInventoryCount = ? WHERE"
                         " LocationID = '01' AND ItemID = '000002'",
                         {later(d.snapshotDate, 5)});
    recordCounts(d.number, {entry("000002", 40), entry("000006", 12)});
    EXPECT_TRUE(line(stockTakeLines(d.number), "000002").countedSinceSnapshot);
    const double before = stock("000002");
    // A default request neither leaves nor zeroes the uncounted lines, so the document stays Open
    // even though 000006 is posted.
    const PostRun run = postStockTake(d.number, {});
    EXPECT_EQ(run.posted, 1);
    // Set only when the line is found, so a run that does not report 000002 at all fails too,
    // instead of passing through an empty loop.
    bool refused = false;
    for (const PostedLine& l : run.lines)
        if (l.itemID == "000002") {
            refused = l.outcome == Outcome::Refused;
            EXPECT_TRUE(l.reason.contains("after the stock-take's snapshot"))
                << l.reason.toStdString();
        }
    EXPECT_TRUE(refused);
    EXPECT_EQ(stock("000002"), before);
    EXPECT_EQ(run.status, DocumentStatus::Open) << "uncounted lines wait";
}

// Follows one document from a held count through recount, refusal, approval, loss of the approval
// and a second approval to the posting. The order matters, since each step starts from the state
// the last one left.
TEST_P(StockTakeDocument, CountsRecountsHoldsAndApprovalByAnotherUser) {
    const Document d = openStockTake({"01", {}, false, true});
    const double snapshot = stock("000002");
    // 500 above the snapshot is beyond 10% for any snapshot under 5000, so this count is held; the
    // other entry equals its stock, has no variance and is recorded.
    CountEntry far = entry("000002", snapshot + 500);
    far.variancePercent = 10;
    CountEntry near = entry("000006", stock("000006"));
    near.variancePercent = 10;
    // The outcomes come back in the order of the entries.
    EXPECT_EQ(recordCounts(d.number, {far, near}),
              (std::vector<CountOutcome>{CountOutcome::Held, CountOutcome::Recorded}));
    EXPECT_EQ(findStockTake(d.number).held, 1);
    // Three entries that are refused: a fractional count of this product, an unknown product, and
    // one product twice in the same call.
    EXPECT_THROW(recordCount(d.number, entry("000002", 2.5)), platform::Error);
    EXPECT_THROW(recordCount(d.number, entry("NOSUCH", 1)), platform::Error);
    EXPECT_THROW(recordCounts(d.number, {entry("000006", 1), entry("000006", 2)}), platform::Error);

    // A sheet read again changes nothing; a real recount releases the hold.
    CountEntry again = far;
    // Marks the same figure as a sheet read twice and not as a second count, so the line stays
    // held.
    again.repeatIsRecount = false;
    EXPECT_EQ(recordCount(d.number, again), CountOutcome::Unchanged);
    EXPECT_EQ(recordCount(d.number, entry("000002", snapshot + 499)), CountOutcome::Recounted);
    // Copied, not bound to a reference, because the vector it comes from is gone at the end of
    // this statement.
    DocumentLine recounted = line(stockTakeLines(d.number), "000002");
    EXPECT_TRUE(recounted.recounted);
    EXPECT_FALSE(recounted.heldForRecount);
    EXPECT_EQ(recounted.countedBy, "DEMO");
    EXPECT_EQ(*recounted.counted, snapshot + 499);

    // Approval is required: not by the counter, then by another user.
    EXPECT_THROW(postStockTake(d.number, {}), platform::Error);
    // DEMO entered the counts and so may not approve them; ADMIN, who counted nothing, may.
    EXPECT_THROW(approveStockTake(d.number), platform::Error);
    signIn("ADMIN", "A");
    approveStockTake(d.number);
    Document approved = findStockTake(d.number);
    EXPECT_EQ(approved.status, DocumentStatus::Approved);
    EXPECT_EQ(approved.approvedBy, "ADMIN");

    // Counting again takes the approval back.
    signIn("DEMO", "");
    // The approval covered the counts as they stood, so a new one returns the document to Open and
    // clears the approver. That is why ADMIN has to approve again below.
    recordCount(d.number, entry("000007", 4));
    EXPECT_EQ(findStockTake(d.number).status, DocumentStatus::Open);
    EXPECT_TRUE(findStockTake(d.number).approvedBy.isEmpty());
    signIn("ADMIN", "A");
    approveStockTake(d.number);
    PostRequest zero;
    // With Zero, uncounted products are posted as 0, so the number posted equals all the lines of
    // the document.
    zero.uncounted = Uncounted::Zero;
    const PostRun run = postStockTake(d.number, zero);
    EXPECT_EQ(run.posted, d.lines);
    EXPECT_EQ(run.status, DocumentStatus::Posted);
    EXPECT_EQ(stock("000002"), snapshot + 499);
    // The adjustments bear the user who posted, not the one who counted.
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM {Inventory.tbInvAdjustment} WHERE TransNum = ? AND"
                    " UserID = 'ADMIN'",
                    {d.number}),
              d.lines);
}

// A window reading again only what changed: counts, a release by the approval, a movement
// booked at the location, a posting; nothing when nothing changed.
TEST_P(StockTakeDocument, AReadSinceAMarkBringsOnlyTheLinesChangedSince) {
    const Document d = openStockTake({"01", {}, false, true});
    const auto items = [](const ChangedLines& changed) {
        QStringList out;
        for (const DocumentLine& l : changed.lines)
            out << l.itemID;
        return out;
    };
    // With nothing changed the list is empty, but the document's own number and status still come
    // back.
    const ChangedLines none = linesChangedSince(d.number, linesMark(d.number));
    EXPECT_EQ(items(none), QStringList());
    EXPECT_EQ(none.document.status, DocumentStatus::Open);
    EXPECT_EQ(none.document.number, d.number);

    // Two lines change in one call: 000002 is simply recorded, while 000006, 500 over with a limit
    // of 10%, is held.
    CountEntry far = entry("000006", stock("000006") + 500);
    far.variancePercent = 10;
    recordCounts(d.number, {entry("000002", 40), far});
    const ChangedLines counted = linesChangedSince(d.number, none.mark);
    // Asserted, not just expected, because the lines are then read by index.
    ASSERT_EQ(items(counted), QStringList({"000002", "000006"}));
    EXPECT_EQ(*counted.lines[0].counted, 40);
    EXPECT_TRUE(counted.lines[1].heldForRecount);
    EXPECT_EQ(items(linesChangedSince(d.number, counted.mark)), QStringList());

    // Another program books a dispensing after the snapshot: that line comes with its
    // movement (and once more, from the mark before the last), then no more.
    dispense("000007", 3, later(d.snapshotDate, 1));
    const ChangedLines moved = linesChangedSince(d.number, counted.mark);
    ASSERT_EQ(items(moved), QStringList({"000007"}));
    EXPECT_EQ(moved.lines[0].movedSince, -3.0);
    EXPECT_EQ(moved.lines[0].movementsSince, 1);
    const ChangedLines again = linesChangedSince(d.number, moved.mark);
    EXPECT_EQ(items(again), QStringList({"000007"}));
    EXPECT_EQ(items(linesChangedSince(d.number, again.mark)), QStringList());

    // The approval releases the held line; the posting marks the posted ones.
    signIn("ADMIN", "A");
    // The approval changes only the held line, so 000006 comes back and 000002, recorded without a
    // hold, does not.
    approveStockTake(d.number);
    const ChangedLines approved = linesChangedSince(d.number, again.mark);
    ASSERT_EQ(items(approved), QStringList({"000006"}));
    EXPECT_FALSE(approved.lines[0].heldForRecount);
    EXPECT_EQ(approved.document.status, DocumentStatus::Approved);
    EXPECT_EQ(approved.document.approvedBy, "ADMIN");
    PostRequest leave;
    leave.uncounted = Uncounted::Leave;
    EXPECT_EQ(postStockTake(d.number, leave).posted, 2);
    // 000007 is missing here because it was never counted, and Leave does not post it.
    const ChangedLines posted = linesChangedSince(d.number, approved.mark);
    ASSERT_EQ(items(posted), QStringList({"000002", "000006"}));
    EXPECT_TRUE(posted.lines[0].posted && posted.lines[1].posted);
    EXPECT_EQ(posted.document.status, DocumentStatus::Posted);
}

// Its own limit holds a count whatever limit the counting workstation gives, or none.
TEST_P(StockTakeDocument, ItsOwnVarianceLimitWinsOverTheWorkstations) {
    // Zero, a negative limit, one that is too high and one that is not a number are all refused.
    // None may leave a document behind, or the opening of 01 below would fail.
    for (double refused : {0.0, -5.0, 1001.0, std::nan("")}) {
        OpenRequest r{"01", {}, false, false};
        r.varianceLimit = refused;
        EXPECT_THROW(openStockTake(r), platform::Error) << refused;
    }
    OpenRequest request{"01", {}, false, false};
    request.varianceLimit = 50;
    const Document d = openStockTake(request);
    EXPECT_EQ(findStockTake(d.number).varianceLimit, 50);
    // The document's 50 wins over the workstation's 10; a document without a limit falls back to
    // the workstation's.
    EXPECT_EQ(varianceLimit(d, 10), 50);
    EXPECT_EQ(varianceLimit(Document{}, 10), 10);
    const double a = stock("000002"), b = stock("000006"), c = stock("000007");
    // Above 10 the rounding cannot carry the counts across the 50% limit: from 11, 11 * 1.3 rounds
    // to 14, about 27% over, and 11 * 1.6 rounds to 18, about 64% over.
    ASSERT_GT(a, 10);
    ASSERT_GT(b, 10);
    ASSERT_GT(c, 10);
    CountEntry within =
        entry("000002", std::round(a * 1.3)); // beyond the workstation's 10%, within 50%
    within.variancePercent = 10;
    CountEntry beyond =
        entry("000006", std::round(b * 1.6)); // beyond 50%, with no workstation limit
    CountEntry wider =
        entry("000007", std::round(c * 1.6)); // beyond 50%, within the workstation's 100%
    wider.variancePercent = 100;
    EXPECT_EQ(recordCounts(d.number, {within, beyond, wider}),
              (std::vector<CountOutcome>{CountOutcome::Recorded, CountOutcome::Held,
                                         CountOutcome::Held}));
    EXPECT_TRUE(line(stockTakeLines(d.number), "000006").heldForRecount);
}

TEST_P(StockTakeDocument, AStoppedPostingIsFinishedByARerunNeverTwice) {
    const Document d = openStockTake({"01", {}, false, false});
    recordCounts(d.number, {entry("000002", 1), entry("000006", 2), entry("000007", 3)});
    PostRequest leave;
    leave.uncounted = Uncounted::Leave;
    int asked = 0;
    // The last argument is asked whether to stop: the first two answers are no and the third is
    // yes, so two of the three lines are posted.
    const PostRun first = postStockTake(d.number, leave, {}, [&] { return ++asked > 2; });
    EXPECT_TRUE(first.stopped);
    EXPECT_EQ(first.posted, 2);
    EXPECT_NE(findStockTake(d.number).status, DocumentStatus::Posted);
    EXPECT_THROW(cancelStockTake(d.number), platform::Error) << "lines are posted";

    // The rerun takes up only the line still unposted, 2 + 1 = 3, and the count of adjustments
    // below confirms that none was written twice.
    const PostRun second = postStockTake(d.number, leave);
    EXPECT_FALSE(second.stopped);
    EXPECT_EQ(second.posted, 1);
    EXPECT_EQ(second.status, DocumentStatus::Posted);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM {Inventory.tbInvAdjustment} WHERE TransNum = ?",
                    {d.number}),
              3);
    EXPECT_THROW(postStockTake(d.number, leave), platform::Error) << "posted is final";
}

// Cancelling is final for the document, which then takes neither counts nor a posting, but it
// frees the location for a new one with a number of its own.
TEST_P(StockTakeDocument, ACancelledStockTakeLetsTheLocationOpenAnother) {
    const Document d = openStockTake({"01", {}, false, false});
    recordCount(d.number, entry("000002", 1));
    cancelStockTake(d.number);
    EXPECT_EQ(findStockTake(d.number).status, DocumentStatus::Cancelled);
    EXPECT_THROW(recordCount(d.number, entry("000002", 1)), platform::Error);
    EXPECT_THROW(postStockTake(d.number, {}), platform::Error);
    EXPECT_FALSE(stockTakeInProgress("01"));
    EXPECT_NE(openStockTake({"01", {}, false, false}).number, d.number);
    EXPECT_THROW(findStockTake("CS-NONE"), platform::Error);
}

INSTANTIATE_TEST_SUITE_P(Engines, StockTakeDocument, countwell::testing::allEngines(),
                         countwell::testing::engineName);

} // namespace
} // namespace countwell::stocktake
