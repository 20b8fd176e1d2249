#pragma once

#include <QString>

namespace countwell::lifetime {

// What the component keeps beyond its objects, as DllCanUnloadNow counts it: the
// windows and other objects kept per application object, the connection contexts
// and an application object it made.
int held();

// Lets go of all of it. While the window is open (the last object was deleted from
// inside it) this waits until the window has closed.
void release();

// Marks a window as open while it lives; another one while the first lives is refused
// by Adjust and StockTake.
class Showing {
public:
    explicit Showing(const QString& caption);
    ~Showing();
    Showing(const Showing&) = delete;
    Showing& operator=(const Showing&) = delete;

    static bool active();
    // The caption of the window showing, or empty.
    static QString caption();
};

} // namespace countwell::lifetime
