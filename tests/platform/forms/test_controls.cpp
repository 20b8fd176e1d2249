/*
 * Tests the form controls against real widgets and in-memory SQLite data: the masked date box, the
 * data combo, the record grid, twip conversion and the mouse pointer. Tests that depend on focus
 * first show their form with showActive, then send keys and read back the text. The large-list
 * tests watch how many rows a result set has fetched, to prove that binding a control doesn't read
 * the whole result.
 */
#include "FormTest.h"

#include "platform/db/Connection.h"
#include "platform/db/RecordSetModel.h"
#include "platform/forms/DataCombo.h"
#include "platform/forms/MaskedDateBox.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/RecordGrid.h"
#include "platform/forms/Twips.h"
#include "platform/value/Error.h"

#include <QAbstractItemView>
#include <QCursor>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <memory>

using platform::Error;
using platform::db::Connection;
using platform::db::ConnectionInfo;
using platform::forms::DataCombo;
using platform::forms::MaskedDateBox;
using platform::forms::MousePointer;
using platform::forms::RecordGrid;
using platform::forms::twipsToPixels;

namespace {

// SQLite gives each :memory: connection a database of its own that ends with it, so every caller
// starts empty and must keep the connection while it uses the tables.
std::unique_ptr<Connection> memoryDatabase() {
    ConnectionInfo info = ConnectionInfo::sqlite(":memory:");
    return Connection::open(info);
}

// ---- masked date box

TEST(FormsMaskedDateBox, ReadsTheBlanksOfTheMask) {
    MaskedDateBox box;
    EXPECT_EQ(box.Text(), "  /  /    ");
    EXPECT_TRUE(box.isBlank());
    box.setFocus();
    // Typing starts at the first blank and steps over the slashes of the mask, so 1231 fills the
    // month and the day and leaves the year blank.
    box.setCursorPosition(0);
    QTest::keyClicks(&box, "1231");
    EXPECT_EQ(box.Text(), "12/31/    ");
    EXPECT_FALSE(box.isBlank());
    EXPECT_EQ(box.property("Text").toString(), "12/31/    ");
}

TEST(FormsMaskedDateBox, SetTextFillsOrClears) {
    MaskedDateBox box;
    box.setText("12/31/2024");
    EXPECT_EQ(box.Text(), "12/31/2024");
    box.setText(MaskedDateBox::kEmptyText);
    EXPECT_EQ(box.Text(), "  /  /    ");
    // Digits without slashes are spread over the mask in order: 01, 02 and 2025.
    box.setText("01022025");
    EXPECT_EQ(box.Text(), "01/02/2025");
    box.setText("");
    EXPECT_TRUE(box.isBlank());
}

TEST(FormsMaskedDateBox, SelectAllTextSelectsFromTheStart) {
    MaskedDateBox box;
    box.setText("12/31/2024");
    box.selectAllText();
    EXPECT_EQ(box.selectedText(), "12/31/2024");
    // QLineEdit's own selectAll leaves the cursor at the end; here it has to stand at the start
    // with the whole date selected.
    EXPECT_EQ(box.cursorPosition(), 0);
}

// A masked box drops its selection before it refuses a character the mask does not take: a
// stray key typed over the selected date must leave it whole.
TEST(FormsMaskedDateBox, KeysThatAreNoDigitsChangeNothing) {
    struct Key {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* after;
    };
    // The last field is the text expected after the key. A digit replaces the whole selected date
    // and lands in the first blank; Delete empties the mask; the other keys must leave the date as
    // it was.
    const Key keys[] = {
        {"letter", Qt::Key_X, Qt::NoModifier, "12/31/2024"},
        {"blank", Qt::Key_Space, Qt::NoModifier, "12/31/2024"},
        {"Alt combination", Qt::Key_Q, Qt::AltModifier, "12/31/2024"},
        {"slash", Qt::Key_Slash, Qt::NoModifier, "12/31/2024"},
        {"digit", Qt::Key_0, Qt::NoModifier, "0 /  /    "},
        {"Delete", Qt::Key_Delete, Qt::NoModifier, "  /  /    "},
    };
    for (const Key& k : keys) {
        SCOPED_TRACE(k.name);
        // A new box for each key, so one key's effect can't reach the next case.
        MaskedDateBox box;
        ASSERT_TRUE(showActive(&box));
        box.setText("12/31/2024");
        box.selectAllText();
        QTest::keyClick(&box, k.key, k.modifiers);
        EXPECT_EQ(box.Text(), k.after);
    }
    MaskedDateBox box;
    ASSERT_TRUE(showActive(&box));
    box.setText("12/31/2024");
    // Position 10 is behind the last digit. Left moves to 9, between the 2 and the 4, and
    // Backspace blanks the 2 at position 8 without pulling the 4 forward, since a mask keeps its
    // places.
    box.setCursorPosition(10);
    QTest::keyClick(&box, Qt::Key_Left);
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.Text(), "12/31/20 4") << "moving and editing keys still work";
}

// ---- data combo

class FormsDataCombo : public ::testing::Test {
protected:
    void SetUp() override {
        db = memoryDatabase();
        db->execute("CREATE TABLE loc (LocationID TEXT, Location TEXT)");
        db->execute("INSERT INTO loc VALUES ('L1', 'Main Pharmacy'), ('L2', 'Ward 3'), "
                    "('L3', 'Emergency Stock')");
        combo.setObjectName("cboLocation");
    }

    // Declared before the combo, so it is destroyed after it: the combo's rows come from this
    // connection.
    std::unique_ptr<Connection> db;
    DataCombo combo;
};

TEST_F(FormsDataCombo, ListsTheFieldAndChoosesNothing) {
    // The field is given in lower case while the column is Location: the lookup ignores case, and
    // ListField returns the name as it was given.
    combo.setRowSource(db->query("SELECT * FROM loc ORDER BY Location"), "location");
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(0), "Emergency Stock");
    EXPECT_EQ(combo.itemText(2), "Ward 3");
    EXPECT_EQ(combo.Text(), "");
    EXPECT_EQ(combo.ListField(), "location");
    EXPECT_TRUE(combo.isEditable());
}

TEST_F(FormsDataCombo, TagIsAPropertyOfItsOwn) {
    combo.setTag("L2");
    EXPECT_EQ(combo.property("Tag").toString(), "L2");
    // Setter and property have to reach the same value, whichever of the two wrote it.
    combo.setProperty("Tag", "L3");
    EXPECT_EQ(combo.Tag(), "L3");
    combo.setText("Ward 3");
    EXPECT_EQ(combo.property("Text").toString(), "Ward 3");
}

TEST_F(FormsDataCombo, TypedTextIsKeptAndNeverAdded) {
    combo.setRowSource(db->query("SELECT * FROM loc"), "Location");
    ASSERT_TRUE(showActive(&combo));
    QTest::keyClicks(&combo, "NOWHERE");
    // By default an editable QComboBox adds the typed text to its list on Return; the count of 3
    // shows that this one doesn't.
    QTest::keyClick(&combo, Qt::Key_Return);
    EXPECT_EQ(combo.Text(), "NOWHERE");
    EXPECT_EQ(combo.count(), 3);
}

TEST_F(FormsDataCombo, CompletionIgnoresCase) {
    combo.setRowSource(db->query("SELECT * FROM loc"), "Location");
    ASSERT_TRUE(showActive(&combo));
    QTest::keyClicks(&combo, "WA");
    // Compared in upper case, so the test doesn't depend on whether the typed WA or the entry's
    // own Wa is shown.
    EXPECT_EQ(combo.Text().toUpper(), "WARD 3");
}

TEST_F(FormsDataCombo, UnknownListFieldFailsAndKeepsTheList) {
    combo.setRowSource(db->query("SELECT * FROM loc"), "Location");
    try {
        // This result has no Location column, so the binding must throw ItemNotFound and leave the
        // earlier list in place.
        combo.setRowSource(db->query("SELECT LocationID FROM loc"), "Location");
        FAIL() << "bound a missing field";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), Error::ItemNotFound);
    }
    EXPECT_EQ(combo.count(), 3);
}

// ---- lists over a large result: the grid and the combo

class FormsLargeList : public ::testing::Test {
protected:
    // Far above the limit of 2000 used in the checks below, so reading a page and reading
    // everything can't be confused.
    static constexpr int kRows = 100000;
    void SetUp() override {
        db = memoryDatabase();
        db->execute("CREATE TABLE item (ItemID TEXT, ItemName TEXT)");
        // The recursion stops once i reaches the bound value, so the rows run from 000001, Item 1
        // to 100000, Item 100000.
        db->execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                    "INSERT INTO item SELECT printf('%06d', i), 'Item ' || i FROM n",
                    {kRows});
        // A set size bounds how many rows are visible, and with it how many the grid needs at
        // first.
        grid.resize(600, 400);
    }

    std::unique_ptr<Connection> db;
    RecordGrid grid;
};

TEST_F(FormsLargeList, ShowsTheFirstPageWithoutReadingEveryRow) {
    // Kept in a variable so that its fetched count can be read after the grid has taken it.
    platform::db::RecordSet rs = db->query("SELECT ItemName, ItemID FROM item");
    grid.setRecordSet(rs);
    ASSERT_TRUE(showActive(&grid));
    // Lets the event loop run, so that rows fetched by delayed work would show in the counts too.
    QTest::qWait(50);
    EXPECT_GT(grid.recordSetModel()->rowCount(), 0);
    EXPECT_LT(grid.recordSetModel()->rowCount(), 2000);
    EXPECT_LT(rs.fetchedRowCount(), 2000);
    EXPECT_EQ(grid.currentRow(), 0);
    EXPECT_EQ(grid.text(0, 1), "000001");
    // Rows of fixed height needn't have their contents measured, which would mean reading them.
    EXPECT_EQ(grid.verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal).toString(), "ItemID");
    EXPECT_EQ(grid.selectionBehavior(), QAbstractItemView::SelectRows);
}

TEST_F(FormsLargeList, EmptyResultHasNoCurrentRow) {
    grid.setRecordSet(db->query("SELECT * FROM item WHERE ItemID = 'none'"));
    EXPECT_EQ(grid.currentRow(), -1);
    // A default-constructed record set has no fields, so the grid is left without columns.
    grid.setRecordSet(platform::db::RecordSet());
    EXPECT_EQ(grid.model()->columnCount(), 0);
}

TEST_F(FormsLargeList, ColumnWidthsInTwipsAndTabStop) {
    grid.setRecordSet(db->query("SELECT ItemName, ItemID FROM item"));
    // A twip is 1/1440 inch. At 96 dpi, 5000 twips are 333.3 and so 333 pixels; taking the
    // screen's own value lets the test hold at other resolutions.
    const qreal dpi = grid.screen()->logicalDotsPerInchX();
    grid.setColumnWidthTwips(0, 5000);
    EXPECT_EQ(grid.columnWidth(0), qRound(5000 * dpi / 1440));
    grid.setTabStop(false);
    EXPECT_FALSE(grid.tabStop());
    // Without a tab stop the grid can still be focused with the mouse.
    EXPECT_EQ(grid.focusPolicy(), Qt::ClickFocus);
    grid.setTabStop(true);
    EXPECT_TRUE(grid.tabStop());
}

// The list may be long; binding it must not read it all. Completion needs every entry, so it
// reads them when the user enters the combo.
TEST_F(FormsLargeList, BindingAComboReadsOnlyAPage) {
    platform::db::RecordSet rs = db->query("SELECT ItemName, ItemID FROM item");
    QWidget form;
    auto* first = new QLineEdit(&form);
    auto* combo = new DataCombo(&form);
    combo->move(0, 40);
    combo->setRowSource(rs, "ItemName");
    ASSERT_TRUE(showActive(&form));
    // Focus goes to the line edit, so the combo hasn't been entered when the fetched rows are
    // counted.
    first->setFocus();
    QTest::qWait(20);
    EXPECT_LT(rs.fetchedRowCount(), 2000);
    combo->setFocus();
    // Item 9999 and Item 99999 both lie far past the first page, so they can be completed only
    // once the rest is read. The typed lower-case letters stay as they are.
    QTest::keyClicks(combo, "item 9999");
    EXPECT_EQ(combo->Text(), "item 9999"); // the typed part, then the completion, selected
    QTest::keyClicks(combo, "9");
    EXPECT_EQ(combo->Text(), "item 99999");
}

// ---- twips, mouse pointer

TEST(FormsTwips, FifteenAPixelAt96Dpi) {
    const qreal dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchX();
    // The expected pixels hold at 96 dpi alone, where 1440 / 96 makes 15 twips a pixel: 120 / 15 =
    // 8, and 5000 / 15 = 333.3 gives 333.
    if (dpi != 96) GTEST_SKIP() << "screen at " << dpi << " dpi";
    EXPECT_EQ(twipsToPixels(120), 8);
    EXPECT_EQ(twipsToPixels(1440, Qt::Vertical), 96);
    EXPECT_EQ(twipsToPixels(5000), 333);
    EXPECT_EQ(twipsToPixels(0), 0);
}

TEST(FormsMousePointer, OneStateOverTheOverrideCursor) {
    // The override cursor belongs to the whole application, so one left by another test would
    // spoil the checks below.
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    MousePointer::setHourglass();
    // QApplication stacks override cursors. The second call must not push another, or the single
    // setDefault below would leave an hourglass behind.
    MousePointer::setHourglass();
    EXPECT_EQ(MousePointer::current(), MousePointer::Shape::Hourglass);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    MousePointer::setDefault();
    EXPECT_EQ(MousePointer::current(), MousePointer::Shape::Default);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(FormsMousePointer, BusyGuardRestoresWhatWasBefore) {
    {
        MousePointer::Busy busy;
        EXPECT_EQ(MousePointer::current(), MousePointer::Shape::Hourglass);
        { MousePointer::Busy inner; }
        // The inner guard has ended by now; it must go back to the hourglass it found, not to the
        // default.
        EXPECT_EQ(MousePointer::current(), MousePointer::Shape::Hourglass);
    }
    EXPECT_EQ(MousePointer::current(), MousePointer::Shape::Default);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
