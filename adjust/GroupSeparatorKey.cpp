/*
 * Installs a key filter on a line edit that inserts the group separator itself and consumes the
 * key; other keys go on to the box.
 */
#include "adjust/GroupSeparatorKey.h"

#include "platform/gs1/ElementString.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace countwell::adjust {

namespace {

namespace gs1 = platform::gs1;

class GroupSeparatorKey : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (ev->type() != QEvent::KeyPress) return false;
        auto* ke = static_cast<QKeyEvent*>(ev);
        // The separator may arrive as this combination or as the character in the event's text.
        // Alt is excluded because AltGr can be reported as Ctrl+Alt.
        const bool ctrlBracket = ke->key() == Qt::Key_BracketRight &&
                                 (ke->modifiers() & Qt::ControlModifier) &&
                                 !(ke->modifiers() & Qt::AltModifier);
        if (!ctrlBracket && ke->text() != QString(gs1::kGroupSeparator)) return false;
        auto* box = static_cast<QLineEdit*>(obj);
        // A read-only box does not stop insert(), so the test is made here.
        if (box->isReadOnly()) return false;
        box->insert(QString(gs1::kGroupSeparator));
        return true;
    }
};

} // namespace

void acceptGroupSeparator(QLineEdit* box) {
    box->installEventFilter(new GroupSeparatorKey(box));
}

} // namespace countwell::adjust
