/*
 * Tests the item lookup dialog frmItemLookup, which searches the whole item master when the
 * location code is blank and one location's stock rows otherwise. A case sets the location and
 * search text, calls Load and reads blnExactMatch, SearchString and the grid, or works the open
 * dialog with keys and mouse and reads the pick from gLookupResult. The dialog is one shared
 * instance, so a case sets its location anew and leaves the dialog unloaded. A plain test covers
 * the range of the type setter.
 */
#include "tests/lookup/LookupFixture.h"

#include "host/Context.h"
#include "lookup/frmItemLookup.h"
#include "platform/forms/RecordGrid.h"
#include "platform/value/Error.h"

#include <QAbstractItemModel>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

using countwell::frmItemLookup;
using countwell::gLookupResult;
using namespace countwell::test;

namespace {

class ItemLookup : public LookupTest {
protected:
    frmItemLookup& dlg = frmItemLookup::instance();

    // Loads the dialog as the callers do.
    void load(const QString& locationCode, const QString& search) {
        dlg.setLocationName(locationCode.isEmpty() ? QString() : "WARD " + locationCode);
        dlg.setLocationCode(locationCode);
        dlg.setSearchString(search);
        dlg.Load();
    }
    QLineEdit* txtSearch() { return dlg.findChild<QLineEdit*>("txtSearch"); }
    QPushButton* button(const char* name) { return dlg.findChild<QPushButton*>(name); }
    void showModal(const std::function<void()>& script) {
        whileShown(
            dlg, [this] { dlg.ShowModal(); }, script);
    }
};

TEST_P(ItemLookup, SingleMatchIsTakenWithoutShowingTheDialog) {
    // Stands for a value left by an earlier lookup, so that the check below proves Load clears it.
    gLookupResult = QString("STALE");
    load("", "000123");
    EXPECT_EQ(gLookupResult, platform::Value(QString())) << "loading empties the result";
    EXPECT_TRUE(dlg.blnExactMatch);
    EXPECT_EQ(dlg.SearchString(), "000123");
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(column(dlg, 0), QStringList()) << "a single match is not bound while hidden";

    // The callers' side of the protocol.
    gLookupResult = dlg.SearchString();
    dlg.Unload();
    EXPECT_FALSE(dlg.isLoaded());
    EXPECT_FALSE(dlg.isVisible());

    // A later load that finds several starts again from false.
    load("", "para");
    EXPECT_FALSE(dlg.blnExactMatch);
    dlg.Unload();
}

struct SearchCase {
    const char* search;
    QStringList codes;
};

TEST_P(ItemLookup, SearchTextsOverTheWholeItemMaster) {
    // "para" finds SEPARATOR GEL through the letters inside its name, but not PARAFFIN GAUZE,
    // which is inactive. Spaces around a code are dropped, and a quote in the text stays plain
    // text instead of ending an SQL literal.
    const SearchCase cases[] = {
        {"000123", {"000123"}},
        {" 000200 ", {"000200"}},
        {"123", {}},                              // codes compare as text: no 000123
        {"000400", {}},                           // inactive
        {"para", {"000124", "000123", "000300"}}, // anywhere in the name; name, then description
        {"", {"000200", "000500", "000124", "000123", "000300"}},
        {"P_RACET", {"000124", "000123"}}, // the user's pattern characters keep their meaning
        {"%GEL", {"000300"}},
        {"x' OR '1'='1", {}},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.search);
        load("", c.search);
        // A single match stays out of the grid until the dialog shows.
        EXPECT_EQ(dlg.blnExactMatch ? QStringList{dlg.SearchString()} : column(dlg, 0), c.codes);
        EXPECT_EQ(dlg.blnExactMatch, c.codes.size() == 1);
        // Select and the grid's tab stop depend on what was found, so a single match turns them on
        // although the grid has no row yet.
        EXPECT_EQ(button("cmdOptions_1")->isEnabled(), !c.codes.isEmpty());
        EXPECT_EQ(grid(dlg).tabStop(), !c.codes.isEmpty());
        dlg.Unload();
    }
    EXPECT_TRUE(boxes().isEmpty());
}

// Only % and _ mean anything in a typed text, and letters match without regard to case
// on every engine, also outside ASCII.
TEST_P(ItemLookup, TypedTextsMatchAsTypedExceptPercentAndUnderscore) {
    const char* const items[][2] = {
        {"000600", "crème éclat"},   {"000601", "C:\\DRIVE GEL"}, {"000602", "50% DEXTROSE"},
        {"000603", "O'BRIEN SALVE"}, {"000604", "A_B SPRAY"},     {"000605", "AXB SPRAY"},
    };
    // The names hold characters beyond ASCII as UTF-8, so fromUtf8 is needed; bound parameters
    // carry the quote and the backslash unchanged.
    for (const auto& item : items)
        connection().execute("INSERT INTO {Inventory.tbInvMaster} (ItemID, ItemName, "
                             "ItemStatus) VALUES (?, ?, 0)",
                             {QString::fromUtf8(item[0]), QString::fromUtf8(item[1])});
    // "50%" must not bring up 000123 or 000200, whose 500 MG stands in the description: the text
    // is looked for in the name. "A_B" takes AXB as well, since _ stands for any one character.
    const SearchCase cases[] = {
        {"ÉCLAT", {"000600"}},         {"CRÈME É", {"000600"}},
        {"c:\\dr", {"000601"}},        {"\\", {"000601"}},
        {"50%", {"000602"}},           {"o'b", {"000603"}},
        {"A_B", {"000605", "000604"}},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.search);
        load("", QString::fromUtf8(c.search));
        EXPECT_EQ(dlg.blnExactMatch ? QStringList{dlg.SearchString()} : column(dlg, 0), c.codes);
        dlg.Unload();
    }
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_P(ItemLookup, WholeItemMasterColumns) {
    load("   ", ""); // a blank location is the whole item master
    EXPECT_EQ(headers(dlg), (QStringList{"Code", "Product Name", "Description", "Supplier",
                                         "Status", "Packing", "ItemClassificationName"}));
    // Rows come in name order: 000200 has supplier S02, the next three S01, and 000300 none, which
    // must leave an empty cell rather than drop the row.
    EXPECT_EQ(column(dlg, 3),
              (QStringList{"BETA MEDICAL", "ALPHA PHARMA", "ALPHA PHARMA", "ALPHA PHARMA", ""}));
    EXPECT_EQ(column(dlg, 4), QStringList(5, "Active"));
    EXPECT_EQ(column(dlg, 6),
              (QStringList{"ANTIBIOTIC", "ANALGESIC", "ANALGESIC", "ANALGESIC", ""}));
    EXPECT_EQ(grid(dlg).columnWidth(1), 200); // 3000 twips at 96 dpi
    dlg.Unload();
}

// A blind count's computer count must not show in the product search either.
TEST_P(ItemLookup, BlindCountHidesTheOnHandColumn) {
    QList<bool> hidden;
    // The invalid QVariant comes second, so the run also shows that the column returns in the
    // shared dialog once the count is no longer blind.
    for (const QVariant& blind : {QVariant(true), QVariant()}) {
        m_host->setProperty("blindcount", blind);
        load("L01", "");
        hidden << grid(dlg).isColumnHidden(4) << grid(dlg).isColumnHidden(3);
        dlg.Unload();
    }
    EXPECT_EQ(hidden, (QList<bool>{true, false, false, false}));
}

// Hidden, a column is still read cell by cell by a screen reader's table commands.
TEST_P(ItemLookup, BlindCountGivesNoOneTheOnHandValues) {
    QList<QStringList> values;
    for (const QVariant& blind : {QVariant(true), QVariant()}) {
        m_host->setProperty("blindcount", blind);
        load("L01", "");
        values << column(dlg, 4);
        dlg.Unload();
    }
    // Both rows stay in the blind list, with empty text in place of the count. Otherwise 000124,
    // whose stock is null, reads 0 and 000123 reads 40.
    EXPECT_EQ(values, (QList<QStringList>{{"", ""}, {"0", "40"}}));
}

TEST_P(ItemLookup, LocationListsOnlyItsActiveStockRows) {
    load("L01", "");
    EXPECT_EQ(headers(dlg), (QStringList{"Code", "Product Name", "Description", "Supplier",
                                         "OnHand", "Status", "Packing", "ItemClassificationName"}));
    // 000124 has a null row status and counts as active. 000400 has an active stock row here, but
    // the item itself is inactive, so it is left out; 000300 and 000500 have no stock row.
    EXPECT_EQ(column(dlg, 0), (QStringList{"000124", "000123"}));
    EXPECT_EQ(column(dlg, 4), (QStringList{"0", "40"}));
    EXPECT_EQ(column(dlg, 5), (QStringList{"Active", "Active"}));
    dlg.Unload();

    load("L01", "amox"); // its stock row there is inactive
    EXPECT_TRUE(column(dlg, 0).isEmpty());
    dlg.Unload();

    load("L02", "");
    EXPECT_TRUE(column(dlg, 0).isEmpty());
    EXPECT_FALSE(dlg.blnExactMatch);
    EXPECT_FALSE(button("cmdOptions_1")->isEnabled());
    dlg.Unload();
}

TEST_P(ItemLookup, TypeSearchAndPickWithTheKeyboard) {
    load("L02", "");
    EXPECT_EQ(dlg.findChild<QLineEdit*>("txtLocation")->text(), "WARD L02");
    dlg.setLocationCode(""); // the next searches run over the whole item master
    showModal([&] {
        // Nothing found: the grid and Select are out of reach, so Close has the focus.
        EXPECT_EQ(focusName(), "cmdOptions_0");
        // The focus is on Close, so the text box must take it first for the focus check after
        // Return to mean anything.
        txtSearch()->setFocus();
        QTest::keyClicks(txtSearch(), "zzz");
        EXPECT_EQ(txtSearch()->text(), "ZZZ");
        QTest::keyClick(txtSearch(), Qt::Key_Return);
        EXPECT_EQ(focusName(), "txtSearch");
        EXPECT_FALSE(button("cmdOptions_1")->isEnabled());

        QTest::keyClick(txtSearch(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(txtSearch(), "para");
        QTest::keyClick(txtSearch(), Qt::Key_Return);
        EXPECT_EQ(focusName(), "grdLookup");
        EXPECT_EQ(column(dlg, 0), (QStringList{"000124", "000123", "000300"}));
        // The first row, 000124, is current after the search, so Down and Return pick the second,
        // 000123.
        QTest::keyClick(&grid(dlg), Qt::Key_Down);
        QTest::keyClick(&grid(dlg), Qt::Key_Return);
    });
    EXPECT_EQ(gLookupResult, platform::Value(QString("000123")));
    EXPECT_FALSE(dlg.isLoaded());
}

TEST_P(ItemLookup, GridKeysEditTheSearchText) {
    load("", "PARA");
    showModal([&] {
        EXPECT_EQ(focusName(), "grdLookup");
        // Four presses empty PARA and the fifth meets an empty text, which must stay empty and
        // keep the focus in the grid.
        for (const char* expected : {"PAR", "PA", "P", "", ""}) {
            QTest::keyClick(&grid(dlg), Qt::Key_Backspace);
            EXPECT_EQ(txtSearch()->text(), expected);
        }
        EXPECT_EQ(focusName(), "grdLookup");
        EXPECT_EQ(column(dlg, 0).size(), 3) << "no search ran";

        QTest::keyClick(&grid(dlg), Qt::Key_I);
        EXPECT_EQ(focusName(), "txtSearch");
        EXPECT_EQ(txtSearch()->text(), "I");
        EXPECT_EQ(txtSearch()->cursorPosition(), 1);
        QTest::keyClick(txtSearch(), Qt::Key_Escape);
    });
    EXPECT_EQ(gLookupResult, platform::Value(QString()));
    EXPECT_FALSE(dlg.isLoaded());
}

TEST_P(ItemLookup, DoubleClickPicksThatRow) {
    load("", "para");
    showModal([&] {
        platform::forms::RecordGrid& g = grid(dlg);
        // Third row, 000300, in the name column: the result must be the row's code, not the text
        // of the cell that was clicked.
        const QRect cell = g.visualRect(g.model()->index(2, 1));
        QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, cell.center());
    });
    EXPECT_EQ(gLookupResult, platform::Value(QString("000300")));
}

TEST_P(ItemLookup, SingleMatchShownAnywayListsItsRow) {
    load("", "000123");
    QStringList listed;
    showModal([&] {
        // Read while the dialog is open, because the pick unloads it. Load left the row out of the
        // grid, so showing the dialog must have bound it.
        listed = column(dlg, 0);
        QTest::keyClick(&grid(dlg), Qt::Key_Return);
    });
    EXPECT_EQ(listed, QStringList{"000123"});
    EXPECT_EQ(gLookupResult, platform::Value(QString("000123")));
}

// The strength is what tells two products apart: the first view must not cut it off.
TEST_P(ItemLookup, NamesAndDescriptionsTakeTheRoomLeftAndEveryCellShowsItsText) {
    const QString name = "PARACETAMOL 150MG/ML INJECTION SOLUTION";
    const QString description = "AMPOULE 2 ML, BOX OF 10 AMPOULES";
    connection().execute("INSERT INTO {Inventory.tbInvMaster} (ItemID, ItemName, ItemDesc,"
                         " SupplierID, Packing, ItemStatus) VALUES ('000600', ?, ?, 'S01', 10, 0)",
                         {name, description});
    // The search at L01 goes through stock rows, so the new item needs an active one there besides
    // its master row.
    connection().execute("INSERT INTO {Inventory.tbInvent} (LocationID, ItemID, OnHand,"
                         " ItemStatus) VALUES ('L01', '000600', 7, 0)");
    load("L01", "para");
    // Base widths of the first six columns; 1000, 2000 and 3000 twips make 67, 133 and 200 pixels.
    const int least[] = {1000, 3000, 2000, 3000, 2000, 2000}; // twips, at 15 a pixel
    int openedWidth = 0;
    int screenWidth = 0;
    int neededWidth = 0;
    QList<int> widths;
    int viewportWidth = 0;
    bool horizontalBar = true;
    int nameRow = -1;
    QString tip;
    showModal([&] {
        platform::forms::RecordGrid& g = grid(dlg);
        openedWidth = dlg.width();
        screenWidth = dlg.screen()->availableGeometry().width();
        neededWidth = g.widthForColumns() + (dlg.width() - g.width());
        // The dialog as it opens on a 1280-pixel screen.
        dlg.resize(1280, dlg.height());
        // Lets the event loop deliver the resize, so that the column widths read next belong to
        // the new size.
        QTest::qWait(50);
        for (int c = 0; c < g.model()->columnCount(); ++c)
            widths << g.columnWidth(c);
        viewportWidth = g.viewport()->width();
        horizontalBar = g.horizontalScrollBar()->isVisible();
        nameRow = int(column(dlg, 1).indexOf(name));
        if (nameRow >= 0) {
            const QRect cell = g.visualRect(g.model()->index(nameRow, 2));
            // A help event sent to the viewport stands in for a resting mouse; it carries the
            // cell's centre in viewport and in screen coordinates.
            QHelpEvent help(QEvent::ToolTip, cell.center(),
                            g.viewport()->mapToGlobal(cell.center()));
            QCoreApplication::sendEvent(g.viewport(), &help);
            tip = QToolTip::text();
        }
        QTest::keyClick(&dlg, Qt::Key_Escape);
    });
    // The needed width, but at least 1060 and at most the screen: with 1280 pixels available, a
    // need of 900 opens at 1060 and one of 1400 at 1280.
    EXPECT_EQ(openedWidth, std::min(screenWidth, std::max(1060, neededWidth)));
    ASSERT_EQ(widths.size(), 8);
    // These stay at their base width; the spare room must go to columns 1 and 2, which hold the
    // name and description.
    for (int c : {0, 3, 4, 5})
        EXPECT_EQ(widths[c], std::lround(least[c] / 15.0)) << "column " << c;
    EXPECT_GT(widths[1], least[1] / 15) << "the name column takes room that is left";
    EXPECT_GT(widths[2], least[2] / 15);
    int sum = 0;
    for (int w : widths)
        sum += w;
    EXPECT_EQ(sum, viewportWidth) << "the columns fill the grid";
    EXPECT_FALSE(horizontalBar);
    EXPECT_GE(widths[1], grid(dlg).fontMetrics().horizontalAdvance(name)) << "the name is whole";
    EXPECT_GE(widths[2], grid(dlg).fontMetrics().horizontalAdvance(description))
        << "the room left goes first to the texts that do not fit";
    ASSERT_GE(nameRow, 0);
    EXPECT_EQ(tip, description);
}

TEST_P(ItemLookup, SearchErrorIsShownWithItsDescription) {
    // The search reads supplier names from this table, so without it the query fails. Load must
    // turn that into one message box and leave the dialog with no rows and no match.
    connection().execute("DROP TABLE {Inventory.tbInvSupplier}");
    load("", "para");
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_FALSE(boxes()[0].prompt.isEmpty());
    EXPECT_EQ(boxes()[0].title, "Countwell");
    EXPECT_EQ(boxes()[0].buttons, platform::forms::MessageBox::OK);
    EXPECT_EQ(boxes()[0].icon, platform::forms::MessageBox::NoIcon);
    EXPECT_FALSE(dlg.blnExactMatch);
    EXPECT_TRUE(column(dlg, 0).isEmpty());
    EXPECT_FALSE(button("cmdOptions_1")->isEnabled());
    dlg.Unload();
}

TEST(ItemLookupType, OutsideSixteenBitsOverflows) {
    // The highest 16-bit value must be accepted; the call stands outside the try, so an error here
    // fails the test.
    frmItemLookup::instance().setLookupType(32767);
    try {
        frmItemLookup::instance().setLookupType(32768);
        ADD_FAILURE() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.number(), platform::Error::Overflow);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ItemLookup, countwell::testing::allEngines(),
                         countwell::testing::engineName);

} // namespace
