#pragma once

namespace platform::forms {

// The screen's mouse pointer: one application-wide state, the default arrow or the hourglass,
// over QApplication's override cursor. Setting the state it already has changes nothing, so
// setDefault() always brings the arrow back, however often the hourglass was set.
class MousePointer {
public:
    enum class Shape { Default, Hourglass };

    static void setHourglass();
    static void setDefault();
    static Shape current();

    // The hourglass for a scope; the pointer returns to what it was before.
    class Busy {
    public:
        Busy();
        ~Busy();
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        Shape m_before;
    };
};

} // namespace platform::forms
