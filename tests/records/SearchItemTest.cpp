// SearchItem of both records through the Product Search dialog: a single match never
// shows it; otherwise the user chooses in it or closes it.
#include "db/Kit.h"
#include "lookup/LookupChoice.h"
#include "lookup/frmItemLookup.h"
#include "platform/forms/RecordGrid.h"
#include "records/clsItem.h"
#include "records/clsItemMaster.h"
#include "tests/records/RecordsFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace countwell::test {
namespace {

namespace demo = kit::demo;
const QString Paracetamol = QString::fromLatin1(demo::ItemWithBarcode);
const QString Main = QString::fromLatin1(demo::MainPharmacy);
const QString MainName = QStringLiteral("MAIN PHARMACY");

// Answers the modal dialogs that appear, as a person would, from a timer that polls for
// them; counts them and keeps what the location box showed.
class DialogAnswer {
public:
    explicit DialogAnswer(std::function<void(QWidget*)> answer) : m_answer(std::move(answer)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // A person answers a dialog once it is there and active.
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog || dialog == m_last) return;
            if (!dialog->isActiveWindow()) {
                // Offscreen, activation may come late or not at all.
                QApplication::setActiveWindow(dialog);
                return;
            }
            m_last = dialog;
            ++shown;
            if (auto* location = dialog->findChild<QLineEdit*>(QStringLiteral("txtLocation")))
                locationShown = location->text();
            m_answer(dialog);
        });
        m_timer.start(10);
    }
    int shown = 0;
    QString locationShown;

private:
    std::function<void(QWidget*)> m_answer;
    QTimer m_timer;
    QWidget* m_last = nullptr;
};

// Moves to the product's row in the grid and presses Enter there (Select).
std::function<void(QWidget*)> choose(const QString& code) {
    return [code](QWidget* dialog) {
        auto* grid = dialog->findChild<platform::forms::RecordGrid*>(QStringLiteral("grdLookup"));
        ASSERT_NE(grid, nullptr);
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            if (grid->text(row, 0) == code) grid->setCurrentRow(row);
        QTest::keyClick(grid, Qt::Key_Return);
    };
}

void pressEscape(QWidget* dialog) {
    QTest::keyClick(dialog, Qt::Key_Escape);
}

class ItemSearch : public RecordsTest {
protected:
    double onHandAt(const QString& code, const QString& location) {
        auto rs = connection().query(
            QStringLiteral(
                "SELECT OnHand FROM {Inventory.tbInvent} WHERE ItemID = ? AND LocationID = ?"),
            {code, location});
        return rs.field("OnHand").toDouble();
    }
};

TEST_P(ItemSearch, SingleMatchLoadsWithoutShowingTheDialog) {
    DialogAnswer answer(pressEscape);
    clsItem item;
    EXPECT_TRUE(item.SearchItem(Paracetamol, MainName, Main, lookup::chooseProduct));
    EXPECT_EQ(answer.shown, 0);
    EXPECT_FALSE(frmItemLookup::instance().isLoaded());
    EXPECT_EQ(gLookupResult.toText(), Paracetamol);
    EXPECT_EQ(item.ItemID(), Paracetamol);
    EXPECT_EQ(item.OnHand(), onHandAt(Paracetamol, Main));
}

TEST_P(ItemSearch, ChosenProductIsLoadedAtTheLocationCode) {
    DialogAnswer answer(choose(Paracetamol));
    clsItem item;
    EXPECT_TRUE(item.SearchItem(QStringLiteral("para"), MainName, Main, lookup::chooseProduct));
    EXPECT_EQ(answer.shown, 1);
    EXPECT_EQ(answer.locationShown, MainName);
    EXPECT_EQ(item.ItemID(), Paracetamol);
    EXPECT_EQ(item.OnHand(), onHandAt(Paracetamol, Main));
}

TEST_P(ItemSearch, ClosedWithoutChoiceChangesNothing) {
    gLookupResult = Paracetamol; // an earlier lookup's choice
    DialogAnswer answer(pressEscape);
    clsItem item;
    item.setOnHand(5);
    EXPECT_FALSE(
        item.SearchItem(QStringLiteral("NO SUCH PRODUCT"), MainName, Main, lookup::chooseProduct));
    EXPECT_EQ(answer.shown, 1);
    EXPECT_EQ(item.ItemID(), QString());
    EXPECT_EQ(item.OnHand(), 5.0);
    EXPECT_EQ(gLookupResult.toText(), QString());
}

TEST_P(ItemSearch, ItemMasterSearchesTheWholeMaster) {
    clsItemMaster master;
    master.setActiveConnection(&hostConnection());
    {
        DialogAnswer answer(pressEscape);
        EXPECT_TRUE(master.SearchItem(Paracetamol, lookup::chooseProduct));
        EXPECT_EQ(answer.shown, 0);
        EXPECT_EQ(master.ItemName(), "PARACETAMOL 500MG TABLET");
    }
    {
        // Chosen: the product the record holds costs no query.
        DialogAnswer answer(choose(Paracetamol));
        const quint64 before = statements();
        EXPECT_TRUE(master.SearchItem(QStringLiteral("para"), lookup::chooseProduct));
        EXPECT_EQ(answer.shown, 1);
        EXPECT_EQ(answer.locationShown, QString());
        EXPECT_EQ(statements(), before + 1); // the dialog's search only
    }
    {
        DialogAnswer answer(pressEscape);
        EXPECT_FALSE(master.SearchItem(QStringLiteral("para"), lookup::chooseProduct));
        EXPECT_EQ(answer.shown, 1);
        EXPECT_EQ(master.ItemID(), Paracetamol);
    }
    EXPECT_TRUE(Box::shown().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, ItemSearch, countwell::testing::allEngines(),
                         countwell::testing::engineName);

} // namespace
} // namespace countwell::test
