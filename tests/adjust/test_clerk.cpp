// What a clerk really types, scans and clicks, and the rows each case leaves: the figures on
// screen must be those that reach the database.
#include "tests/adjust/AdjustFixture.h"

#include "adjust/frmAdjustCount.h"
#include "platform/db/Connection.h"
#include "platform/value/Conversions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QLocale>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <optional>

namespace countwell::test {
namespace {

using platform::DateTime;
using platform::Value;
using platform::forms::MessageBox;
using Answer = MessageBox::Result;

// Plays a clerk at the adjustment window with real key presses and mouse clicks, then holds what
// the window showed against the adjustment rows, stock rows and log lines in the database. A
// test's script runs inside inWindow and copies focus and field texts into locals while the window
// is open; most checks follow once it has closed. Cases looped over in one test share one
// database, so the loops that post first delete CLERK1's adjustments and put back the stock
// figures they depend on.
class AdjustClerk : public AdjustTest {
protected:
    void SetUp() override {
        AdjustTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so it has
        // to be looked for here before the connection is used.
        if (IsSkipped() || HasFatalFailure()) return;
        // X1 is stocked at the emergency pharmacy too, with figures of its own.
        connection().execute("INSERT INTO {Inventory.tbInvLocation} (LocationID, Location)"
                             " VALUES ('09', 'EMERGENCY PHARMACY')");
        // The figures differ from those at 01 in every field the tests compare: 199 on hand
        // against 12, and expiry 30 June 2026 against 31 January 2026. A figure on screen
        // therefore tells which location it came from.
        connection().execute(
            "INSERT INTO {Inventory.tbInvent} (LocationID, ItemID, OnHand, ManualCount,"
            " LastInventoryCount, ExpiryDate, ItemStatus, StartDate, EndDate)"
            " VALUES ('09', 'X1', 199, 199, ?, ?, 0, ?, ?)",
            {dt(2025, 4, 1, 8), dt(2026, 6, 30), dt(2024, 7, 1), dt(2025, 6, 30)});
    }
    // Limited to CLERK1 because the database already holds earlier adjustments. There is no ORDER
    // BY, so callers count the rows and read only the first of an expected single one. Row keys
    // are lower-case column names: NewBalance is read as "newbalance".
    QList<Row> history() {
        return rows("SELECT LocationID, OldBalance, NewBalance, ExpiryDate"
                    " FROM {Inventory.tbInvAdjustment} WHERE UserID = 'CLERK1'");
    }
    // Keeps only the log lines that contain this text, so other entries in the log do not disturb
    // an exact comparison.
    QStringList postingLines() { return logLines().filter("Update Physical Count"); }
    // The key goes to whichever widget has the focus, so a shortcut is tried from exactly the
    // place where the script left the clerk.
    static void altKey(Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
        // A button's access key presses it and clicks it on its release, a moment later.
        EXPECT_TRUE(QTest::qWaitFor(noButtonDown));
        // The click may have posted focus moves; they must have happened before a caller reads
        // focusName().
        settle();
    }
    // Looks through every top-level window, since the pressed button may belong to a dialog. With
    // no button down, as after a key that is no shortcut, it is true at once and the wait ends
    // immediately.
    static bool noButtonDown() {
        for (QWidget* window : QApplication::topLevelWidgets())
            for (const QAbstractButton* button : window->findChildren<QAbstractButton*>())
                if (button->isDown()) return false;
        return true;
    }
    static void clearBox() {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    }
};

// The counts differ only in what is typed (a scanner types as fast and ends with Enter).
struct CountCase {
    const char* name;
    const char* typed;
    std::optional<Answer> answer; // to the "looks like a scanned code" question
    const char* message;          // the box shown on leaving the count; nullptr for none
    std::optional<double> posted; // none: the count is refused and nothing is saved
    // A count no longer than a quantity that is a product code is found by the save, which
    // asks then; the box holds the count as checked.
    const char* askedAtSave = nullptr;
};

TEST_P(AdjustClerk, CountsAreReadInFullAndCodesAreNotTakenForQuantities) {
    const char* scanned = "looks like a scanned code";
    // 12.6 is posted as 13 and "1,000" as 1000. 1E400 is beyond what a double can hold (about
    // 1.8E308), so it is refused without a question. 000123 is both a product code and the
    // quantity 123: leaving the box turns it into 123, and the question comes only with the save.
    // Seven digits count as a quantity once the clerk says Yes.
    const CountCase cases[] = {
        {"ordinary", "10", std::nullopt, nullptr, 10.0},
        {"rounded", "12.6", std::nullopt, nullptr, 13.0},
        {"group separator", "1,000", std::nullopt, nullptr, 1000.0},
        {"past the number range", "1E400", std::nullopt, "Invalid entry...", std::nullopt},
        {"scanned barcode", "4803802642975", Answer::No, scanned, std::nullopt},
        {"barcode of the item master", "4800000001236", Answer::No, scanned, std::nullopt},
        {"product code", "000123", Answer::No, scanned, std::nullopt, "123"},
        {"seven digits, meant", "1234567", Answer::Yes, scanned, 1234567.0},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_boxes.clear();
        answers.clear();
        // Exactly one answer is queued, so a second question in the same case finds none left and
        // fails the test.
        if (c.answer) answers << *c.answer;
        connection().execute("DELETE FROM {Inventory.tbInvAdjustment} WHERE UserID = 'CLERK1'");
        QString focus;
        QString count;
        inWindow([&] {
            pickLocation("MAIN PHARMACY");
            type("X1");
            pressEnter();
            QTest::keyClicks(QApplication::focusWidget(), c.typed); // no pause between keys
            pressEnter();
            // Read straight after Enter, before the script moves the focus itself, to show whether
            // leaving the count was refused.
            focus = focusName();
            count = text("txtManualCount");
            if (!c.posted && !c.askedAtSave) {
                // What a refused count leaves is checked; the window is closed as it stands.
                static_cast<QLineEdit*>(control("txtManualCount"))->setText("0");
                // Leaves the script only; inWindow still closes the window, and the checks below
                // still run for this case.
                return;
            }
            click("txtRemarks");
            type("RECOUNT");
            click("cmdOption_0");
            // Here Enter was accepted and the refusal came with the save, so the focus and count
            // taken earlier are replaced by those after the No.
            if (c.askedAtSave) {
                focus = focusName();
                count = text("txtManualCount");
                static_cast<QLineEdit*>(control("txtManualCount"))->setText("0");
            }
        });
        if (c.message) {
            // Guards boxes()[0] below. A failed ASSERT returns from the whole test, so the
            // remaining cases do not run either.
            ASSERT_FALSE(boxes().isEmpty());
            EXPECT_TRUE(boxes()[0].prompt.contains(c.message)) << boxes()[0].prompt.toStdString();
            EXPECT_EQ(boxes()[0].title, "Countwell");
        }
        // Reads boxes()[0] without a check of its own: a case with an answer must also name a
        // message, so that the ASSERT above has covered it.
        if (c.answer) {
            EXPECT_EQ(boxes()[0].buttons, MessageBox::YesNo);
            EXPECT_EQ(boxes()[0].defaultButton, MessageBox::Button2) << "No is the default";
        }
        const QList<Row> h = history();
        if (c.posted) {
            ASSERT_EQ(h.size(), 1) << prompts().join("\n").toStdString();
            EXPECT_EQ(h[0].at("newbalance").toDouble(), *c.posted);
        } else {
            EXPECT_TRUE(h.isEmpty());
            EXPECT_EQ(focus, "txtManualCount") << "the focus goes back to the count";
            // For 000123 the box must read "123", the count as checked; the other refused cases
            // must still show the typed text unchanged, for instance "1E400".
            EXPECT_EQ(count, QString(c.askedAtSave ? c.askedAtSave : c.typed))
                << "the count stays, to be retyped";
        }
    }
}

TEST_P(AdjustClerk, ScannedCodeIsAskedAgainWhenTheClerkSavesStraightAway) {
    // One No for leaving the count with Enter and one for the save. A third question would have no
    // answer and fail the test.
    answers << Answer::No << Answer::No;
    inWindow([&] {
        // Fills in a complete correction with an acceptable count first, so that the scanned code
        // is the only thing left that can stop the save.
        enterCorrection("MAIN PHARMACY", "X1", "0", "", "RECOUNT");
        // The scan lands in the count; the clerk says No, then reaches for Save at once.
        click("txtManualCount");
        QTest::keyClicks(QApplication::focusWidget(), "4803802642975");
        pressEnter();
        click("cmdOption_0");
        // Both answers are used up by now, so the code is replaced with a plain 0 before inWindow
        // closes the window.
        static_cast<QLineEdit*>(control("txtManualCount"))->setText("0");
    });
    EXPECT_EQ(prompts().filter("scanned code").size(), 2);
    EXPECT_TRUE(history().isEmpty());
    EXPECT_TRUE(postingLines().isEmpty());
}

struct ExpiryCase {
    const char* name;
    const char* typed;  // over the selected expiry; "" empties the box
    const char* shown;  // what the box then reads
    bool refused;       // "Invalid expiration date..."
    const char* stored; // the stock row's expiry afterwards (yyyy-mm-dd), "" for none
};

TEST_P(AdjustClerk, ImpossibleExpiryIsRefusedAndStrayKeysChangeNothing) {
    // Typed digits fill the mask from the left: 02302025 reads 02/30/2025, and 1231 leaves the
    // year blank. Both are refused, and the stock row keeps 2026-01-31. The letter and the blank
    // are typed over a fully selected date and must not even delete the selection.
    const ExpiryCase cases[] = {
        {"real date", "12312027", "12/31/2027", false, "2027-12-31"},
        {"emptied", "", "  /  /    ", false, ""},
        {"thirtieth of February", "02302025", "02/30/2025", true, "2026-01-31"},
        {"thirteenth month", "13082025", "13/08/2025", true, "2026-01-31"},
        {"half typed", "1231", "12/31/    ", true, "2026-01-31"},
        {"a letter", "X", "01/31/2026", false, "2026-01-31"},
        {"a blank", " ", "01/31/2026", false, "2026-01-31"},
    };
    for (const ExpiryCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_boxes.clear();
        connection().execute("DELETE FROM {Inventory.tbInvAdjustment} WHERE UserID = 'CLERK1'");
        // The first case stores 2027-12-31 and the second stores null, so the expiry is put back
        // each time; the later cases expect to start from 01/31/2026.
        connection().execute("UPDATE {Inventory.tbInvent} SET ExpiryDate = ? WHERE"
                             " LocationID = '01' AND ItemID = 'X1'",
                             {dt(2026, 1, 31)});
        QString shown;
        QString focus;
        inWindow([&] {
            pickLocation("MAIN PHARMACY");
            type("X1");
            pressEnter();
            type("10");
            pressEnter(); // into the expiry, its text selected
            // An empty string would send no key at all, so emptying the box needs a Delete on the
            // selected text.
            if (QString(c.typed).isEmpty())
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
            else
                type(c.typed);
            shown = text("txtExpiration");
            // Clicking elsewhere makes the box check its date; a refused one brings the focus
            // back, which the next line records.
            click("txtRemarks");
            focus = focusName();
            if (c.refused) {
                // The save is refused too, with the focus back in the box.
                control("txtRemarks")->setFocus();
                type("RECOUNT");
                // Saves by access key from the justification, so that the save has to check the
                // expiry itself. That nothing was posted is seen from history() below.
                altKey(Qt::Key_S);
                // An empty mask is an accepted expiry, as the "emptied" case shows, so it replaces
                // the refused date before the window closes.
                static_cast<QLineEdit*>(control("txtExpiration"))->setText("  /  /    ");
                return;
            }
            type("RECOUNT");
            click("cmdOption_0");
        });
        EXPECT_EQ(shown, QString(c.shown));
        const Value stored = stockRow("01", "X1").at("expirydate");
        if (QString(c.stored).isEmpty())
            EXPECT_TRUE(stored.isNull());
        else
            EXPECT_EQ(stored.toDate().toQDateTime().date().toString(Qt::ISODate), c.stored);
        if (c.refused) {
            EXPECT_EQ(focus, "txtExpiration");
            ASSERT_FALSE(boxes().isEmpty());
            EXPECT_EQ(boxes()[0].prompt, "Invalid expiration date...");
            EXPECT_EQ(boxes()[0].buttons, MessageBox::OK);
            EXPECT_EQ(boxes()[0].title, "Countwell");
            EXPECT_TRUE(history().isEmpty());
        } else {
            // A stray key must not block the work either: the save goes through and leaves one
            // adjustment.
            EXPECT_EQ(history().size(), 1) << prompts().join("\n").toStdString();
        }
    }
}

TEST_P(AdjustClerk, AltWithAKeyThatIsNoShortcutLeavesTheExpiry) {
    QString shown;
    inWindow([&] {
        enterCorrection("MAIN PHARMACY", "X1", "10", "", "");
        // A line edit selects its whole text when it is entered with the Tab reason. If Alt+Q or
        // Alt+Z then counted as typing, the loss of the selected date would show at once.
        control("txtExpiration")->setFocus(Qt::TabFocusReason);
        settle(); // the whole text is selected on entering
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::AltModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::AltModifier);
        shown = text("txtExpiration");
    });
    EXPECT_EQ(shown, "01/31/2026");
}

// The location changed after the product was checked, by the two paths a clerk uses.
struct LocationCase {
    const char* name;
    bool fromList; // chosen with the arrow keys from the list, else typed over
    // An expiry typed before the change of location must survive it; an untouched one must give
    // way to the new location's own.
    bool typedExpiry;
};

TEST_P(AdjustClerk, ChangedLocationShowsItsOwnFiguresBeforeAnySave) {
    const LocationCase cases[] = {
        {"typed over", false, false},
        {"from the list", true, false},
        {"typed over, expiry typed", false, true},
    };
    for (const LocationCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_boxes.clear();
        connection().execute("DELETE FROM {Inventory.tbInvAdjustment} WHERE UserID = 'CLERK1'");
        // Each case posts a count of 10 at 09 and may store another expiry, so the row is put back
        // to 199 and 30 June 2026. The row at 01 needs no reset, as nothing is posted there.
        connection().execute("UPDATE {Inventory.tbInvent} SET OnHand = 199, ExpiryDate = ?"
                             " WHERE LocationID = '09' AND ItemID = 'X1'",
                             {dt(2026, 6, 30)});
        QStringList afterFirst;
        QList<Row> rowsAfterFirst;
        inWindow([&] {
            enterCorrection("MAIN PHARMACY", "X1", "10", c.typedExpiry ? "09302027" : "",
                            "RECOUNT");
            click("cboLocation");
            if (c.fromList) {
                auto* combo = static_cast<QComboBox*>(control("cboLocation"));
                const int target = combo->findText("EMERGENCY PHARMACY");
                // Inside the lambda this returns from the script only; the checks after inWindow
                // still run.
                ASSERT_GE(target, 0);
                // Steps towards the target one key at a time, from whatever entry is current, so
                // the test does not depend on the order of the list.
                while (combo->currentIndex() != target) {
                    const int before = combo->currentIndex();
                    QTest::keyClick(QApplication::focusWidget(),
                                    before < target ? Qt::Key_Down : Qt::Key_Up);
                    // A key that moves nothing would otherwise keep the loop running for ever; the
                    // comparisons below then report the wrong location.
                    if (combo->currentIndex() == before) break;
                }
            } else {
                // Selects the old name so that the typed one replaces it.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
                type("EMERGENCY PHARMACY");
            }
            // Alt+S straight from the combo: the save stops at the new figures.
            altKey(Qt::Key_S);
            // Taken after the first Alt+S, which must only bring up location 09's balance of 199
            // and its expiry. The count of 10 stays, and the focus remains in the combo.
            afterFirst = {text("txtOnHand"), text("txtExpiration"), text("txtManualCount"),
                          focusName()};
            rowsAfterFirst = history();
            // Nothing is changed between the two saves: having seen the new figures, the clerk
            // only has to press Alt+S again for the count to be posted.
            altKey(Qt::Key_S);
        });
        const QString expiry = c.typedExpiry ? "09/30/2027" : "06/30/2026";
        EXPECT_EQ(afterFirst, QStringList({"199", expiry, "10", "cboLocation"}));
        EXPECT_TRUE(rowsAfterFirst.isEmpty());
        const QList<Row> h = history();
        ASSERT_EQ(h.size(), 1) << prompts().join("\n").toStdString();
        EXPECT_EQ(h[0].at("locationid").toText(), "09");
        // The old balance must be 199, from the location finally chosen, not the 12 shown when the
        // product was checked.
        EXPECT_EQ(h[0].at("oldbalance").toDouble(), 199.0);
        EXPECT_EQ(postingLines(),
                  QStringList({"CLERK1|Inventory|Update Physical Count From 199 to 10 "
                               "Product Code:X1"}));
        EXPECT_EQ(stockRow("09", "X1").at("expirydate").toDate(),
                  c.typedExpiry ? dt(2027, 9, 30) : dt(2026, 6, 30));
        EXPECT_EQ(stockRow("01", "X1").at("onhand").toDouble(), 12.0) << "the first location";
        // postingLines() is compared with exactly one line, so the log is emptied before the next
        // case posts its own.
        connection().execute("DELETE FROM {Inventory.tbInvUserLog}");
    }
}

TEST_P(AdjustClerk, LeavingTheChangedLocationWithTabShowsTheFiguresAndMovesOn) {
    QStringList seen;
    inWindow([&] {
        enterCorrection("MAIN PHARMACY", "X1", "10", "", "RECOUNT");
        click("cboLocation");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        type("EMERGENCY PHARMACY");
        // Unlike Alt+S from the combo, Tab both refreshes the figures and lets the focus go on to
        // the product code.
        pressTab();
        seen << focusName() << text("txtOnHand") << text("txtExpiration");
    });
    EXPECT_EQ(seen, QStringList({"txtProdCode", "199", "06/30/2026"}));
}

// Another workstation posts between the product check and the save.
TEST_P(AdjustClerk, BalanceChangedSinceShownIsAskedAboutUnderTheLock) {
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        SCOPED_TRACE(answer == Answer::Yes ? "yes" : "no");
        m_boxes.clear();
        answers = {answer};
        connection().execute("DELETE FROM {Inventory.tbInvAdjustment} WHERE UserID = 'CLERK1'");
        connection().execute("DELETE FROM {Inventory.tbInvUserLog}");
        // The No round leaves 15 on hand, so the balance goes back to 12 before the window reads
        // it; otherwise the later change to 15 would be no change.
        connection().execute("UPDATE {Inventory.tbInvent} SET OnHand = 12 WHERE LocationID = '01' "
                             "AND ItemID = 'X1'");
        QStringList kept;
        inWindow([&] {
            enterCorrection("MAIN PHARMACY", "X1", "10", "", "RECOUNT");
            // Runs on the test's own connection after the window has already shown 12, so the save
            // meets a balance the clerk has not seen.
            connection().execute("UPDATE {Inventory.tbInvent} SET OnHand = 15"
                                 " WHERE LocationID = '01' AND ItemID = 'X1'");
            click("cmdOption_0");
            kept = {text("txtOnHand"), text("txtManualCount"), text("txtRemarks")};
        });
        const QStringList asked = prompts().filter("changed from 12 to 15");
        ASSERT_EQ(asked.size(), 1) << prompts().join("\n").toStdString();
        // Other boxes may have come up before the question, so its place in prompts() is used to
        // find the full record with buttons and default.
        const MessageBox::Shown& question = boxes()[int(prompts().indexOf(asked[0]))];
        EXPECT_EQ(question.buttons, MessageBox::YesNo);
        EXPECT_EQ(question.defaultButton, MessageBox::Button2);
        EXPECT_EQ(question.title, "Countwell");
        if (answer == Answer::No) {
            EXPECT_TRUE(history().isEmpty());
            EXPECT_TRUE(postingLines().isEmpty());
            EXPECT_EQ(stockRow("01", "X1").at("onhand").toDouble(), 15.0);
            // After No the window shows the new balance of 15 but keeps the count and the
            // justification, so the clerk can decide again without retyping.
            EXPECT_EQ(kept, QStringList({"15", "10", "RECOUNT"}));
        } else {
            ASSERT_EQ(history().size(), 1);
            // The recorded old balance is the 15 found at the save, not the 12 first shown.
            EXPECT_EQ(history()[0].at("oldbalance").toDouble(), 15.0);
            EXPECT_EQ(postingLines(),
                      QStringList({"CLERK1|Inventory|Update Physical Count From 15 to 10 "
                                   "Product Code:X1"}));
            EXPECT_EQ(stockRow("01", "X1").at("onhand").toDouble(), 10.0);
        }
    }
}

TEST_P(AdjustClerk, AOrPInTheAmPmPartSetsTheHalfOfTheDay) {
    QList<int> hours;
    DateTime posted;
    inWindow([&] {
        enterCorrection("MAIN PHARMACY", "X1", "10", "", "RECOUNT");
        setTransDate(QDateTime(QDate::currentDate(), QTime(9, 15, 0)));
        auto* picker = static_cast<QDateTimeEdit*>(control("txtTransDate"));
        picker->setFocus(Qt::TabFocusReason);
        picker->setCurrentSection(QDateTimeEdit::AmPmSection);
        // Repeated keys show that a letter sets the half and does not toggle it: from 9:15, p
        // gives 21 and P leaves it at 21, a gives 9 and A leaves it at 9, and the last p ends at
        // 21:15.
        for (const char* key : {"p", "P", "a", "A", "p"}) {
            type(key);
            hours << picker->time().hour();
        }
        // Taken before the save, so it shows what the picker held at the moment of the click.
        posted = toDateTime(picker->dateTime());
        click("cmdOption_0");
    });
    EXPECT_EQ(hours, QList<int>({21, 21, 9, 9, 21}));
    ASSERT_EQ(
        rows("SELECT TransDate FROM {Inventory.tbInvAdjustment} WHERE UserID = 'CLERK1'").size(),
        1);
    EXPECT_EQ(rows("SELECT TransDate FROM {Inventory.tbInvAdjustment} WHERE UserID = 'CLERK1'")[0]
                  .at("transdate")
                  .toDate(),
              dt(QDate::currentDate().year(), QDate::currentDate().month(),
                 QDate::currentDate().day(), 21, 15, 0));
    EXPECT_EQ(posted.days(), dt(QDate::currentDate().year(), QDate::currentDate().month(),
                                QDate::currentDate().day(), 21, 15, 0)
                                 .days());
}

struct ExitCase {
    const char* name;
    const char* location; // typed into the combo and left with Enter
    const char* product;  // set in the box before; "" for none
    std::optional<Answer> answer;
    bool accessKey; // Alt+X instead of a click
};

TEST_P(AdjustClerk, ExitAlwaysReachesItsQuestionAndCloses) {
    // The question is expected only where a product was entered; with the product box empty the
    // window must close without one, even though the location was refused.
    const ExitCase cases[] = {
        {"refused location", "NOWHERE", "", std::nullopt, false},
        {"refused location, product entered", "NOWHERE", "X1", Answer::Yes, false},
        {"refused location, Alt+X", "NOWHERE", "X1", Answer::Yes, true},
        {"empty location", "", "", std::nullopt, false},
    };
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_boxes.clear();
        answers.clear();
        if (c.answer) answers << *c.answer;
        bool stillOpen = true;
        inWindow([&] {
            // Sets the text directly so that the focus stays in the combo, where pickLocation
            // types next.
            static_cast<QLineEdit*>(control("txtProdCode"))->setText(c.product);
            pickLocation(c.location);
            if (c.accessKey)
                altKey(Qt::Key_X);
            else
                click("cmdOption_1");
            // Has to be read inside the script: inWindow closes a window that is still open, after
            // which it would look closed in every case.
            stillOpen = window().isVisible();
        });
        EXPECT_FALSE(stillOpen) << prompts().join("\n").toStdString();
        // Works both ways: the question must appear where an answer is queued and must be absent
        // where none is.
        EXPECT_EQ(prompts().contains("Are you sure you want to exit w/o saving?"),
                  c.answer.has_value());
    }
}

TEST_P(AdjustClerk, UnknownProductEmptiesTheLastProductsFigures) {
    QStringList seen;
    inWindow([&] {
        pickLocation("MAIN PHARMACY");
        type("X1");
        pressEnter();
        click("txtProdCode");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        type("NOSUCH");
        pressEnter();
        seen << focusName() << text("txtProdName") << text("txtProdDesc") << text("txtOnHand")
             << text("txtLastInventoryCount") << text("txtExpiration");
    });
    // The expiry is masked, so empty means the blanks and slashes, not an empty string.
    EXPECT_EQ(seen, QStringList({"txtProdCode", "", "", "", "", "  /  /    "}));
    // The unknown code brings up the lookup, which the fixture closes without a choice, so the
    // focus is expected back in the product code.
    EXPECT_EQ(dialogsShown, QStringList({"frmItemLookup"}));
}

TEST_P(AdjustClerk, LastAdjustmentDateFitsItsBoxWithUsSettings) {
    // The text and its width depend on the locale, so it is fixed before the window formats the
    // date.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Month, day and hour all have two digits, which gives the full 22 characters: 12/24/2026
    // 11:36:58 PM.
    connection().execute("UPDATE {Inventory.tbInvent} SET LastInventoryCount = ?"
                         " WHERE LocationID = '01' AND ItemID = 'X1'",
                         {dt(2026, 12, 24, 23, 36, 58)});
    int needed = 0;
    int room = 0;
    QString shown;
    inWindow([&] {
        pickLocation("MAIN PHARMACY");
        type("X1");
        pressEnter();
        auto* box = static_cast<QLineEdit*>(control("txtLastInventoryCount"));
        shown = box->text();
        needed = box->fontMetrics().horizontalAdvance(shown);
        // The room the line edit leaves its text.
        QStyleOptionFrame option;
        option.initFrom(box);
        // The style's contents rectangle less both text margins and 4 more pixels; a text wider
        // than this would be cut off in the box.
        room = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box).width() -
               box->textMargins().left() - box->textMargins().right() - 2 * 2;
    });
    EXPECT_EQ(shown, "12/24/2026 11:36:58 PM");
    EXPECT_LE(needed, room);
}

// Without this the TEST_P bodies above would not be run; it creates each of them once per engine.
INSTANTIATE_TEST_SUITE_P(Engines, AdjustClerk, countwell::testing::allEngines(),
                         countwell::testing::engineName);

} // namespace
} // namespace countwell::test
