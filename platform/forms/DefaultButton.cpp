/*
 * Keeps the default push button of registered windows in step with the keyboard focus. One
 * application-wide object holds the control-to-button ties and the managed forms. Registering
 * either one refreshes its window at once; after that, focus changes and Return or Enter presses
 * lead to the same refresh, which works out the wanted button afresh from the current focus.
 */
#include "platform/forms/DefaultButton.h"

#include "platform/forms/ApplicationScope.h"
#include "platform/forms/Focus.h"

#include <QApplication>
#include <QKeyEvent>
#include <QList>
#include <QPointer>
#include <QPushButton>

namespace platform::forms {

namespace {

class DefaultKeeper : public QObject {
public:
    // The slot empties itself when the keeper is deleted with the application object, so the next
    // call builds a new one, which starts with no ties or forms.
    static DefaultKeeper& instance() {
        static QPointer<DefaultKeeper> k;
        return applicationWide(k, [] {
            auto* created = new DefaultKeeper;
            qApp->installEventFilter(created);
            // Deferred: the change may come from a window that is being destroyed, whose
            // children must not be walked any more.
            connect(qApp, &QApplication::focusChanged, created,
                    [created](QWidget* old, QWidget* now) {
                        // Weak pointers, because either window may be gone by the time the queued
                        // call runs.
                        QPointer<QWidget> nowWindow = now ? now->window() : nullptr;
                        QPointer<QWidget> oldWindow;
                        // The window left behind needs its own refresh only when focus went to
                        // another window or to none.
                        if (old && (!now || old->window() != now->window()))
                            oldWindow = old->window();
                        QMetaObject::invokeMethod(
                            created,
                            [created, nowWindow, oldWindow] {
                                if (nowWindow) created->refresh(nowWindow);
                                if (oldWindow) created->refresh(oldWindow);
                            },
                            Qt::QueuedConnection);
                    });
            return created;
        });
    }

    void tie(QWidget* control, QPushButton* button) {
        m_ties.append({control, button});
        refresh(control->window());
    }

    void manage(QWidget* form) {
        m_forms.append(form);
        refresh(form->window());
    }

    // Qt's own bookkeeping has run by now (focusChanged comes after the focus events, and a
    // Return is seen here before the dialog acts on it): set the default as it should be.
    void refresh(QWidget* window) {
        if (!window || !managed(window)) return;
        QWidget* focus = window->focusWidget();
        QPushButton* wanted = nullptr;
        // There is no break, so the last matching tie wins: with a panel tied first and a field
        // inside it tied later, focus in the field picks the field's button.
        for (const Tie& t : std::as_const(m_ties)) {
            if (t.control && t.button && focus &&
                (focus == t.control || t.control->isAncestorOf(focus)))
                wanted = t.button;
        }
        // A focused auto-default button counts only when no tie matched.
        if (auto* pb = qobject_cast<QPushButton*>(focus); !wanted && pb && pb->autoDefault())
            wanted = pb;
        const QList<QPushButton*> buttons = window->findChildren<QPushButton*>();
        for (QPushButton* b : buttons) {
            // The search also reaches buttons in child windows, which keep their own default. With
            // nothing wanted, this window ends up without a default.
            if (b != wanted && b->isDefault() && b->window() == window) b->setDefault(false);
        }
        if (wanted && !wanted->isDefault()) wanted->setDefault(true);
    }

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (ev->type() != QEvent::KeyPress || !obj->isWidgetType()) return false;
        const int key = static_cast<QKeyEvent*>(ev)->key();
        auto* w = static_cast<QWidget*>(obj);
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && w == detail::focusFor(w))
            refresh(w->window());
        // The key press still goes on to its widget.
        return false;
    }

private:
    using QObject::QObject;

    struct Tie {
        QPointer<QWidget> control;
        QPointer<QPushButton> button;
    };

    bool managed(const QWidget* window) {
        // Dead entries go first, since the loops below dereference what remains.
        m_forms.removeAll(nullptr);
        m_ties.removeIf([](const Tie& t) { return !t.control || !t.button; });
        for (const QPointer<QWidget>& f : std::as_const(m_forms)) {
            if (f->window() == window) return true;
        }
        for (const Tie& t : std::as_const(m_ties)) {
            if (t.control->window() == window) return true;
        }
        return false;
    }

    QList<QPointer<QWidget>> m_forms;
    QList<Tie> m_ties;
};

} // namespace

void DefaultButton::whileFocused(QWidget* control, QPushButton* button) {
    // A null argument registers nothing.
    if (control && button) DefaultKeeper::instance().tie(control, button);
}

void DefaultButton::manage(QWidget* form) {
    if (form) DefaultKeeper::instance().manage(form);
}

} // namespace platform::forms
