/*
 * Drives MessageBox in the two ways it can be answered: by a responder function the test sets, and
 * by a real QMessageBox clicked or keyed from a timer. Title, responder and the record of shown
 * boxes are static, so the fixture resets title and record before a test and drops the responder
 * after it. A real box holds show() until it closes, so a polling timer must already be running to
 * find and answer it. The tests then compare the returned result and the record with what was
 * asked for.
 */
#include "FormTest.h"

#include "platform/forms/MessageBox.h"

#include <QAbstractButton>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>

using platform::forms::MessageBox;

namespace {

class FormsMessageBox : public ::testing::Test {
protected:
    void SetUp() override {
        MessageBox::setApplicationTitle("Stockroom");
        MessageBox::clearShown();
    }
    // A responder left behind would answer the next test's boxes, and its real box would not
    // appear.
    void TearDown() override { MessageBox::setResponder({}); }
};

TEST_F(FormsMessageBox, ResponderAnswersAndEveryBoxIsRecorded) {
    MessageBox::setResponder([](const MessageBox::Shown& s) {
        return s.buttons == MessageBox::YesNo ? MessageBox::Result::No : MessageBox::Result::OK;
    });
    EXPECT_EQ(MessageBox::show("Update successful."), MessageBox::Result::OK);
    EXPECT_EQ(MessageBox::show("Leave?", MessageBox::YesNo, MessageBox::Question, "Own title"),
              MessageBox::Result::No);

    const QList<MessageBox::Shown>& shown = MessageBox::shown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].prompt, "Update successful.");
    EXPECT_EQ(shown[0].title, "Stockroom"); // no title of its own: the application's
    EXPECT_EQ(shown[0].buttons, MessageBox::OK);
    EXPECT_EQ(shown[0].icon, MessageBox::NoIcon);
    EXPECT_EQ(shown[1].title, "Own title");
    EXPECT_EQ(shown[1].buttons, MessageBox::YesNo);
    EXPECT_EQ(shown[1].icon, MessageBox::Question);
}

// Without a responder a real box runs, with the buttons and icon asked for.
TEST_F(FormsMessageBox, RealBoxShowsWhatWasAskedAndReturnsTheButtonClicked) {
    QMessageBox* seen = nullptr;
    QString title, name;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QTimer poll;
    // Connected before show(), which blocks: the ticks arrive through the event loop that runs
    // while the box is open.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        // Stopped before the click, so that a further tick cannot answer the box a second time.
        poll.stop();
        // Compared only with null later on; the properties are copied here, while the box is
        // certain to exist.
        seen = box;
        title = box->windowTitle();
        name = box->objectName();
        buttons = box->standardButtons();
        icon = box->icon();
        QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
    });
    poll.start(10);
    const auto result =
        MessageBox::show("Ignore changes?", MessageBox::YesNoCancel, MessageBox::Exclamation);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(result, MessageBox::Result::No);
    EXPECT_EQ(title, "Stockroom");
    EXPECT_EQ(name, "MessageBox");
    EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(icon, QMessageBox::Warning);
    ASSERT_EQ(MessageBox::shown().size(), 1);
}

// Enter answers a question with its default button: the first unless another is named.
TEST_F(FormsMessageBox, DefaultButtonIsTheOneNamed) {
    struct Case {
        MessageBox::Buttons buttons;
        MessageBox::DefaultButton named;
        MessageBox::Result enter;
    };
    // The last case names a second button on a box that has only OK: Enter still gives OK, yet the
    // record keeps Button2 as it was asked for.
    const Case cases[] = {
        {MessageBox::YesNo, MessageBox::Button1, MessageBox::Result::Yes},
        {MessageBox::YesNo, MessageBox::Button2, MessageBox::Result::No},
        {MessageBox::YesNoCancel, MessageBox::Button3, MessageBox::Result::Cancel},
        {MessageBox::OK, MessageBox::Button2, MessageBox::Result::OK},
    };
    for (const Case& c : cases) {
        // SetUp runs once for the whole loop, so the record is emptied here to make the size of 1
        // hold in later rounds.
        MessageBox::clearShown();
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            poll.stop();
            QTest::keyClick(box, Qt::Key_Return);
        });
        poll.start(10);
        EXPECT_EQ(MessageBox::show("Save anyway?", c.buttons, MessageBox::Question, {}, c.named),
                  c.enter);
        ASSERT_EQ(MessageBox::shown().size(), 1);
        EXPECT_EQ(MessageBox::shown()[0].defaultButton, c.named);
    }
}

TEST_F(FormsMessageBox, RecordKeepsTheLatestBoxes) {
    MessageBox::setResponder([](const MessageBox::Shown&) { return MessageBox::Result::OK; });
    // Prompts run from "0" to kMaxRecorded + 4, five more than fit, so "0" to "4" are dropped and
    // "5" becomes the first.
    for (int i = 0; i < MessageBox::kMaxRecorded + 5; ++i)
        MessageBox::show(QString::number(i));
    ASSERT_EQ(MessageBox::shown().size(), MessageBox::kMaxRecorded);
    EXPECT_EQ(MessageBox::shown().first().prompt, "5");
    EXPECT_EQ(MessageBox::shown().last().prompt, QString::number(MessageBox::kMaxRecorded + 4));
}

} // namespace

namespace {

// A box shown while the activation is not back yet (a box just closed) still belongs to the
// modal window the clerk works in, so that it is centred on it and stays above it.
TEST_F(FormsMessageBox, WithoutAnActiveWindowTheModalWindowOwnsTheBox) {
    QDialog window;
    QWidget* owner = nullptr;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // While only the dialog is up, it is itself the active modal widget; the cast then gives
        // null and the poll goes on.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        poll.stop();
        owner = box->parentWidget();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    // Fires once exec() has its event loop running, so the dialog is already modal when the box is
    // shown. accept() at the end is what lets exec() return.
    QTimer::singleShot(0, &window, [&] {
        QApplication::setActiveWindow(nullptr);
        poll.start(10);
        MessageBox::show("Update successful.");
        window.accept();
    });
    window.exec();
    EXPECT_EQ(owner, &window);
}

} // namespace
