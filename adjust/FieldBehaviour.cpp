/*
 * Adds keyboard, length, size and colour behaviour to Qt's widgets. The form-wide key rules go
 * through KeyPreview, while Tab, AM/PM and select-on-entry are event filters, each owned by the
 * box it watches and deleted with it. The remaining functions set properties of a box or, for the
 * length limit, react to changes in its document.
 */
#include "adjust/FieldBehaviour.h"

#include "host/Context.h"
#include "platform/forms/KeyPreview.h"
#include "platform/forms/Shell.h"
#include "platform/forms/Validation.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextCursor>
#include <QTextDocument>

#include "platform/value/Conversions.h"
#include "platform/value/DateTime.h"

namespace countwell::adjust {

namespace {

using platform::forms::KeyAction;

// Falls back to a temporary shell when gShell is not set, so that Enter moves on in either case.
void sendTab() {
    if (gShell)
        gShell->SendKeys(QStringLiteral("{Tab}"));
    else
        platform::forms::Shell().SendKeys(QStringLiteral("{Tab}"));
}

// The button test comes first, so Enter on a button sends no extra Tab. Keys without text, such as
// the arrows, equal their own upper case and pass; a typed "a" differs from "A" and is replaced.
KeyAction entryKey(QWidget* focus, QKeyEvent* e) {
    if (qobject_cast<QAbstractButton*>(focus)) return KeyAction::pass();
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        sendTab();
        return KeyAction::pass();
    }
    const QString text = e->text();
    if (text == QLatin1String("'")) return KeyAction::swallow();
    const QString upper = text.toUpper();
    return upper == text ? KeyAction::pass() : KeyAction::replace(upper);
}

// Consumes Tab and Backtab so the date box cannot use them for its sections. Combinations with
// Ctrl or Alt are left to the box.
class TabLeaves : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* ev) override {
        if (ev->type() != QEvent::KeyPress) return false;
        auto* ke = static_cast<QKeyEvent*>(ev);
        if (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
        if (ke->key() != Qt::Key_Tab && ke->key() != Qt::Key_Backtab) return false;
        // Qt reports Shift+Tab as Key_Backtab, so the key alone gives the direction.
        platform::forms::Validation::focusNext(ke->key() == Qt::Key_Tab);
        return true;
    }
};

// Moves the time by twelve hours when the letter names the other half of the day. The key is
// consumed even when the half is already right, so the box does not handle it as section typing.
class AmPmKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (ev->type() != QEvent::KeyPress) return false;
        // The cast holds because typeAmPm, which takes a QDateTimeEdit, is where this filter is
        // installed.
        auto* box = static_cast<QDateTimeEdit*>(obj);
        if (box->currentSection() != QDateTimeEdit::AmPmSection) return false;
        const auto* ke = static_cast<QKeyEvent*>(ev);
        const QString key = ke->text().toUpper();
        if (key != QLatin1String("A") && key != QLatin1String("P")) return false;
        const QDateTime was = box->dateTime();
        const bool afternoon = was.time().hour() >= 12;
        const bool wantAfternoon = key == QLatin1String("P");
        if (afternoon != wantAfternoon) {
            // P at 09:15 gives 21:15 and A at 12:30 gives 00:30. The shift is made towards the
            // other half alone, so the time cannot wrap past midnight.
            const int shift = wantAfternoon ? 12 * 3600 : -12 * 3600;
            // The same day and clock time in the other half, whatever the daylight saving.
            QDateTime next = was;
            next.setTime(was.time().addSecs(shift));
            box->setDateTime(next);
            // The filter acts in this section alone, so it is kept current for the next letter.
            box->setCurrentSection(QDateTimeEdit::AmPmSection);
        }
        return true;
    }
};

// The selection is queued and runs after the focus event has been handled. By then the box may be
// gone or have lost the focus, hence the QPointer and the second focus test.
class SelectOnEntry : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (ev->type() == QEvent::FocusIn) {
            // After the box's own focus handling, which places the caret as it likes.
            QMetaObject::invokeMethod(
                this,
                [box = QPointer<QLineEdit>(static_cast<QLineEdit*>(obj))] {
                    if (box && box->hasFocus()) {
                        const int n = int(box->displayText().size());
                        // A negative length selects backwards from the end and leaves the caret at
                        // 0: twelve characters give setSelection(12, -12). displayText also counts
                        // the blanks of an input mask, which text() leaves out.
                        box->setSelection(n, -n);
                    }
                },
                Qt::QueuedConnection);
        }
        return false;
    }
};

} // namespace

void installEntryKeys(QWidget* form) {
    // The second function must keep the same rules as entryKey, or pasted text could hold what
    // typing refuses.
    platform::forms::KeyPreview::install(form, entryKey, [](QWidget*, const QString& text) {
        return QString(text).remove(u'\'').toUpper();
    });
}

void leaveOnTab(QAbstractSpinBox* box) {
    box->installEventFilter(new TabLeaves(box));
}

void typeAmPm(QDateTimeEdit* box) {
    box->installEventFilter(new AmPmKeys(box));
}

void selectOnEntry(QLineEdit* box) {
    box->installEventFilter(new SelectOnEntry(box));
}

// With a limit of 255, pasting 10 characters at position 100 into 250 gives an excess of 5:
// positions 105 to 110 are removed and the first five pasted characters stay. The removal raises
// contentsChange again, and that nested call returns at the first test once the excess is gone.
void limitLength(QPlainTextEdit* box, int maxLength) {
    QTextDocument* doc = box->document();
    QObject::connect(doc, &QTextDocument::contentsChange, box,
                     [box, doc, maxLength](int position, int, int added) {
                         const int excess = int(doc->toPlainText().size()) - maxLength;
                         if (excess <= 0 || added <= 0) return;
                         // Drop the end of what was just inserted, so the text before and
                         // after it stays as it was.
                         const int end = std::min(position + added, doc->characterCount() - 1);
                         const int start = std::max(position, end - excess);
                         QTextCursor c(doc);
                         c.setPosition(start);
                         c.setPosition(end, QTextCursor::KeepAnchor);
                         c.removeSelectedText();
                         box->setTextCursor(c);
                     });
}

void fitDateTime(QLineEdit* box, const QString& pattern) {
    int widest = 0;
    for (int hour : {10, 22}) {
        // Digits need not be equally wide, so several months are measured. Hours 10 and 22 cover
        // both halves of the day.
        for (int month : {10, 11, 12}) {
            const QString text = platform::format(
                platform::Value(platform::DateTime::fromParts(2026, month, 28, hour, 58, 58)),
                pattern);
            widest = std::max(widest, box->fontMetrics().horizontalAdvance(text));
        }
    }
    QStyleOptionFrame option;
    option.initFrom(box);
    option.rect = box->contentsRect();
    option.lineWidth =
        box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    // The line edit's own inner margin and the cursor's room, as QLineEdit sizes its hint.
    constexpr int kInnerMargin = 2 * 2 + 2;
    // The style adds its own frame and padding, so the minimum fits the style in use.
    const QSize needed = box->style()->sizeFromContents(
        QStyle::CT_LineEdit, &option, QSize(widest + kInnerMargin, box->fontMetrics().height()),
        box);
    const QMargins text = box->textMargins();
    // The width measured above leaves out the box's text margins, so they are added here.
    box->setMinimumWidth(needed.width() + text.left() + text.right());
}

void showReadOnly(QLineEdit* box, QPalette::ColorRole background, QPalette::ColorRole text) {
    QPalette p = box->palette();
    // All three groups are set, or the box would change its look when the window loses activation
    // or the box is disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Base, p.color(group, background));
        p.setColor(group, QPalette::Text, p.color(group, text));
    }
    box->setPalette(p);
}

} // namespace countwell::adjust
