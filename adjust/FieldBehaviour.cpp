#include "adjust/FieldBehaviour.h"

#include "host/Context.h"
#include "platform/forms/KeyPreview.h"
#include "platform/forms/Shell.h"
#include "platform/forms/Validation.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace countwell::adjust {

namespace {

using platform::forms::KeyAction;

void sendTab() {
    if (gShell)
        gShell->SendKeys(QStringLiteral("{Tab}"));
    else
        platform::forms::Shell().SendKeys(QStringLiteral("{Tab}"));
}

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

class TabLeaves : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* ev) override {
        if (ev->type() != QEvent::KeyPress) return false;
        auto* ke = static_cast<QKeyEvent*>(ev);
        if (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
        if (ke->key() != Qt::Key_Tab && ke->key() != Qt::Key_Backtab) return false;
        platform::forms::Validation::focusNext(ke->key() == Qt::Key_Tab);
        return true;
    }
};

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
    platform::forms::KeyPreview::install(form, entryKey, [](QWidget*, const QString& text) {
        return QString(text).remove(u'\'').toUpper();
    });
}

void leaveOnTab(QAbstractSpinBox* box) {
    box->installEventFilter(new TabLeaves(box));
}

void selectOnEntry(QLineEdit* box) {
    box->installEventFilter(new SelectOnEntry(box));
}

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

void showReadOnly(QLineEdit* box, QPalette::ColorRole background, QPalette::ColorRole text) {
    QPalette p = box->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Base, p.color(group, background));
        p.setColor(group, QPalette::Text, p.color(group, text));
    }
    box->setPalette(p);
}

} // namespace countwell::adjust
