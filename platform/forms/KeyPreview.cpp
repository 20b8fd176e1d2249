/*
 * Puts one event filter on the application for each previewed form and lets through only the
 * events of that form's own widgets. Key presses go to the key handler first; the text of pastes,
 * drops and input-method commits goes to the text handler on its way into an editor. editorFor()
 * turns the receiving widget into the control behind it, and an event that finds no editable
 * control is left to Qt. Changed text is either inserted directly or sent on in a replacement
 * event, and m_resending keeps the filter from treating that replacement as new input.
 */
#include "platform/forms/KeyPreview.h"

#include "platform/forms/Focus.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace platform::forms {

namespace {

// A control that takes typed text, as the text handler sees it.
struct Editor {
    // At most one of line, plain and rich is set. With all three null there is no editor, and
    // editable() answers false, so callers need no null test of their own.
    QLineEdit* line = nullptr;
    QPlainTextEdit* plain = nullptr;
    QTextEdit* rich = nullptr;
    QWidget* control = nullptr; // what the handler is told: the combo for its line edit

    bool editable() const {
        if (line) return line->isEnabled() && !line->isReadOnly();
        if (plain) return plain->isEnabled() && !plain->isReadOnly();
        if (rich) return rich->isEnabled() && !rich->isReadOnly();
        return false;
    }

    // Uses the widgets' own insertion, which replaces a selection and puts the text at the cursor;
    // rich text edits get it as plain text.
    void insert(const QString& text) const {
        if (line)
            line->insert(text);
        else if (plain)
            plain->insertPlainText(text);
        else if (rich)
            rich->insertPlainText(text);
    }
};

// The editor that an event sent to w is for: w itself, the combo around a line edit, or the
// text edit around its viewport. Spin boxes and date boxes check their own text.
Editor editorFor(QWidget* w) {
    if (!w) return {};
    QWidget* parent = w->parentWidget();
    // An editable combo is the focus proxy of its line edit, so keys arrive at the combo itself
    // while the text belongs in the line edit.
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->isEditable() ? Editor{c->lineEdit(), nullptr, nullptr, c} : Editor{};
    if (auto* le = qobject_cast<QLineEdit*>(w)) {
        if (auto* c = qobject_cast<QComboBox*>(parent); c && c->lineEdit() == le)
            return Editor{le, nullptr, nullptr, c};
        if (qobject_cast<QAbstractSpinBox*>(parent)) return {};
        return Editor{le, nullptr, nullptr, le};
    }
    if (auto* p = qobject_cast<QPlainTextEdit*>(w)) return Editor{nullptr, p, nullptr, p};
    // Mouse, context menu and drop events of a text edit arrive at its viewport, keys at the edit
    // itself; both must lead to the same editor.
    if (auto* p = qobject_cast<QPlainTextEdit*>(parent); p && p->viewport() == w)
        return Editor{nullptr, p, nullptr, p};
    if (auto* t = qobject_cast<QTextEdit*>(w)) return Editor{nullptr, nullptr, t, t};
    if (auto* t = qobject_cast<QTextEdit*>(parent); t && t->viewport() == w)
        return Editor{nullptr, nullptr, t, t};
    return {};
}

class FormKeyFilter : public QObject {
public:
    FormKeyFilter(QWidget* form, KeyPreview::KeyHandler keys, KeyPreview::TextHandler text)
        : QObject(form), m_form(form), m_keys(std::move(keys)), m_text(std::move(text)) {}

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override {
        // A replacement sent by resend() passes this application-wide filter again; without the
        // test the handlers would be given their own output. Non-widgets are skipped because the
        // window object sees a key before the widget does, and the key would be handled twice.
        if (ev == m_resending || !obj->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(obj);
        switch (ev->type()) {
        case QEvent::KeyPress:
            return isFocus(w) && keyPress(w, static_cast<QKeyEvent*>(ev));
        case QEvent::InputMethod:
            return isFocus(w) && inputMethod(w, static_cast<QInputMethodEvent*>(ev));
        case QEvent::ContextMenu:
            return inForm(w) && contextMenu(w, static_cast<QContextMenuEvent*>(ev));
        case QEvent::MouseButtonRelease:
            return inForm(w) && middlePaste(w, static_cast<QMouseEvent*>(ev));
        case QEvent::Drop:
            return inForm(w) && drop(w, static_cast<QDropEvent*>(ev));
        default:
            return false;
        }
    }

private:
    // isAncestorOf() stops at window borders, so a dialog or menu that is a child of the form is
    // not previewed.
    bool inForm(const QWidget* w) const { return w == m_form || m_form->isAncestorOf(w); }
    bool isFocus(QWidget* w) const { return w == detail::focusFor(w) && inForm(w); }

    QString filtered(QWidget* control, const QString& text) const {
        return m_text ? m_text(control, text) : text;
    }

    // sendEvent() returns only after delivery, so callers may keep the replacement on the stack.
    // The previous marker is restored because a delivery can lead to another resend inside it.
    void resend(QWidget* receiver, QEvent* replacement) {
        QEvent* outer = m_resending;
        m_resending = replacement;
        QCoreApplication::sendEvent(receiver, replacement);
        m_resending = outer;
    }

    // The order matters: a swallowed key never gets as far as pasting, and a paste key inserts the
    // filtered clipboard even if the key handler asked for a replacement.
    bool keyPress(QWidget* w, QKeyEvent* ke) {
        const KeyAction action = m_keys ? m_keys(w, ke) : KeyAction::pass();
        if (action.kind == KeyAction::Kind::Swallow ||
            (action.kind == KeyAction::Kind::Replace && action.text.isEmpty())) {
            ke->accept();
            return true;
        }
        if (m_text && ke->matches(QKeySequence::Paste)) {
            const Editor e = editorFor(w);
            if (e.editable()) {
                e.insert(filtered(e.control, QGuiApplication::clipboard()->text()));
                ke->accept();
                return true;
            }
        }
        // Only a real change is sent again. With an upper-case rule, "a" becomes a new event with
        // the same key and modifiers but the text "A", while a typed "A" returns false and goes on
        // as it is.
        if (action.kind == KeyAction::Kind::Replace && action.text != ke->text()) {
            QKeyEvent replacement(ke->type(), ke->key(), ke->modifiers(), ke->nativeScanCode(),
                                  ke->nativeVirtualKey(), ke->nativeModifiers(), action.text,
                                  ke->isAutoRepeat(), ke->count(), ke->device());
            resend(w, &replacement);
            ke->accept(); // the replacement has already climbed to the parents if it had to
            return true;
        }
        return false;
    }

    bool inputMethod(QWidget* w, QInputMethodEvent* ime) {
        // Events without committed text only update the composition in progress and go through
        // untouched.
        if (!m_text || ime->commitString().isEmpty()) return false;
        const Editor e = editorFor(w);
        if (!e.editable()) return false;
        const QString commit = filtered(e.control, ime->commitString());
        if (commit == ime->commitString()) return false;
        // The preedit text, attributes and replacement range are carried over, so only the
        // committed text differs. The event is sent even when the filter leaves nothing, since the
        // control still has to end its composition.
        QInputMethodEvent replacement(ime->preeditString(), ime->attributes());
        replacement.setCommitString(commit, ime->replacementStart(), ime->replacementLength());
        resend(w, &replacement);
        ime->accept();
        return true;
    }

    // The control's own menu, with Paste going through the text handler.
    bool contextMenu(QWidget* w, QContextMenuEvent* ce) {
        const Editor e = editorFor(w);
        if (!m_text || !e.editable() || qobject_cast<QComboBox*>(e.control)) return false;
        QMenu* menu = nullptr;
        QAction* paste = nullptr;
        if (e.line) {
            // The line edit's actions have no names; its Paste is the one wired to paste().
            menu = e.line->createStandardContextMenu();
            for (QAction* a : menu->actions()) {
                // disconnect() returns true only if that connection existed, so one call both
                // finds the Paste action and cuts it off from the unfiltered paste().
                if (disconnect(a, SIGNAL(triggered()), e.line, SLOT(paste()))) {
                    paste = a;
                    break;
                }
            }
        } else {
            menu = e.plain ? e.plain->createStandardContextMenu(ce->pos())
                           : e.rich->createStandardContextMenu(ce->pos());
            paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
            if (paste) disconnect(paste, &QAction::triggered, nullptr, nullptr);
        }
        // Without a recognised Paste action nothing is taken over, and the control goes on to show
        // its own menu.
        if (!paste) {
            delete menu;
            return false;
        }
        // popup() does not wait, so the control may be gone when Paste is chosen. The QPointer is
        // tested before e, whose plain pointers would then dangle. The clipboard is read at that
        // moment, not when the menu opens.
        connect(paste, &QAction::triggered, this,
                [this, e, control = QPointer<QWidget>(e.control)] {
                    if (control && e.editable())
                        e.insert(filtered(control, QGuiApplication::clipboard()->text()));
                });
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(ce->globalPos());
        ce->accept();
        return true;
    }

    // X11's paste of the selection with the middle button.
    bool middlePaste(QWidget* w, QMouseEvent* me) {
        if (!m_text || me->button() != Qt::MiddleButton ||
            !QGuiApplication::clipboard()->supportsSelection())
            return false;
        const Editor e = editorFor(w);
        if (!e.editable()) return false;
        const QString text =
            filtered(e.control, QGuiApplication::clipboard()->text(QClipboard::Selection));
        if (e.line) {
            // insert() would otherwise replace the selected text, which may be the very text being
            // pasted.
            e.line->deselect();
        } else {
            auto* area = e.plain ? static_cast<QWidget*>(e.plain) : e.rich;
            // w can be the edit or its viewport, while cursorForPosition() expects viewport
            // coordinates, so the point is mapped through the edit. The new cursor has no
            // selection, so nothing is overwritten.
            const QPoint at = w->mapTo(area, me->position().toPoint());
            if (e.plain)
                e.plain->setTextCursor(
                    e.plain->cursorForPosition(e.plain->viewport()->mapFrom(area, at)));
            else
                e.rich->setTextCursor(
                    e.rich->cursorForPosition(e.rich->viewport()->mapFrom(area, at)));
        }
        e.insert(text);
        me->accept();
        return true;
    }

    // Drops land on a line edit or on a text edit's viewport; only there, so that a drop the
    // control refused and that climbs to its parents is not handled twice.
    bool drop(QWidget* w, QDropEvent* de) {
        if (!m_text || !de->mimeData() || !de->mimeData()->hasText()) return false;
        if (qobject_cast<QComboBox*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
            qobject_cast<QTextEdit*>(w))
            return false;
        const Editor e = editorFor(w);
        if (!e.editable()) return false;
        const QString text = filtered(e.control, de->mimeData()->text());
        // An unchanged text may drop normally unless HTML comes with it: a rich text edit could
        // insert the HTML, which the handler never saw. The replacement carries plain text only.
        if (text == de->mimeData()->text() && !de->mimeData()->hasHtml()) return false;
        QMimeData data;
        data.setText(text);
        QDropEvent replacement(de->position(), de->possibleActions(), &data, de->buttons(),
                               de->modifiers());
        resend(w, &replacement);
        // The drag source learns the outcome from the original event, so the action and acceptance
        // are copied back.
        de->setDropAction(replacement.dropAction());
        de->setAccepted(replacement.isAccepted());
        return true;
    }

    QWidget* m_form;
    KeyPreview::KeyHandler m_keys;
    KeyPreview::TextHandler m_text;
    // Null outside resend(); compared by address only.
    QEvent* m_resending = nullptr;
};

} // namespace

// The filter sits on the application because one on the form would not see events delivered to its
// child widgets. As a child of the form it is destroyed with it, which also removes it from the
// application. A second call for the same form adds a second filter, and Qt runs the newest first.
void KeyPreview::install(QWidget* form, KeyHandler keys, TextHandler text) {
    if (!form) return;
    qApp->installEventFilter(new FormKeyFilter(form, std::move(keys), std::move(text)));
}

} // namespace platform::forms
