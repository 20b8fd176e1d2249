/*
 * Checks which button Enter clicks in a dialog, depending on the control that has the focus. The
 * fixture ties two controls to a button each through whileFocused, records clicks by button text,
 * and enterIn returns what one Enter clicked. The separate last test covers manage, which ties no
 * control to a button.
 */
#include "FormTest.h"

#include "platform/forms/DefaultButton.h"

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

using platform::forms::DefaultButton;

namespace {

// A lookup dialog: Enter in the search box searches, Enter in the list selects.
class FormsDefaultButton : public ::testing::Test {
protected:
    void SetUp() override {
        dialog = std::make_unique<QDialog>();
        auto* layout = new QVBoxLayout(dialog.get());
        search = new QLineEdit;
        cmdSearch = new QPushButton("Search");
        list = new QListWidget;
        list->addItems({"ONE", "TWO"});
        cmdSelect = new QPushButton("&Select");
        cmdCancel = new QPushButton("&Cancel");
        note = new QLineEdit;
        // The casts give the braced list a single element type; with mixed pointer types the loop
        // wouldn't compile.
        for (QWidget* w : {static_cast<QWidget*>(search), static_cast<QWidget*>(cmdSearch),
                           static_cast<QWidget*>(list), static_cast<QWidget*>(cmdSelect),
                           static_cast<QWidget*>(cmdCancel), static_cast<QWidget*>(note)})
            layout->addWidget(w);
        // Clicks are logged with the raw button text, so the expected names keep their ampersand,
        // as in &Select.
        for (QPushButton* b : {cmdSearch, cmdSelect, cmdCancel})
            QObject::connect(b, &QPushButton::clicked, [this, b] { clicked << b->text(); });
        // Only the search box and the list get a button. cmdCancel and note stay without one,
        // which the tests below rely on.
        DefaultButton::whileFocused(search, cmdSearch);
        DefaultButton::whileFocused(list, cmdSelect);
        // A fatal failure in SetUp makes gtest skip the test body, so no keys go to an inactive
        // dialog.
        ASSERT_TRUE(showActive(dialog.get()));
    }

    // Enter with w focused; the buttons it clicked.
    QStringList enterIn(QWidget* w) {
        // Emptied first, so the result holds this Enter's clicks and none from an earlier call.
        clicked.clear();
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Return);
        return clicked;
    }

    std::unique_ptr<QDialog> dialog;
    QLineEdit* search = nullptr;
    QPushButton* cmdSearch = nullptr;
    QListWidget* list = nullptr;
    QPushButton* cmdSelect = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLineEdit* note = nullptr;
    QStringList clicked;
};

TEST_F(FormsDefaultButton, EnterClicksTheButtonOfTheFocusedControl) {
    EXPECT_EQ(enterIn(search), QStringList{"Search"});
    EXPECT_TRUE(cmdSearch->isDefault());
    EXPECT_EQ(enterIn(list), QStringList{"&Select"});
    EXPECT_TRUE(cmdSelect->isDefault());
    EXPECT_FALSE(cmdSearch->isDefault());
}

// Qt would bring back the last default when a focused button lets the focus go.
TEST_F(FormsDefaultButton, ElsewhereEnterClicksOnlyAFocusedButton) {
    // Makes cmdSelect the default first, so there is a last default that could wrongly come back.
    enterIn(list);
    EXPECT_EQ(enterIn(cmdCancel), QStringList{"&Cancel"});
    EXPECT_EQ(enterIn(note), QStringList{});
    for (QPushButton* b : {cmdSearch, cmdSelect, cmdCancel})
        EXPECT_FALSE(b->isDefault()) << b->text().toStdString();
}

// Where Enter means "next field", no button may take it from a box.
TEST(FormsDefaultButtonManage, EnterInABoxClicksNoButton) {
    // Push buttons in a QDialog are auto-default: without manage, Enter in the box would click
    // Save.
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* box = new QLineEdit;
    auto* save = new QPushButton("&Save");
    layout->addWidget(box);
    layout->addWidget(save);
    int saves = 0;
    QObject::connect(save, &QPushButton::clicked, [&] { ++saves; });
    DefaultButton::manage(&dialog);
    ASSERT_TRUE(showActive(&dialog));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(saves, 0);
    // A button that has the focus itself must still answer Enter.
    save->setFocus();
    QTest::keyClick(save, Qt::Key_Return);
    EXPECT_EQ(saves, 1);
}

} // namespace
