// What the clerk sees and hears of the window beyond its figures: questions, long names, what a
// save leaves, a scan in the wrong box, what a screen reader says with a field.
#include "tests/adjust/AdjustFixture.h"

#include "adjust/frmAdjustCount.h"
#include "apps/hostobject/HostConnectionObject.h"
#include "platform/db/Connection.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace countwell::test {
namespace {

using platform::forms::MessageBox;

class AdjustScreen : public AdjustTest {};

QString problemBesideLocation() {
    return static_cast<QLabel*>(control("lblLocationProblem"))->text();
}

TEST_P(AdjustScreen, ExitQuestionDefaultsToNo) {
    answers = {MessageBox::Result::No};
    bool open = false;
    inWindow([&] {
        enterCorrection("MAIN PHARMACY", "X1", "10", "", "");
        click("cmdOption_1");
        open = window().isVisible();
    });
    EXPECT_TRUE(open);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].defaultButton, MessageBox::Button2);
}

// Look-alike names differ in their first letters: those must show.
TEST_P(AdjustScreen, LongNamesShowTheirStart) {
    connection().execute(
        "UPDATE {Inventory.tbInvMaster} SET ItemName = ?, ItemDesc = ? WHERE ItemID = 'X1'",
        {QString("X1 CALIBRATION TABLET EXTENDED RELEASE FILM COATED 500 MG ORAL USE ").repeated(2),
         QString("BLISTER OF TEN TABLETS IN A CARTON OF TEN BLISTERS ").repeated(3)});
    QList<int> cursors;
    inWindow([&] {
        pickLocation("MAIN PHARMACY");
        type("X1");
        pressEnter();
        for (const char* box : {"txtProdName", "txtProdDesc"})
            cursors << static_cast<QLineEdit*>(control(box))->cursorPosition();
    });
    EXPECT_EQ(cursors, QList<int>({0, 0}));
}

TEST_P(AdjustScreen, ASaveEmptiesTheExpiryAndLastCountWithTheProduct) {
    QStringList before, after;
    inWindow([&] {
        enterCorrection("MAIN PHARMACY", "X1", "10", "", "SHELF COUNT");
        before = {text("txtExpiration"), text("txtLastInventoryCount")};
        click("cmdOption_0");
        after = {text("txtProdCode"), text("txtExpiration"), text("txtLastInventoryCount")};
    });
    EXPECT_EQ(before[0], "01/31/2026");
    EXPECT_FALSE(before[1].isEmpty());
    EXPECT_EQ(after, QStringList({"", "  /  /    ", ""}));
}

// The same form as the transaction date beside it, whatever the workstation's own.
TEST_P(AdjustScreen, LastAdjustmentDateUsesTheWindowsFormat) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QString shown;
    inWindow([&] {
        pickLocation("MAIN PHARMACY");
        type("X1");
        pressEnter();
        shown = text("txtLastInventoryCount");
    });
    QLocale::setDefault(before);
    EXPECT_EQ(shown, "03/31/2025 05:00:00 PM");
}

// A location the clerk cannot count at is said beside the combo (and to a screen reader), with
// no message box, until the name is corrected.
TEST_P(AdjustScreen, ALocationThatIsNoneOfTheClerksIsSaidBesideTheCombo) {
    const struct {
        const char* typed;
        const char* says;
    } cases[] = {
        {"NOWHERE", "Unknown location"},
        {"]d20104800000000017", "A product scan, not a location: scan it into Product Code"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        m_boxes.clear();
        QStringList seen;
        inWindow([&] {
            pickLocation(c.typed);
            auto* combo = control("cboLocation");
            seen << focusName() << problemBesideLocation() << combo->accessibleDescription();
            pickLocation("MAIN PHARMACY");
            seen << focusName() << problemBesideLocation() << combo->accessibleDescription();
        });
        EXPECT_EQ(seen, QStringList({"cboLocation", c.says, QString(c.says) + ". Required",
                                     "txtProdCode", "", "Required"}));
        EXPECT_TRUE(boxes().isEmpty()) << prompts().join("\n").toStdString();
    }
}

TEST_P(AdjustScreen, APackScannedIntoTheJustificationIsSaidToBeOne) {
    QString focus;
    inWindow([&] {
        enterCorrection("MAIN PHARMACY", "X1", "10", "", "]d20104800000000017");
        pressEnter();
        focus = focusName();
    });
    EXPECT_EQ(focus, "txtRemarks");
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].prompt.startsWith(
        "The justification holds a scanned pack code (]D20104800000000017), not a reason."))
        << boxes()[0].prompt.toStdString();
    EXPECT_TRUE(
        rows("SELECT * FROM {Inventory.tbInvAdjustment} WHERE UserID = 'CLERK1'").isEmpty());
}

// The figures on screen reach a screen reader with the focus on the manual count; a blind
// count gives nothing of them.
TEST_P(AdjustScreen, TheManualCountCarriesTheFiguresExceptInABlindCount) {
    QStringList said;
    for (const QVariant& blind : {QVariant(), QVariant(true)}) {
        m_host->setProperty("blindcount", blind);
        inWindow([&] {
            pickLocation("MAIN PHARMACY");
            said << control("txtManualCount")->accessibleDescription();
            type("X1");
            pressEnter();
            said << control("txtManualCount")->accessibleDescription();
            click("txtProdCode");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            type("000123");
            pressEnter();
            said << control("txtManualCount")->accessibleDescription();
        });
    }
    EXPECT_EQ(said, QStringList({"Required", "Computer count 12, last counted 03/31/2025. Required",
                                 "Computer count 40, never counted. Required", "Required",
                                 "Required", "Required"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, AdjustScreen, countwell::testing::allEngines(),
                         countwell::testing::engineName);

} // namespace
} // namespace countwell::test
