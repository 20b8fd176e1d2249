/*
 * Tests the code lookup dialog frmLookup on the engines that allEngines() supplies, plus one plain
 * test of its type setter. A case sets the search text and list type and calls Load, then reads
 * the grid, blnExactMatch, SearchString and the recorded message boxes, or drives the open dialog
 * with keys and mouse and reads the pick from gLookupResult. The dialog is one shared instance, so
 * a case has to leave it unloaded, through Unload or a script that closes it.
 */
#include "tests/lookup/LookupFixture.h"

#include "host/Context.h"
#include "lookup/frmLookup.h"
#include "platform/forms/RecordGrid.h"
#include "platform/value/Error.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>

using countwell::frmLookup;
using countwell::gLookupResult;
using namespace countwell::test;

namespace {

class CodeLookup : public LookupTest {
protected:
    frmLookup& dlg = frmLookup::instance();

    // Load runs the search itself, so the text and type are set first and the results can be read
    // without showing the dialog.
    void load(int type, const QString& search) {
        dlg.setSearchString(search);
        dlg.setLookupType(type);
        dlg.Load();
    }
    QLineEdit* txtSearch() { return dlg.findChild<QLineEdit*>("txtSearch"); }
    QPushButton* button(const char* name) { return dlg.findChild<QPushButton*>(name); }
    // ShowModal blocks until the script has closed the dialog, so scripts may capture locals by
    // reference, and checks on the result belong after this call.
    void showModal(const std::function<void()>& script) {
        whileShown(
            dlg, [this] { dlg.ShowModal(); }, script);
    }
};

struct ListCase {
    int type;
    const char* search;
    const char* caption;
    QStringList headers;
    QStringList codes; // the second column, top to bottom
    // False where the row order is left open: the rows read are then sorted as text, so codes must
    // be listed in that order.
    bool ordered = true;
};

TEST_P(CodeLookup, EachList) {
    // codes holds the second column, which in types 6 and 8 is the justification, not the code. In
    // "%AGE" the percent stands for any leading text, so DAMAGED fits and EXPIRED does not.
    const ListCase cases[] = {
        {1, "123", "Supplier", {"Supplier", "Code"}, {"123"}}, // compared as text
        {1, "abc", "Supplier", {"Supplier", "Code"}, {"126", "123"}},
        {2, "02", "Terms of Payment", {"Terms of Payment", "Code"}, {"2"}}, // as a number
        {3, "", "Unit of Measure", {"Unit of Measure", "Code"}, {"2", "1"}},
        {4, "sur", "Group Type", {"Group Description", "Code"}, {"2"}},
        {5, "sen", "Card Type", {"Card Type", "CardTypeID"}, {"7"}},
        {6, "", "Justification / Reason", {"Code", "Justification"}, {"EMERGENCY", "WARD STOCK"}},
        {7, "l00", "Lot Number", {"ItemName", "Code"}, {"L001", "L002", "L003"}},
        {8, "exp", "Adjustment Justification / Reason", {"Code", "Justification"}, {"EXPIRED"}},
        {8,
         "",
         "Adjustment Justification / Reason",
         {"Code", "Justification"},
         {"DAMAGED", "EXPIRED"}},
        {8, "%AGE", "Adjustment Justification / Reason", {"Code", "Justification"}, {"DAMAGED"}},
        {9, "", "Generic", {"GenericName", "Code", "Status"}, {"5", "6"}, false},
        {9, "6", "Generic", {"GenericName", "Code", "Status"}, {"6"}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(QString("type %1, \"%2\"").arg(c.type).arg(c.search).toStdString());
        load(c.type, c.search);
        EXPECT_EQ(dlg.windowTitle(), c.caption);
        EXPECT_EQ(headers(dlg), c.headers);
        QStringList codes = column(dlg, 1);
        if (!c.ordered) std::sort(codes.begin(), codes.end());
        EXPECT_EQ(codes, c.codes);
        // An exact match means one row found, not equal text: "sur" finds one group type, and
        // SearchString then turns from "sur" into its code "2".
        EXPECT_EQ(dlg.blnExactMatch, c.codes.size() == 1);
        if (c.codes.size() == 1) {
            EXPECT_EQ(dlg.SearchString(), c.codes[0]);
        }
        dlg.Unload();
    }
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(column(dlg, 0).size(), 0);
}

TEST_P(CodeLookup, TypedTextsMatchAsTypedExceptPercentAndUnderscore) {
    const char* const terms[] = {"C:\\NET 30", "50% DOWN", "500 DAYS",
                                 "NET_30",     "NETX30",   "O'NEILL TERMS"};
    int id = 10;
    for (const char* t : terms)
        connection().execute("INSERT INTO {Inventory.tbInvTerms} (TermsID, Terms) VALUES (?, ?)",
                             {id++, QString::fromLatin1(t)});
    // Ids run from 10 in the order of terms. "50%" also finds 500 DAYS, since the percent stands
    // for whatever follows 50, and "net_" finds NETX30 (14) as well as NET_30 (13).
    const struct {
        const char* search;
        QStringList codes;
    } cases[] = {
        {"c:\\", {"10"}},
        {"50%", {"11", "12"}},  // % keeps its meaning
        {"net_", {"14", "13"}}, // and so does _
        {"o'n", {"15"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search);
        load(2, QString::fromLatin1(c.search));
        EXPECT_EQ(dlg.blnExactMatch ? QStringList{dlg.SearchString()} : column(dlg, 1), c.codes);
        dlg.Unload();
    }
    EXPECT_TRUE(boxes().isEmpty());
}

// A number no code can equal finds nothing, as SQLite answers it, on every engine.
TEST_P(CodeLookup, NumbersThatAreNoCodeFindNothing) {
    // 2.5 and 0.000001 have fractions, 99999999999 is beyond 32 bits and 1E400 beyond a double, so
    // a conversion that rounds, wraps or raises an error would show up here.
    for (int type : {2, 3, 4, 5, 9})
        for (const char* search : {"2.5", "99999999999", "-99999999999", "1E400", "0.000001"}) {
            SCOPED_TRACE(QString("type %1, \"%2\"").arg(type).arg(search).toStdString());
            load(type, QString::fromLatin1(search));
            EXPECT_FALSE(dlg.blnExactMatch);
            EXPECT_TRUE(column(dlg, 1).isEmpty());
            EXPECT_FALSE(button("cmdOptions_1")->isEnabled());
            dlg.Unload();
        }
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).prompt.toStdString();

    // A whole number written with decimals is still that code.
    load(2, "2.0");
    EXPECT_TRUE(dlg.blnExactMatch);
    EXPECT_EQ(dlg.SearchString(), "2");
    dlg.Unload();
}

TEST_P(CodeLookup, LotNumberWithoutItemShowsAnEmptyName) {
    load(7, "L003");
    // One empty string, not an empty list: the lot keeps its row even though no item name goes
    // with it.
    EXPECT_EQ(column(dlg, 0), QStringList{""});
    dlg.Unload();
}

TEST_P(CodeLookup, TypeWithoutListShowsAnErrorAndAnEmptyGrid) {
    // All three fit in 16 bits, so the setter raises no overflow and the error arrives as a
    // message box, one for each load.
    for (int type : {0, 10, -1}) {
        SCOPED_TRACE(type);
        load(type, "");
        EXPECT_EQ(dlg.windowTitle(), "");
        EXPECT_FALSE(dlg.blnExactMatch);
        EXPECT_TRUE(column(dlg, 0).isEmpty());
        EXPECT_FALSE(button("cmdOptions_1")->isEnabled());
        dlg.Unload();
    }
    ASSERT_EQ(boxes().size(), 3);
    EXPECT_TRUE(boxes()[1].prompt.contains("10")) << boxes()[1].prompt.toStdString();
    EXPECT_EQ(boxes()[1].title, "Countwell");
    EXPECT_EQ(boxes()[1].buttons, platform::forms::MessageBox::OK);
    EXPECT_EQ(boxes()[1].icon, platform::forms::MessageBox::NoIcon);
}

TEST_P(CodeLookup, KeysFocusAndSelect) {
    load(8, "");
    showModal([&] {
        EXPECT_EQ(focusName(), "txtSearch"); // every activation
        QTest::keyClick(txtSearch(), Qt::Key_Down);
        EXPECT_EQ(focusName(), "grdLookup");

        // A letter typed in the grid replaces the search text and takes the focus along. The
        // cursor must stand after it, or "xz" would not give EXZ.
        QTest::keyClick(&grid(dlg), Qt::Key_E);
        EXPECT_EQ(focusName(), "txtSearch");
        EXPECT_EQ(txtSearch()->text(), "E");
        EXPECT_EQ(txtSearch()->cursorPosition(), 1);
        QTest::keyClicks(txtSearch(), "xz");
        EXPECT_EQ(txtSearch()->text(), "EXZ");
        QTest::keyClick(txtSearch(), Qt::Key_Down);
        // Backspace in the grid shortens the text but leaves the focus and the rows alone; the
        // rows change at the Return below.
        QTest::keyClick(&grid(dlg), Qt::Key_Backspace);
        EXPECT_EQ(txtSearch()->text(), "EX");
        EXPECT_EQ(focusName(), "grdLookup");
        EXPECT_EQ(column(dlg, 1), (QStringList{"DAMAGED", "EXPIRED"})) << "no search ran";

        QTest::mouseClick(txtSearch(), Qt::LeftButton);
        QTest::keyClick(txtSearch(), Qt::Key_Return);
        EXPECT_EQ(focusName(), "grdLookup");
        EXPECT_EQ(column(dlg, 1), QStringList{"EXPIRED"});
        QTest::keyClick(&grid(dlg), Qt::Key_Return);
    });
    EXPECT_EQ(gLookupResult, platform::Value(QString("EXPIRED")));
    EXPECT_FALSE(dlg.isLoaded());
}

TEST_P(CodeLookup, NoRowsThenRowsAndDoubleClick) {
    load(3, "zzz");
    showModal([&] {
        EXPECT_FALSE(button("cmdOptions_1")->isEnabled());
        EXPECT_FALSE(grid(dlg).tabStop());
        // Selects ZZZ so that the next letter replaces it; the search is then for B and finds
        // BOTTLE and BOX.
        QTest::keyClick(txtSearch(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(txtSearch(), "b");
        QTest::keyClick(txtSearch(), Qt::Key_Return);
        EXPECT_TRUE(button("cmdOptions_1")->isEnabled());
        EXPECT_EQ(focusName(), "grdLookup");
        platform::forms::RecordGrid& g = grid(dlg);
        // visualRect gives viewport coordinates, so the click goes to the viewport. The cell is in
        // column 0, yet the result is the code from column 1.
        const QRect cell = g.visualRect(g.model()->index(1, 0));
        QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, cell.center());
    });
    EXPECT_EQ(gLookupResult, platform::Value(QString("1"))); // BOX, after BOTTLE
}

TEST_P(CodeLookup, CancelLeavesTheResultEmpty) {
    load(1, "abc");
    showModal([&] {
        // Runs the search first, so that there are rows to pick when the dialog is cancelled.
        QTest::keyClick(txtSearch(), Qt::Key_Return);
        QTest::mouseClick(button("cmdOptions_0"), Qt::LeftButton);
    });
    EXPECT_EQ(gLookupResult, platform::Value(QString()));
    EXPECT_FALSE(dlg.isLoaded());
}

TEST(CodeLookupType, OutsideSixteenBitsOverflows) {
    try {
        // One below the lowest 16-bit value, -32768; the setter must throw before ADD_FAILURE is
        // reached.
        frmLookup::instance().setLookupType(-32769);
        ADD_FAILURE() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.number(), platform::Error::Overflow);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, CodeLookup, countwell::testing::allEngines(),
                         countwell::testing::engineName);

} // namespace
