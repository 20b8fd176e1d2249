// Opening and closing the window, its keys and the checks of its fields.
#include "tests/adjust/AdjustFixture.h"

#include "adjust/frmAdjustCount.h"
#include "platform/forms/DataCombo.h"
#include "platform/value/Conversions.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTest>

namespace countwell::test {
namespace {

using platform::DateTime;

// Adds nothing to the fixture: the name groups these tests so that the line at the end can run
// them per engine. A test works the window inside the function given to inWindow, copies what it
// sees into locals, and checks those afterwards.
class AdjustEntry : public AdjustTest {};

TEST_P(AdjustEntry, OpensAtTheServersMomentWithTheLocationFirstAndLogsOpenAndClose) {
    QPoint position;
    QString focus;
    QDateTime value;
    QDateTime latest;
    bool printShown = true;
    bool documentShown = true;
    inWindow([&] {
        position = window().pos();
        focus = focusName();
        value = transDate();
        latest = static_cast<QDateTimeEdit*>(control("txtTransDate"))->maximumDateTime();
        printShown = control("cmdOption_3")->isVisible();
        documentShown = control("txtDocNum")->isVisible() || control("Label1_2")->isVisible();
    });
    EXPECT_EQ(position, QPoint(8, 8)) << "120 twips from the left and the top";
    EXPECT_EQ(focus, "cboLocation");
    // days() counts in days with fractions, so 1.0 / 24 / 60 is one minute. That leaves room for
    // the time that passes between opening the window and this check.
    EXPECT_LE(std::abs(toDateTime(value).days() - DateTime::now().days()), 1.0 / 24 / 60);
    // The picker's upper bound is the last second of today: a later hour today can be chosen,
    // tomorrow cannot.
    EXPECT_EQ(latest, QDateTime(QDate::currentDate(), QTime(23, 59, 59)));
    EXPECT_FALSE(printShown);
    EXPECT_FALSE(documentShown);
    // The whole log is compared, so an extra line fails as well. The second line is there because
    // the window has closed by the time inWindow returns.
    EXPECT_EQ(logLines(), QStringList({"CLERK1|Inventory|Open Adjust Physical Count",
                                       "CLERK1|Inventory|Close Adjust Physical Count"}));
}

TEST_P(AdjustEntry, TypedTextIsUpperCaseWithoutApostrophes) {
    QString typed;
    inWindow([&] {
        control("txtProdCode")->setFocus();
        // The keys go in one by one: "a" is raised to "A", the apostrophe is dropped, "b" becomes
        // "B".
        QTest::keyClicks(control("txtProdCode"), "a'b");
        typed = text("txtProdCode");
    });
    EXPECT_EQ(typed, "AB");
}

TEST_P(AdjustEntry, EnterMovesOnInTheTabOrderAndStillReachesTheControl) {
    QStringList path;
    QString remarks;
    inWindow([&] {
        // Product code to manual count: the read-only boxes are passed over.
        control("txtProdCode")->setFocus();
        pressEnter();
        path << focusName();
        // The date picker lets Tab and Enter go like any other field.
        control("txtTransDate")->setFocus();
        pressTab();
        path << focusName();
        control("txtTransDate")->setFocus();
        pressEnter();
        path << focusName();
        // In the justification Enter starts a new line, then moves on.
        click("txtRemarks");
        // The Enter after this text does two things, which the two checks show: the text ends in a
        // line feed, and the focus wraps round to cboLocation at the head of the tab order.
        type("SHELF 3");
        pressEnter();
        path << focusName();
        remarks = text("txtRemarks");
    });
    EXPECT_EQ(path, QStringList({"txtManualCount", "cmdReason", "cmdReason", "cboLocation"}));
    EXPECT_EQ(remarks, "SHELF 3\n");
}

TEST_P(AdjustEntry, JustificationTakesAtMost255Characters) {
    QString full;
    QString afterInsert;
    inWindow([&] {
        control("txtRemarks")->setFocus();
        // 250 letters and 10 more make 260. The limit of 255 leaves room for five of the ten, so
        // "BCDEF" stays and "GHIJK" is lost.
        type(QString(250, u'A') + "BCDEFGHIJK");
        full = text("txtRemarks");
        // At the limit, a letter typed at the start is refused; the end stays.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ControlModifier);
        type("Z");
        afterInsert = text("txtRemarks");
    });
    EXPECT_EQ(full, QString(250, u'A') + "BCDEF");
    // A limit that cut the text back to 255 after the insertion would give "Z" in front and lose
    // the final "F". Equality with the earlier text shows that the key itself was refused.
    EXPECT_EQ(afterInsert, full);
}

TEST_P(AdjustEntry, ArrowKeysMoveBetweenTheDatePickersSections) {
    int before = -1;
    int after = -1;
    inWindow([&] {
        auto* picker = static_cast<QDateTimeEdit*>(control("txtTransDate"));
        picker->setFocus();
        // Starts from a known section, so the result does not depend on the one that taking the
        // focus selects.
        picker->setCurrentSectionIndex(0);
        before = picker->currentSectionIndex();
        // Three presses end one section further on, not three, because a press may just move the
        // cursor within a section's digits.
        QTest::keyClick(picker, Qt::Key_Right);
        QTest::keyClick(picker, Qt::Key_Right);
        QTest::keyClick(picker, Qt::Key_Right);
        after = picker->currentSectionIndex();
    });
    EXPECT_EQ(before, 0);
    EXPECT_EQ(after, 1);
}

struct CountCase {
    const char* typed;
    const char* becomes; // nullptr: refused
};

TEST_P(AdjustEntry, ManualCountBecomesAWholeNumberOrKeepsTheFocus) {
    const CountCase cases[] = {
        {"-3", "0"}, {"12.6", "13"}, {"7", "7"}, {"ABC", nullptr}, {"", nullptr}};
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.typed);
        // The cases share one list of boxes. Left uncleared, the box of "ABC" would still be there
        // for the empty entry, which expects exactly one.
        m_boxes.clear();
        QString shown;
        QString focus;
        inWindow([&] {
            control("txtManualCount")->setFocus();
            // The box holds "0" when the window opens. Selecting and deleting it first makes the
            // last case a truly empty entry, and keeps the "0" out of the others.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
            type(c.typed);
            pressTab();
            shown = text("txtManualCount");
            focus = focusName();
            // Runs after the text and the focus were noted, so it does not touch the result. A
            // refused entry would hold the focus again when the window is closed.
            if (!c.becomes) {
                // Leave the window in a state it can be closed from.
                static_cast<QLineEdit*>(control("txtManualCount"))->setText("0");
            }
        });
        if (c.becomes) {
            EXPECT_EQ(shown, c.becomes);
            EXPECT_EQ(focus, "txtExpiration");
            EXPECT_TRUE(boxes().isEmpty());
        } else {
            EXPECT_EQ(focus, "txtManualCount");
            // Stops here when the number of boxes is wrong, as the next lines index the first one.
            ASSERT_EQ(boxes().size(), 1);
            EXPECT_EQ(boxes()[0].prompt, "Invalid entry...");
            EXPECT_EQ(boxes()[0].title, "Countwell");
        }
    }
}

TEST_P(AdjustEntry, EnteringTheCountSelectsItsTextSoTypingReplacesIt) {
    QString count;
    inWindow([&] {
        control("txtProdCode")->setFocus();
        // The count is entered by Tab because it is the entering that selects the text. Without
        // the selection the "0" would remain beside what is typed, as in "025" or "250".
        pressTab(); // into the count, which holds "0"
        type("25");
        count = text("txtManualCount");
    });
    EXPECT_EQ(count, "25");
}

TEST_P(AdjustEntry, LocationAndProductChecks) {
    QStringList seen;
    inWindow([&] {
        auto* combo = static_cast<platform::forms::DataCombo*>(control("cboLocation"));
        // A name that is no location keeps the focus and leaves no code.
        combo->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        type("NOWHERE");
        pressTab();
        // The combo's Tag carries the code of the location whose name it shows: empty after the
        // unknown name, "01" after MAIN PHARMACY.
        seen << focusName() << combo->Tag();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        type("MAIN PHARMACY");
        pressTab();
        seen << focusName() << combo->Tag();
        // A barcode becomes the item's code and fills the boxes.
        type("4800000000017");
        pressTab();
        seen << focusName() << text("txtProdCode") << text("txtProdName") << text("txtProdDesc")
             << text("txtOnHand") << text("txtLastInventoryCount") << text("txtExpiration");
        // Blanks only are accepted; only the product name is emptied.
        static_cast<QLineEdit*>(control("txtProdCode"))->setText("   ");
        control("txtProdCode")->setFocus();
        pressTab();
        // The description is noted to show that it stays: blanks empty the name but leave "TEST
        // ITEM" from the product before.
        seen << focusName() << text("txtProdName") << text("txtProdDesc");
        // A product not stocked at the location keeps the focus, and the last product's
        // figures go.
        combo->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        type("CENTRAL SUPPLY");
        pressTab();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        type("X1");
        pressTab();
        seen << focusName() << dialogsShown.join(",") << text("txtProdDesc") << text("txtOnHand")
             << text("txtLastInventoryCount") << text("txtExpiration");
    });
    // In the window's own date form, as the transaction date beside it.
    const QString lastCount = "03/31/2025 05:00:00 PM";
    // The steps run in one window, each starting from the focus the last one left, and the list
    // follows them: two entries for the refused location, two for the accepted one, seven for the
    // barcode, three for the blanks and six for the product that is not stocked.
    EXPECT_EQ(seen, QStringList({"cboLocation",
                                 "",
                                 "txtProdCode",
                                 "01",
                                 "txtManualCount",
                                 "X1",
                                 "X1 CALIBRATION TABLET",
                                 "TEST ITEM",
                                 "12",
                                 lastCount,
                                 "01/31/2026",
                                 "txtManualCount",
                                 "",
                                 "TEST ITEM",
                                 "txtProdCode",
                                 "frmItemLookup",
                                 "",
                                 "",
                                 "",
                                 "  /  /    "}));
}

INSTANTIATE_TEST_SUITE_P(Engines, AdjustEntry, countwell::testing::allEngines(),
                         countwell::testing::engineName);

} // namespace
} // namespace countwell::test
