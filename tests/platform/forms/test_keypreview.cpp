/*
 * Checks that text entered by a user passes through the form's rules in a line edit, a plain text
 * edit and an editable combo box alike. The fixture builds one form holding all three and installs
 * two callbacks with KeyPreview: one judges single keys, the other rewrites whole pieces of text.
 * Each test sends real Qt events by one way in, such as keys, paste, input method or drop, and
 * compares what the control then shows. The test parameter picks the control, and the callbacks
 * leave what they saw in the fixture for the tests to check.
 */
#include "FormTest.h"

#include "platform/forms/KeyPreview.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

using platform::forms::KeyAction;
using platform::forms::KeyPreview;

namespace {

enum class Kind { Line, Plain, Combo };

// Serves as the suffix of the test names too, where gtest allows only letters, digits and
// underscores.
std::string kindName(Kind kind) {
    switch (kind) {
    case Kind::Line:
        return "LineEdit";
    case Kind::Plain:
        return "PlainTextEdit";
    case Kind::Combo:
        return "EditableCombo";
    }
    return "?";
}

void PrintTo(Kind kind, std::ostream* os) {
    *os << kindName(kind);
}

// A form whose rule is "typed letters are upper case, the apostrophe cannot be typed", with one
// control of each kind that takes text.
class FormsKeyPreview : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        form = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(form.get());
        line = new QLineEdit;
        plain = new QPlainTextEdit;
        combo = new QComboBox;
        combo->setEditable(true);
        combo->addItems({"Main Pharmacy", "Ward 3"});
        // A combo box selects its first item when items are added, so without this its text would
        // start as "Main Pharmacy" while the other controls start empty.
        combo->setCurrentIndex(-1);
        button = new QPushButton("OK");
        // The casts give the braced list one element type. Adding the widgets to the layout makes
        // them children of the form, which deletes them.
        for (QWidget* w : {static_cast<QWidget*>(line), static_cast<QWidget*>(plain),
                           static_cast<QWidget*>(combo), static_cast<QWidget*>(button)})
            layout->addWidget(w);
        KeyPreview::install(
            form.get(),
            [this](QWidget* focus, QKeyEvent* e) {
                // Counts calls of the key rule only; the text rule leaves it alone.
                ++previewed;
                lastFocus = focus;
                if (e->text() == "'") return KeyAction::swallow();
                // A key without text, such as F5, comes here as well and is replaced by an empty
                // string.
                return KeyAction::replace(e->text().toUpper());
            },
            [this](QWidget* focus, const QString& text) {
                lastFocus = focus;
                // Works on a copy, as remove changes the string in place: "x'y z" becomes "XY Z".
                return QString(text).remove('\'').toUpper();
            });
        // The form must be active first, or setFocus would not give the control the keyboard
        // focus.
        ASSERT_TRUE(showActive(form.get()));
        editor()->setFocus();
    }

    // The widget that has the focus, and the one that shows the text.
    QWidget* editor() const {
        // For the combo this is the box itself and not its inner line edit, and the tests expect
        // the callbacks to be given that same widget.
        switch (GetParam()) {
        case Kind::Line:
            return line;
        case Kind::Plain:
            return plain;
        case Kind::Combo:
            return combo;
        }
        return nullptr;
    }
    QWidget* textWidget() const {
        // Drops and mouse events go to the widget under the pointer: the combo's inner line edit,
        // or the viewport of the plain text edit, which is a scroll area.
        return GetParam() == Kind::Combo  ? combo->lineEdit()
               : GetParam() == Kind::Line ? static_cast<QWidget*>(line)
                                          : plain->viewport();
    }
    QString text() const {
        switch (GetParam()) {
        case Kind::Line:
            return line->text();
        case Kind::Plain:
            return plain->toPlainText();
        case Kind::Combo:
            return combo->currentText();
        }
        return {};
    }

    // Owns the widgets below through Qt's parent link, so the raw pointers are valid as long as
    // the form is.
    std::unique_ptr<QWidget> form;
    QLineEdit* line = nullptr;
    QPlainTextEdit* plain = nullptr;
    QComboBox* combo = nullptr;
    QPushButton* button = nullptr;
    int previewed = 0;
    QWidget* lastFocus = nullptr;
};

TEST_P(FormsKeyPreview, TypedLettersBecomeUpperCaseAndTheApostropheIsSwallowed) {
    // Four keys: a, b and c are replaced by capitals, and the apostrophe leaves no trace.
    QTest::keyClicks(editor(), "ab'c");
    EXPECT_EQ(text(), "ABC");
    EXPECT_EQ(lastFocus, editor());
}

TEST_P(FormsKeyPreview, PasteKeysGoThroughTheTextRule) {
    QGuiApplication::clipboard()->setText("x'y z");
    // Typing first shows that the paste is inserted at the cursor: "A" followed by "XY Z".
    QTest::keyClicks(editor(), "a");
    QTest::keySequence(editor(), QKeySequence::Paste);
    EXPECT_EQ(text(), "AXY Z");
    EXPECT_EQ(lastFocus, editor());
}

TEST_P(FormsKeyPreview, InputMethodTextGoesThroughTheTextRule) {
    QInputMethodEvent commit;
    // A commit string arrives without any key press, so the key rule alone would miss it.
    commit.setCommitString("m'n");
    QApplication::sendEvent(editor(), &commit);
    EXPECT_EQ(text(), "MN");
}

TEST_P(FormsKeyPreview, DroppedTextGoesThroughTheTextRule) {
    QMimeData data;
    data.setText("d'e");
    // A drop is preceded by a drag enter, as in a real drag. Both events only point to the data,
    // which must outlive them.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(textWidget(), &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(textWidget(), &drop);
    EXPECT_EQ(text(), "DE");
}

TEST_P(FormsKeyPreview, ContextMenuPasteGoesThroughTheTextRule) {
    if (GetParam() == Kind::Combo) GTEST_SKIP() << "a combo's box has no context menu";
    QGuiApplication::clipboard()->setText("p'q");
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5),
                                textWidget()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(textWidget(), &menuEvent);
    // The context menu opens as a popup without blocking, so it can be fetched once the event has
    // been sent.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* paste = nullptr;
    for (QAction* a : menu->actions()) {
        // Only the start is compared, because the shortcut may follow in the action's text.
        if (a->text().startsWith("&Paste")) paste = a;
    }
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    menu->close();
    EXPECT_EQ(text(), "PQ");
}

// X11's middle-button paste of the selection; runs where the platform has a selection.
TEST_P(FormsKeyPreview, MiddleButtonPasteGoesThroughTheTextRule) {
    if (!QGuiApplication::clipboard()->supportsSelection())
        GTEST_SKIP() << "no selection on this platform";
    // The selection is a separate buffer from the clipboard that the paste keys use.
    QGuiApplication::clipboard()->setText("s't", QClipboard::Selection);
    QTest::mouseClick(textWidget(), Qt::MiddleButton, {}, QPoint(5, 5));
    EXPECT_EQ(text(), "ST");
}

TEST_P(FormsKeyPreview, TextSetByCodeIsLeftAlone) {
    // The apostrophe and the small letters must survive here: the rules apply to input, not to
    // values the program sets.
    switch (GetParam()) {
    case Kind::Line:
        line->setText("o'neil");
        break;
    case Kind::Plain:
        plain->setPlainText("o'neil");
        break;
    case Kind::Combo:
        combo->setEditText("o'neil");
        break;
    }
    EXPECT_EQ(text(), "o'neil");
}

// An ignored key climbs to the parents; the form sees it once, at the control.
TEST_P(FormsKeyPreview, EachKeyIsPreviewedOnce) {
    // F5 enters no text in these controls, so they pass it on to their parents, where a second
    // preview would raise the count to 2.
    QTest::keyClick(editor(), Qt::Key_F5);
    EXPECT_EQ(previewed, 1);
}

INSTANTIATE_TEST_SUITE_P(Controls, FormsKeyPreview,
                         ::testing::Values(Kind::Line, Kind::Plain, Kind::Combo),
                         [](const auto& info) { return kindName(info.param); });

} // namespace
