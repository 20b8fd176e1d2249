#pragma once

#include <QColor>

class QWidget;

namespace platform::forms {

// A ring drawn around whichever control of the window has the keyboard focus, two pixels wide
// just outside the control, in a dark blue that stands at least 3:1 against the window's grey
// and against white, whatever the style draws for focus itself (often a caret only, or a
// faint border). It follows the focus, the control's moves and resizes, and ignores the mouse.
//
//   FocusRing::install(this); // once, in the window's constructor
class FocusRing {
public:
    static void install(QWidget* window);
    static QColor color();
    static constexpr int kWidth = 2;
};

} // namespace platform::forms
