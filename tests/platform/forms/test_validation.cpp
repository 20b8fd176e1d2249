#include "FormTest.h"

#include "platform/forms/MessageBox.h"
#include "platform/forms/Shell.h"
#include "platform/forms/Validation.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <stdexcept>

using platform::forms::MessageBox;
using platform::forms::Shell;
using platform::forms::Validation;

namespace {

// Counts the focus events a widget receives.
class FocusEvents : public QObject {
public:
    explicit FocusEvents(QWidget* w) : QObject(w) { w->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) ++count;
        return false;
    }
};

// A checked box, another box, a caption and a button, in that tab order.
class FormsValidation : public ::testing::Test {
public:
    void SetUp() override {
        form = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(form.get());
        checked = new QLineEdit;
        checked->setObjectName("txtChecked");
        other = new QLineEdit;
        other->setObjectName("txtOther");
        caption = new QLabel("Caption");
        button = new QPushButton("&Save");
        button->setObjectName("cmdSave");
        layout->addWidget(checked);
        layout->addWidget(other);
        layout->addWidget(caption);
        layout->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        Validation::attach(checked, [this] {
            ++checks;
            if (onCheck) onCheck();
            return valid;
        });
        ASSERT_TRUE(showActive(form.get()));
        checked->setFocus();
        ASSERT_EQ(focusName(), "txtChecked");
    }

    std::unique_ptr<QWidget> form;
    QLineEdit* checked = nullptr;
    QLineEdit* other = nullptr;
    QLabel* caption = nullptr;
    QPushButton* button = nullptr;
    bool valid = false;
    int checks = 0;
    int clicks = 0;
    std::function<void()> onCheck;
};

struct Leave {
    const char* name;
    std::function<void(FormsValidation&)> act;
    const char* goesTo;     // where the focus goes when the check passes
    int clicks;             // button clicks when it passes
    const char* leavingFor; // what the check is told the focus leaves for; "" for nothing
};

void PrintTo(const Leave& leave, std::ostream* os) {
    *os << leave.name;
}

class FormsLeaving : public FormsValidation, public ::testing::WithParamInterface<Leave> {};

const Leave kLeaves[] = {
    {"Tab", [](FormsValidation& f) { QTest::keyClick(f.checked, Qt::Key_Tab); }, "txtOther", 0, ""},
    {"ShiftTab",
     [](FormsValidation& f) { QTest::keyClick(f.checked, Qt::Key_Backtab, Qt::ShiftModifier); },
     "cmdSave", 0, ""},
    {"ShellTab",
     [](FormsValidation&) {
         Shell().SendKeys("{Tab}");
         QCoreApplication::processEvents();
     },
     "txtOther", 0, ""},
    {"ClickOnBox", [](FormsValidation& f) { QTest::mouseClick(f.other, Qt::LeftButton); },
     "txtOther", 0, "txtOther"},
    {"ClickOnButton", [](FormsValidation& f) { QTest::mouseClick(f.button, Qt::LeftButton); },
     "cmdSave", 1, "cmdSave"},
    {"AccessKey",
     [](FormsValidation& f) {
         QTest::keyClick(f.checked, Qt::Key_S, Qt::AltModifier);
         // A button's access key presses it and clicks it on its release, a moment later.
         EXPECT_TRUE(QTest::qWaitFor([&] { return !f.button->isDown(); }));
     },
     "cmdSave", 1, "cmdSave"},
};

// The leave is cancelled before it starts: the other controls never even see the focus pass.
TEST_P(FormsLeaving, FailingCheckKeepsTheFocusAndTheClickDoesNotHappen) {
    valid = false;
    FocusEvents atOther(other), atButton(button);
    GetParam().act(*this);
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(focusName(), "txtChecked");
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(atOther.count + atButton.count, 0);
}

TEST_P(FormsLeaving, PassingCheckLetsTheFocusGo) {
    valid = true;
    GetParam().act(*this);
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(focusName(), GetParam().goesTo);
    EXPECT_EQ(clicks, GetParam().clicks);
}

// A check can tell a click on a command from a plain Tab, and hold back only the command.
TEST_P(FormsLeaving, CheckIsToldWhatTheFocusLeavesFor) {
    QString seen = "(not run)";
    onCheck = [&] {
        QWidget* to = Validation::leavingFor();
        seen = to ? to->objectName() : QString();
    };
    GetParam().act(*this);
    EXPECT_EQ(seen, GetParam().leavingFor);
    EXPECT_EQ(Validation::leavingFor(), nullptr) << "only while the check runs";
}

// A button that causes no validation always works, even while the check would fail: the
// check does not run for it, and only for it.
TEST_P(FormsLeaving, ButtonCausingNoValidationActsWhileTheCheckFails) {
    valid = false;
    Validation::setCausesValidation(button, false);
    GetParam().act(*this);
    const bool byButton = GetParam().clicks > 0;
    EXPECT_EQ(clicks, byButton ? 1 : 0);
    EXPECT_EQ(checks, byButton ? 0 : 1);
    if (!byButton) {
        EXPECT_EQ(focusName(), "txtChecked");
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, FormsLeaving, ::testing::ValuesIn(kLeaves),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormsValidation, ClicksThatDoNotMoveTheFocusRunNoCheck) {
    QTest::mouseClick(checked, Qt::LeftButton);
    QTest::mouseClick(caption, Qt::LeftButton);
    QTest::mouseClick(form.get(), Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(checks, 0);
    EXPECT_EQ(focusName(), "txtChecked");
}

TEST_F(FormsValidation, AnotherWindowTakingTheFocusRunsNoCheck) {
    QWidget elsewhere;
    ASSERT_TRUE(showActive(&elsewhere));
    EXPECT_EQ(checks, 0);
    ASSERT_TRUE(showActive(form.get()));
    EXPECT_EQ(focusName(), "txtChecked");
    EXPECT_EQ(checks, 0);
}

// The check of a box that is wrong tells the user so: the message box takes the focus and
// gives it back, and none of that runs the check again.
TEST_F(FormsValidation, CheckShowingARealMessageBoxRunsOnce) {
    MessageBox::setResponder({});
    QString seen;
    onCheck = [&] {
        QTimer::singleShot(20, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            seen = box->text();
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        MessageBox::show("Invalid entry...");
    };
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(seen, "Invalid entry...");
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(clicks, 0);
    // The box hands the activation back to the form, which still has its focus.
    EXPECT_TRUE(QTest::qWaitFor([] { return focusName() == "txtChecked"; }, 2000));
    EXPECT_EQ(checks, 1);
}

// A check that ran a dialog lets the focus go where the user clicked, but the click itself
// ended in the dialog: the button is not left pressed half-way, nor clicked.
TEST_F(FormsValidation, PassingCheckThatRanADialogMovesTheFocusOnly) {
    MessageBox::setResponder({});
    valid = true;
    onCheck = [&] {
        QTimer::singleShot(20, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        MessageBox::show("Pick one");
    };
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(checks, 1);
    EXPECT_TRUE(QTest::qWaitFor([] { return focusName() == "cmdSave"; }, 2000));
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->isDown());
}

// A focus change that no key or click announced (here: code that moves the focus with a
// mouse reason) is checked afterwards and undone.
TEST_F(FormsValidation, FocusChangeThatGotPastIsUndone) {
    other->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(focusName(), "txtChecked");
    valid = true;
    other->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(focusName(), "txtOther");
}

TEST_F(FormsValidation, CodeMovingTheFocusRunsNoCheck) {
    other->setFocus();
    EXPECT_EQ(checks, 0);
    EXPECT_EQ(focusName(), "txtOther");
}

// A check that fails with an error says what failed, rather than leave the focus stuck
// without a word.
TEST_F(FormsValidation, ThrowingCheckKeepsTheFocusAndSaysWhy) {
    MessageBox::setResponder([](const MessageBox::Shown&) { return MessageBox::Result::OK; });
    MessageBox::clearShown();
    valid = true;
    onCheck = [] { throw std::runtime_error("lost connection"); };
    QTest::keyClick(checked, Qt::Key_Tab);
    EXPECT_EQ(focusName(), "txtChecked");
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_EQ(MessageBox::shown()[0].prompt, "lost connection");
    EXPECT_EQ(checks, 1);
    MessageBox::setResponder({});
}

TEST_F(FormsValidation, DetachedControlLeavesFreely) {
    Validation::detach(checked);
    QTest::keyClick(checked, Qt::Key_Tab);
    EXPECT_EQ(checks, 0);
    EXPECT_EQ(focusName(), "txtOther");
}

} // namespace
