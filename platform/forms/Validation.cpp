#include "platform/forms/Validation.h"

#include "platform/forms/ApplicationScope.h"
#include "platform/forms/Focus.h"
#include "platform/forms/MessageBox.h"
#include "platform/value/Error.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWindow>

namespace platform::forms {

namespace {

const char* const kCausesValidation = "cw_causesValidation";

bool inside(const QWidget* w, const QWidget* control) {
    return w == control || control->isAncestorOf(w);
}

QWidget* topLevelOf(const QWindow* window) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->windowHandle() == window) return w;
    }
    return nullptr;
}

// Where a click on hit would put the focus, as Qt decides it: the first enabled widget from
// hit up to its window that takes the focus by clicking, through its focus proxies.
QWidget* clickFocusTarget(QWidget* hit) {
    for (QWidget* w = hit; w; w = w->parentWidget()) {
        if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus) {
            QWidget* f = w;
            while (f->focusProxy())
                f = f->focusProxy();
            return f;
        }
        if (w->isWindow()) break;
    }
    return nullptr;
}

QAbstractButton* clickedButton(QWidget* hit) {
    for (QWidget* w = hit; w; w = w->parentWidget()) {
        if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->isEnabled() ? b : nullptr;
        if (w->isWindow()) break;
    }
    return nullptr;
}

// Whether Tab in focus moves the focus, rather than being taken as text or as a move
// between cells.
bool tabLeaves(QWidget* focus, const QKeyEvent* ke) {
    if (ke->key() != Qt::Key_Tab && ke->key() != Qt::Key_Backtab) return false;
    if (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    if (auto* e = qobject_cast<QPlainTextEdit*>(focus))
        return e->tabChangesFocus() || e->isReadOnly();
    if (auto* e = qobject_cast<QTextEdit*>(focus)) return e->tabChangesFocus() || e->isReadOnly();
    if (auto* v = qobject_cast<QAbstractItemView*>(focus)) return !v->tabKeyNavigation();
    return true;
}

class Validator : public QObject {
public:
    static Validator& instance() {
        static QPointer<Validator> v;
        return applicationWide(v, [] {
            auto* created = new Validator;
            qApp->installEventFilter(created);
            return created;
        });
    }

    void attach(QWidget* control, Validation::Check check) {
        if (!m_checks.contains(control))
            connect(control, &QObject::destroyed, this,
                    [this, control] { m_checks.remove(control); });
        m_checks.insert(control, std::move(check));
    }

    void detach(QWidget* control) {
        if (m_checks.remove(control)) disconnect(control, &QObject::destroyed, this, nullptr);
    }

    // The control with a check that holds w (w itself or the nearest ancestor in its window).
    QWidget* controlOf(QWidget* w) const {
        for (; w; w = w->parentWidget()) {
            if (m_checks.contains(w)) return w;
            if (w->isWindow()) break;
        }
        return nullptr;
    }

    bool passes(QWidget* control, QWidget* leavingFor = nullptr) {
        if (m_checking || !control) return true;
        auto it = m_checks.constFind(control);
        if (it == m_checks.constEnd()) return true;
        const Validation::Check check = it.value(); // the check may detach itself
        m_checking = true;
        m_leavingFor = leavingFor;
        bool ok = false;
        try {
            ok = check();
        } catch (const std::exception& e) {
            // Shown while still checking: the box taking the focus checks nothing.
            MessageBox::show(platform::describe(e));
        } catch (...) {
            MessageBox::show(QStringLiteral("The entry could not be checked."));
        }
        m_checking = false;
        m_leavingFor = nullptr;
        return ok;
    }

    bool checking() const { return m_checking; }
    QWidget* leavingFor() const { return m_leavingFor; }

    // A leave that already passed its check is not checked again when the focus goes.
    void markPassed(QWidget* control) {
        m_passed = control;
        QMetaObject::invokeMethod(
            this,
            [this, p = QPointer<QWidget>(control)] {
                if (m_passed == p) m_passed = nullptr;
            },
            Qt::QueuedConnection);
    }

    bool focusNext(bool forward) {
        QWidget* focus = detail::focusFor(QApplication::activeWindow());
        if (!focus) return false;
        QWidget* control = controlOf(focus);
        if (!passes(control)) return false;
        m_passed = control;
        detail::moveFocusLikeTab(focus->window(), forward);
        m_passed = nullptr;
        return true;
    }

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override {
        switch (ev->type()) {
        case QEvent::MouseButtonPress:
            if (obj->isWindowType())
                return windowPress(static_cast<QWindow*>(obj), static_cast<QMouseEvent*>(ev));
            return eatingMouse(obj);
        case QEvent::MouseButtonDblClick:
            return eatingMouse(obj);
        case QEvent::MouseButtonRelease:
            if (eatingMouse(obj)) {
                m_eatMouseIn = nullptr;
                return true;
            }
            return false;
        case QEvent::KeyPress:
            return obj->isWidgetType() &&
                   tabKey(static_cast<QWidget*>(obj), static_cast<QKeyEvent*>(ev));
        case QEvent::Shortcut:
            return obj->isWidgetType() && shortcut(static_cast<QWidget*>(obj));
        case QEvent::FocusOut:
            return obj->isWidgetType() &&
                   focusOut(static_cast<QWidget*>(obj), static_cast<QFocusEvent*>(ev));
        default:
            return false;
        }
    }

private:
    using QObject::QObject;

    // A press reaches its window before Qt moves the focus to the widget under it, so this
    // is where a click on another control is cancelled.
    bool windowPress(QWindow* window, QMouseEvent* me) {
        m_eatMouseIn = nullptr;
        if (QApplication::activePopupWidget()) return false;
        QWidget* top = topLevelOf(window);
        if (!top) return false;
        QWidget* focus = detail::focusFor(top);
        if (!focus || focus->window() != top) return false;
        QWidget* control = controlOf(focus);
        if (!control) return false;
        QWidget* hit = top->childAt(me->position().toPoint());
        if (!hit) hit = top;
        QWidget* target = clickFocusTarget(hit);
        QWidget* button = clickedButton(hit);
        const bool leaving =
            (target && !inside(target, control)) || (button && !inside(button, control));
        if (!leaving) return false;
        const QPointer<QWidget> to = target;
        QWidget* const acting = button ? static_cast<QWidget*>(button) : target;
        if (!Validation::causesValidation(acting)) {
            markPassed(control);
            return false;
        }
        if (passes(control, acting)) {
            if (QGuiApplication::mouseButtons() & me->button()) {
                markPassed(control);
                return false;
            }
            // The check ran a dialog and the button came up meanwhile: the click is over. The
            // focus goes where it was clicked; a button is not pressed half-way.
            if (to && control) {
                m_passed = control;
                to->setFocus(Qt::MouseFocusReason);
                m_passed = nullptr;
            }
            return true;
        }
        m_eatMouseIn = top;
        return true;
    }

    bool eatingMouse(QObject* obj) const {
        if (!m_eatMouseIn) return false;
        if (obj->isWindowType()) return static_cast<QWindow*>(obj) == m_eatMouseIn->windowHandle();
        return obj->isWidgetType() && static_cast<QWidget*>(obj)->window() == m_eatMouseIn;
    }

    bool tabKey(QWidget* receiver, QKeyEvent* ke) {
        if (ke->key() != Qt::Key_Tab && ke->key() != Qt::Key_Backtab) return false;
        if (receiver != detail::focusFor(receiver))
            return false; // an ignored key on its way to the parents
        QWidget* control = controlOf(receiver);
        if (!control || !tabLeaves(receiver, ke)) return false;
        if (passes(control)) {
            markPassed(control);
            return false;
        }
        return true;
    }

    bool shortcut(QWidget* receiver) {
        QWidget* focus = detail::focusFor(receiver);
        if (!focus || focus->window() != receiver->window()) return false;
        QWidget* control = controlOf(focus);
        if (!control || inside(receiver, control)) return false;
        if (!Validation::causesValidation(receiver)) {
            markPassed(control);
            return false;
        }
        if (!passes(control, receiver)) return true;
        markPassed(control);
        auto* button = qobject_cast<QAbstractButton*>(receiver);
        if (button && button->isEnabled() && (button->focusPolicy() & Qt::TabFocus))
            button->setFocus(Qt::ShortcutFocusReason);
        return false;
    }

    // The last line: a focus change that got past the checks above (a click delivered straight
    // to a widget, a move by focusNextPrevChild) is checked here, after the fact, and undone.
    bool focusOut(QWidget* w, QFocusEvent* fe) {
        switch (fe->reason()) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::MouseFocusReason:
        case Qt::ShortcutFocusReason:
            break;
        default:
            return false;
        }
        QWidget* control = controlOf(w);
        if (!control) return false;
        QWidget* next = QApplication::focusWidget();
        if (next && inside(next, control)) return false;
        if (m_passed == control) {
            m_passed = nullptr;
            return false;
        }
        if (next && !Validation::causesValidation(next)) return false;
        QPointer<QWidget> guard(w);
        if (passes(control, next) || !guard) return false;
        if (fe->reason() == Qt::MouseFocusReason)
            m_eatMouseIn = w->window(); // the press that moved the focus comes next
        w->setFocus(Qt::OtherFocusReason);
        return true; // w has the focus again: it must not hear that it lost it
    }

    QHash<QWidget*, Validation::Check> m_checks;
    bool m_checking = false;
    QPointer<QWidget> m_passed;
    QPointer<QWidget> m_eatMouseIn;
    QPointer<QWidget> m_leavingFor;
};

} // namespace

void Validation::attach(QWidget* control, Check check) {
    if (control) Validator::instance().attach(control, std::move(check));
}

void Validation::detach(QWidget* control) {
    Validator::instance().detach(control);
}

bool Validation::check() {
    Validator& v = Validator::instance();
    return v.passes(v.controlOf(detail::focusFor(QApplication::activeWindow())));
}

bool Validation::focusNext(bool forward) {
    return Validator::instance().focusNext(forward);
}

bool Validation::isChecking() {
    return Validator::instance().checking();
}

QWidget* Validation::leavingFor() {
    return Validator::instance().leavingFor();
}

void Validation::setCausesValidation(QWidget* control, bool causes) {
    if (control) control->setProperty(kCausesValidation, causes);
}

bool Validation::causesValidation(const QWidget* control) {
    if (!control) return true;
    const QVariant v = control->property(kCausesValidation);
    return !v.isValid() || v.toBool();
}

} // namespace platform::forms
