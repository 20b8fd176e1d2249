/*
 * Checks that Shell::SendKeys moves the focus by a posted Tab and refuses other keys. The fixture
 * builds a form of four controls whose key preview calls SendKeys on Enter and passes the key on,
 * so one key press has two effects: the control handles Enter, then the Tab arrives. The Tab is
 * delivered only when events are processed, so a test has to do that before it looks at the focus.
 */
#include "FormTest.h"

#include "platform/forms/KeyPreview.h"
#include "platform/forms/Shell.h"
#include "platform/value/Error.h"

#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <memory>

using platform::Error;
using platform::forms::KeyAction;
using platform::forms::KeyPreview;
using platform::forms::Shell;

namespace {

// Enter means "next field": the form's key preview sends the shell's Tab and lets the Enter
// reach the control.
class FormsEnterAsNextField : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(form.get());
        line = new QLineEdit;
        line->setObjectName("txtLine");
        date = new QDateTimeEdit;
        date->setObjectName("txtDate");
        remarks = new QPlainTextEdit;
        remarks->setObjectName("txtRemarks");
        last = new QLineEdit;
        last->setObjectName("txtLast");
        // Adding the controls to the layout makes them children of the form in this order, which
        // is also the tab order the tests expect.
        for (QWidget* w : {static_cast<QWidget*>(line), static_cast<QWidget*>(date),
                           static_cast<QWidget*>(remarks), static_cast<QWidget*>(last)})
            layout->addWidget(w);
        KeyPreview::install(form.get(), [this](QWidget*, QKeyEvent* e) {
            if (e->key() == Qt::Key_Return) shell.SendKeys("{Tab}");
            return KeyAction::pass();
        });
        // The tests read the focus, which needs an active window.
        ASSERT_TRUE(showActive(form.get()));
    }

    void pressEnter(QWidget* w) {
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Return);
        // Delivers the posted Tab; without it the focus would still be on w.
        QCoreApplication::processEvents();
    }

    Shell shell;
    // Owns the four controls below through Qt's parent-child tree; their raw pointers are valid
    // only as long as the form.
    std::unique_ptr<QWidget> form;
    QLineEdit* line = nullptr;
    QDateTimeEdit* date = nullptr;
    QPlainTextEdit* remarks = nullptr;
    QLineEdit* last = nullptr;
};

TEST_F(FormsEnterAsNextField, MovesOnFromEveryKindOfControl) {
    pressEnter(line);
    EXPECT_EQ(focusName(), "txtDate");
    pressEnter(date);
    EXPECT_EQ(focusName(), "txtRemarks");
}

TEST_F(FormsEnterAsNextField, InATextBoxStartsANewLineAndMovesOn) {
    remarks->setFocus();
    QTest::keyClicks(remarks, "BROKEN");
    pressEnter(remarks);
    // The text ends in a line break and no tab character: Enter was typed into the box, while the
    // Tab moved the focus.
    EXPECT_EQ(remarks->toPlainText(), "BROKEN\n");
    EXPECT_EQ(focusName(), "txtLast");
}

// Posted: nothing moves until the key being handled is done.
TEST_F(FormsEnterAsNextField, TheMoveWaitsForTheEventLoop) {
    line->setFocus();
    shell.SendKeys("{TAB}");
    EXPECT_EQ(focusName(), "txtLine");
    QCoreApplication::processEvents();
    EXPECT_EQ(focusName(), "txtDate");
}

TEST(FormsShell, SendsNoOtherKeys) {
    // Another key, no key, two Tabs in one string and a plain character are all refused with the
    // same error number.
    for (const char* keys : {"{Enter}", "", "{Tab}{Tab}", "a"}) {
        try {
            Shell().SendKeys(keys);
            ADD_FAILURE() << keys << " was sent";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), Error::InvalidProcedureCall) << keys;
        }
    }
}

} // namespace
