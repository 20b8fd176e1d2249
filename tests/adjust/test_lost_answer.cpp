// A save whose answer is lost on the way back (the link breaks as the server commits, or
// before the request reaches it): the window reads the save back and tells the clerk.
#include "tests/adjust/AdjustFixture.h"

#include "apps/hostobject/HostConnectionObject.h"
#include "counting/AdjustmentPosting.h"
#include "host/Context.h"
#include "platform/db/Connection.h"
#include "platform/value/Error.h"
#include "tests/support/StallProxy.h"

#include <QRegularExpression>

namespace countwell::test {
namespace {

using platform::forms::MessageBox;
using Cut = countwell::testing::StallProxy::Cut;

// The window's connection goes through a proxy that can cut it.
class AdjustLostAnswer : public AdjustTest {
protected:
    void SetUp() override {
        AdjustTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (engine() == platform::db::Engine::SQLite) GTEST_SKIP() << "no link to lose";
        platform::db::ConnectionInfo info = database().workstationInfo();
        const auto port = QRegularExpression(R"(\bport=(\d+))").match(info.target);
        proxy = std::make_unique<countwell::testing::StallProxy>(
            port.hasMatch() ? port.captured(1).toInt() : 5432);
        info.target += QString(" port=%1").arg(proxy->port());
        gConnection = nullptr;
        m_host = std::make_unique<HostConnectionObject>(platform::db::Connection::open(info),
                                                        "CLERK1", "A", info.password);
        gConnection = m_host.get();
    }
    int corrections() {
        return int(rows("SELECT AdjustmentID FROM {Inventory.tbInvAdjustment}"
                        " WHERE ItemID = 'X1' AND UserID = 'CLERK1'")
                       .size());
    }
    std::unique_ptr<countwell::testing::StallProxy> proxy;
};

TEST_P(AdjustLostAnswer, TheWindowReadsTheSaveBackAndSaysWhetherItWasSaved) {
    const struct {
        const char* name;
        Cut cut;
        bool serverGone; // and it cannot be reached again
        int corrections; // X1's corrections by the clerk afterwards
        const char* says;
        QStringList entry; // product, count, justification afterwards
    } cases[] = {
        {"committed, its answer lost",
         Cut::AnswerLost,
         false,
         1,
         "It was read back from the database: the count was saved, dated ",
         {"", "0", ""}},
        {"lost before the server",
         Cut::RequestLost,
         false,
         1,
         "It was read back from the database: the count was not saved. What you typed is "
         "still here: save it again.",
         {"X1", "10", "COUNTED TWICE"}},
        {"lost, and the server gone",
         Cut::RequestLost,
         true,
         1,
         "so whether the count was saved is still not known. What you typed is still here. "
         "Before you save it again, look at the product's stock card",
         {"X1", "10", "COUNTED TWICE"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList entry;
        inWindow([&] {
            enterCorrection("MAIN PHARMACY", "X1", "10", "", "COUNTED TWICE");
            proxy->cutNextRequest(c.cut, c.serverGone);
            click("cmdOption_0");
            entry = {text("txtProdCode"), text("txtManualCount"), text("txtRemarks")};
            proxy->restore();
        });
        EXPECT_EQ(corrections(), c.corrections);
        ASSERT_FALSE(boxes().isEmpty());
        const MessageBox::Shown& told = boxes().last();
        EXPECT_TRUE(told.prompt.startsWith("The connection to the database server broke while "
                                           "the count of X1 at MAIN PHARMACY was being saved"))
            << told.prompt.toStdString();
        EXPECT_TRUE(told.prompt.contains(c.says)) << told.prompt.toStdString();
        EXPECT_EQ(told.icon, c.corrections == 1 && c.cut == Cut::AnswerLost
                                 ? MessageBox::Information
                                 : MessageBox::Exclamation);
        EXPECT_EQ(entry, c.entry);
    }
    EXPECT_EQ(stockRow("01", "X1").at("onhand").toDouble(), 10.0);

    // With the server back, what stayed saves as any count does.
    inWindow([&] {
        enterCorrection("MAIN PHARMACY", "X1", "9", "", "COUNTED AGAIN");
        click("cmdOption_0");
    });
    EXPECT_EQ(boxes().last().prompt, "Update successful.");
    EXPECT_EQ(corrections(), 2);
}

// What the read-back rests on: a save sent again with its identifier is posted once, and one
// read back as not saved is never posted afterwards, however late it reaches the server.
TEST_P(AdjustLostAnswer, ASaveReadBackAsNotSavedIsNeverPostedAndOneSentAgainOnlyOnce) {
    counting::Adjustment a;
    a.locationCode = "01";
    a.itemCode = "X1";
    a.expiry = platform::Value::null();
    a.countedQuantity = 10;
    a.userID = "CLERK1";
    a.justification = "RECOUNT";
    a.logLine = counting::postingLogLine("12", "10", "X1");
    a.attempt = counting::newAttempt();
    counting::PostingDetails first, again;
    ASSERT_EQ(counting::PostAdjustment(a, &first), counting::PostingResult::Posted);
    a.shownOnHand = "12"; // as the first sending saw it: the balance is 10 now
    ASSERT_EQ(counting::PostAdjustment(a, &again), counting::PostingResult::Posted);
    EXPECT_EQ(again.countDate, first.countDate);
    EXPECT_EQ(corrections(), 1);
    const counting::ReadBack saved = counting::readBackPosting(a);
    EXPECT_EQ(saved.outcome, counting::ReadBack::Outcome::Saved) << saved.failure.toStdString();
    EXPECT_EQ(saved.countDate, first.countDate);

    counting::Adjustment late = a;
    late.attempt = counting::newAttempt();
    late.shownOnHand.clear();
    EXPECT_EQ(counting::readBackPosting(late).outcome, counting::ReadBack::Outcome::NotSaved);
    EXPECT_EQ(counting::readBackPosting(late).outcome, counting::ReadBack::Outcome::NotSaved);
    try {
        counting::PostAdjustment(late);
        ADD_FAILURE() << "a save given up was posted";
    } catch (const platform::Error& e) {
        EXPECT_TRUE(e.description().contains("given up")) << e.description().toStdString();
    }
    EXPECT_EQ(corrections(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, AdjustLostAnswer, countwell::testing::allEngines(),
                         countwell::testing::engineName);

} // namespace
} // namespace countwell::test
