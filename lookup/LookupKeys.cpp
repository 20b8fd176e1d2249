/*
 * Links a lookup grid to its search box by changing the box's text on certain grid keys, and keeps
 * that box in upper case. The grid keys arrive through an event filter, the box's own input
 * through a key preview on the form.
 */
#include "lookup/LookupKeys.h"

#include "platform/forms/KeyPreview.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>

namespace countwell::lookup {

// The grid owns this object, so callers need not delete it. The search box is only pointed to and
// must live as long as keys can arrive.
GridSearchKeys::GridSearchKeys(QAbstractItemView* grid, QLineEdit* search)
    : QObject(grid), m_search(search) {
    grid->installEventFilter(this);
}

QString GridSearchKeys::shortened(const QString& text) {
    const qsizetype n = text.trimmed().size();
    // "ABC" gives "AB". Outer spaces are not counted but are still cut from the right, so "AB "
    // gives "A".
    return n == 0 ? text : text.left(n - 1);
}

bool GridSearchKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Backspace) {
        m_search->setText(shortened(m_search->text()));
        return true;
    }
    // Shortcuts such as Ctrl+C stay with the grid; Shift does not count as a modifier here.
    const bool plain =
        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain && key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z) {
        m_search->setFocus(Qt::OtherFocusReason);
        m_search->setText(QString(QChar(u'A' + (key->key() - Qt::Key_A))));
        m_search->setCursorPosition(1);
        return true;
    }
    return false;
}

void upperCaseSearchBox(QWidget* form, QLineEdit* search) {
    using platform::forms::KeyAction;
    platform::forms::KeyPreview::install(
        form,
        [search](QWidget* focus, QKeyEvent* e) {
            // Input that is already upper case, or has no case, passes unchanged.
            const QString upper = e->text().toUpper();
            return focus == search && upper != e->text() ? KeyAction::replace(upper)
                                                         : KeyAction::pass();
        },
        [search](QWidget* focus, const QString& text) {
            return focus == search ? text.toUpper() : text;
        });
}

} // namespace countwell::lookup
