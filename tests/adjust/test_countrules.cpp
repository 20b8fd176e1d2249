// Blind counts and the second look at a count far from the computer count, as the host asks.
#include "tests/adjust/AdjustFixture.h"

#include "adjust/frmAdjustCount.h"
#include "apps/hostobject/HostConnectionObject.h"
#include "counting/CountRules.h"
#include "platform/value/Error.h"

#include <QLineEdit>

namespace countwell::test {
namespace {

using platform::forms::MessageBox;

TEST(CountRules, SecondLookOnlyBeyondTheShareAndMoreThanOneUnit) {
    const struct {
        double counted, computer, percent;
        bool asks;
    } cases[] = {
        {10, 12, 10, true},    // 2 is 16.7 %
        {37, 40, 10, false},   // 3 is 7.5 %
        {110, 100, 10, false}, // exactly the share
        {111, 100, 10, true},
        {11, 12, 5, false},  // one unit is never enough
        {10.5, 12, 5, true}, // one and a half is
        {2, 0, 10, true},    // anything from nothing is beyond any share
        {1, 0, 10, false},
        {0, -5, 10, true},  // a negative computer count: the share of its size
        {0, 500, 0, false}, // 0 percent asks nothing
        {0, 500, -3, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(counting::needsSecondLook(c.counted, c.computer, c.percent), c.asks)
            << c.counted << " against " << c.computer << " at " << c.percent << " %";
}

class AdjustCountRules : public AdjustTest {
protected:
    // Filters by user and not by item, so a size of 0 means CLERK1 has posted nothing at all.
    QList<Row> history() {
        return rows("SELECT NewBalance FROM {Inventory.tbInvAdjustment} WHERE UserID = 'CLERK1'");
    }
    // Reads what the box displays, not the text it holds, since a box can hold a figure it does
    // not show. The cast needs the named control to be a line edit.
    QString shown(const char* name) {
        return static_cast<QLineEdit*>(control(name))->displayText();
    }
};

TEST_P(AdjustCountRules, BlindCountNeverShowsTheComputerCount) {
    m_host->setProperty("blindcount", true);
    QStringList seen;
    inWindow([&] {
        pickLocation("MAIN PHARMACY");
        type("X1");
        pressEnter();
        seen << text("txtProdName") << shown("txtOnHand") << shown("txtLastInventoryCount");
        type("10");
        pressEnter();
        click("txtRemarks");
        type("BLIND SHELF COUNT");
        click("cmdOption_0");
        seen << shown("txtOnHand") << shown("txtLastInventoryCount");
    });
    EXPECT_EQ(seen, QStringList({"X1 CALIBRATION TABLET", "", "", "", ""}));
    // Naming the figure it replaced would let the clerk type it on the next save.
    EXPECT_EQ(prompts(), QStringList({"Update successful."}));
    EXPECT_TRUE(logLines().contains("CLERK1|Inventory|Update Physical Count From 12 to 10 Product "
                                    "Code:X1"));
    EXPECT_EQ(stockRow("01", "X1").at("onhand").toDouble(), 10.0);

    // The next host that does not ask for it sees the figures again.
    m_host->setProperty("blindcount", QVariant());
    inWindow([&] {
        pickLocation("MAIN PHARMACY");
        type("X1");
        pressEnter();
        seen << shown("txtOnHand");
    });
    EXPECT_EQ(seen.last(), "10");
}

TEST_P(AdjustCountRules, FarCountIsSavedOnlyAfterYes) {
    m_host->setProperty("varianceconfirm", 10);
    // Taken in order by the two questions: No to the first click, Yes to the second. The closing
    // message has no entry here.
    answers = {MessageBox::Result::No, MessageBox::Result::Yes};
    QStringList seen;
    // Starts at -1 so that the check for 0 rows cannot pass without the callback having read the
    // table.
    qsizetype rowsAfterNo = -1;
    inWindow([&] {
        enterCorrection("MAIN PHARMACY", "X1", "10", "", "RECOUNTED");
        click("cmdOption_0");
        rowsAfterNo = history().size();
        seen << focusName() << text("txtProdCode") << text("txtManualCount") << text("txtRemarks");
        click("cmdOption_0");
    });
    EXPECT_EQ(rowsAfterNo, 0);
    // After No the entry stays and the focus goes to the count, so the second click saves without
    // any retyping.
    EXPECT_EQ(seen, QStringList({"txtManualCount", "X1", "10", "RECOUNTED"}));
    ASSERT_EQ(boxes().size(), 3);
    for (int i : {0, 1}) {
        EXPECT_EQ(boxes()[i].prompt,
                  "The count of 10 differs from the computer count of 12 by -2.\n\nSave this "
                  "count?");
        EXPECT_EQ(boxes()[i].buttons, MessageBox::YesNo);
        EXPECT_EQ(boxes()[i].icon, MessageBox::Question);
        EXPECT_EQ(boxes()[i].title, "Countwell");
        // The second button of a Yes/No box is No, so pressing Enter without reading does not save
        // the count.
        EXPECT_EQ(boxes()[i].defaultButton, MessageBox::Button2);
    }
    EXPECT_EQ(boxes()[2].prompt, "Update successful.");
    ASSERT_EQ(history().size(), 1);
    EXPECT_EQ(stockRow("01", "X1").at("onhand").toDouble(), 10.0);
}

TEST_P(AdjustCountRules, CountNearTheComputerCountIsSavedWithoutAQuestion) {
    // Given as text here and as a number in the test before; both forms must be taken. 37 against
    // 40 is off by 3, or 7.5 percent, which is below the 10.
    m_host->setProperty("varianceconfirm", "10");
    inWindow([&] {
        enterCorrection("MAIN PHARMACY", "000123", "37", "", "CLOSE ENOUGH");
        click("cmdOption_0");
    });
    EXPECT_EQ(prompts(), QStringList({"Update successful."}));
    EXPECT_EQ(stockRow("01", "000123").at("onhand").toDouble(), 37.0);
}

// A blind count far from the computer count is counted again, not asked about: a Yes/No
// question answered No again and again would find the band. The second figure is the count,
// and so is any later count of the product in the same showing; both are marked as recounts.
TEST_P(AdjustCountRules, BlindCountFarFromTheComputerCountIsCountedAgain) {
    m_host->setProperty("blindcount", "True");
    m_host->setProperty("varianceconfirm", 25.5);
    QStringList afterFirst;
    qsizetype rowsAfterFirst = -1;
    inWindow([&] {
        enterCorrection("MAIN PHARMACY", "X1", "30", "", "NEW DELIVERY UNPACKED");
        click("cmdOption_0");
        rowsAfterFirst = history().size();
        afterFirst = {focusName(), text("txtManualCount"), text("txtProdCode")};
        type("31");
        click("cmdOption_0");
        // Back to the same shelf in the same showing: a recount too, not asked about.
        enterCorrection("MAIN PHARMACY", "X1", "29", "", "SHELF CHECKED AGAIN");
        click("cmdOption_0");
    });
    EXPECT_EQ(rowsAfterFirst, 0);
    EXPECT_EQ(afterFirst, QStringList({"txtManualCount", "", "X1"}));
    ASSERT_EQ(boxes().size(), 3) << prompts().join("\n").toStdString();
    EXPECT_EQ(boxes()[0].prompt, "Please count this product again and type the second count. It "
                                 "will be saved as the count.");
    EXPECT_EQ(boxes()[0].buttons, MessageBox::OK);
    EXPECT_EQ(prompts().mid(1), QStringList({"Update successful.", "Update successful."}));
    QStringList purposes;
    for (const Row& r : rows("SELECT Purpose FROM {Inventory.tbInvAdjustment} WHERE UserID = "
                             "'CLERK1' ORDER BY NewBalance"))
        purposes << r.at("purpose").toText();
    EXPECT_EQ(purposes,
              QStringList({"SHELF CHECKED AGAIN (RECOUNT)", "NEW DELIVERY UNPACKED (RECOUNT)"}));
    EXPECT_EQ(stockRow("01", "X1").at("onhand").toDouble(), 29.0);
    QStringList postings = logLines().filter("Update Physical Count");
    EXPECT_EQ(postings, QStringList({"CLERK1|Inventory|Update Physical Count From 12 to 31 Product "
                                     "Code:X1 (recount)",
                                     "CLERK1|Inventory|Update Physical Count From 31 to 29 Product "
                                     "Code:X1 (recount)"}));
}

// A host that asks for a rule in a way that makes no sense learns of it: the window does not
// open, rather than count without the rule.
TEST_P(AdjustCountRules, NonsenseInTheHostMembersKeepsTheWindowShut) {
    const struct {
        const char* member;
        QVariant value;
        const char* says;
    } cases[] = {
        {"blindcount", "maybe", "member blindcount must be true or false, not \"maybe\""},
        {"varianceconfirm", "lots", "member varianceconfirm must be a percentage, not \"lots\""},
        {"varianceconfirm", -5, "must be a percentage of 0 or more, not \"-5\""},
    };
    for (const auto& c : cases) {
        m_host->setProperty(c.member, c.value);
        try {
            // Opened directly, because the error is expected to come out of this call before there
            // is a window to work in.
            window().ShowModal();
            ADD_FAILURE() << c.member << ": the window opened";
        } catch (const platform::Error& e) {
            EXPECT_TRUE(e.description().contains(c.says)) << e.description().toStdString();
        }
        // Cleared before the next row. Otherwise "maybe" would still stand in blindcount while the
        // rows for varianceconfirm run, and the error could be about the wrong member.
        m_host->setProperty(c.member, QVariant());
    }
    // Not even the line for opening the window may be logged, so the members must be checked
    // before that line is written.
    EXPECT_TRUE(logLines().isEmpty()) << logLines().join("\n").toStdString();
}

// Runs each TEST_P above once per database engine. The plain table test at the top needs no
// database and runs once.
INSTANTIATE_TEST_SUITE_P(Engines, AdjustCountRules, countwell::testing::allEngines(),
                         countwell::testing::engineName);

} // namespace
} // namespace countwell::test
