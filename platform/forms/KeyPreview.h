#pragma once

#include <QString>
#include <functional>

class QKeyEvent;
class QWidget;

namespace platform::forms {

// What a form does with a key press before the focused control sees it.
struct KeyAction {
    enum class Kind { Pass, Swallow, Replace };
    Kind kind = Kind::Pass;
    QString text; // for Replace

    static KeyAction pass() { return {}; }
    static KeyAction swallow() { return {Kind::Swallow, {}}; }
    // The control receives the key with this text instead; an empty text swallows the key.
    static KeyAction replace(const QString& text) { return {Kind::Replace, text}; }
};

// Form-wide key preview: the form sees every key press meant for one of its controls before
// that control does (only the key's first delivery, to the focus widget; not the copies that
// climb to the parents when a control ignores a key). Replacing works for line edits, plain
// and rich text edits and editable combos.
//
// Text that arrives without key presses goes through the text handler instead, so a rule such
// as "letters become upper case, no apostrophe" cannot be bypassed: paste (the paste keys and
// the context menu's Paste), the middle-button paste, a drop, and input-method text. The
// handler gets the control (for an editable combo, the combo) and the text, and returns the
// text to insert. Text set by code is never touched.
//
//   KeyPreview::install(this,
//       [](QWidget* focus, QKeyEvent* e) {
//           if (e->text() == "'") return KeyAction::swallow();
//           return KeyAction::replace(e->text().toUpper());
//       },
//       [](QWidget*, const QString& t) { return QString(t).remove('\'').toUpper(); });
//
// The preview lives as long as the form.
class KeyPreview {
public:
    using KeyHandler = std::function<KeyAction(QWidget* focus, QKeyEvent* event)>;
    using TextHandler = std::function<QString(QWidget* focus, const QString& text)>;

    static void install(QWidget* form, KeyHandler keys, TextHandler text = {});
};

} // namespace platform::forms
