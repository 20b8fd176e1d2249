#pragma once

namespace countwell::lifetime {

// What the component keeps beyond its objects, as DllCanUnloadNow counts it: the
// windows and other objects kept per application object, the connection contexts
// and an application object it made.
int held();

// Lets go of all of it. While the window is open (the last object was deleted from
// inside it) this waits until the window has closed.
void release();

// Marks the window as open while it lives; a second one while the first lives is
// refused by Adjust.
class Showing {
public:
    Showing();
    ~Showing();
    Showing(const Showing&) = delete;
    Showing& operator=(const Showing&) = delete;

    static bool active();
};

} // namespace countwell::lifetime
