#pragma once

#include <QString>

namespace platform::forms {

// Whether a window can be shown on the display the toolkit would use. Without an
// application object the toolkit cannot be asked, and its own attempt ends the process
// when the display does not answer: this tries the X display itself (a connection to
// DISPLAY, with the user's credentials) and trusts the other platforms named by
// QT_QPA_PLATFORM.
//
// A probe that found the display usable keeps its connection open until it is
// destroyed: make the application object while it lives, so that the toolkit's
// connection is never the first one after a disconnect, which an X server may refuse.
// Not copyable; one thread.
class DisplayProbe {
public:
    DisplayProbe();
    ~DisplayProbe();

    // Why no window could be shown, or an empty text when it can.
    const QString& problem() const { return m_problem; }

    DisplayProbe(const DisplayProbe&) = delete;
    DisplayProbe& operator=(const DisplayProbe&) = delete;

private:
    void probeX11(const QString& display);

    QString m_problem;
    void* m_library = nullptr;    // libxcb, while the connection is held
    void* m_connection = nullptr; // the probe's X connection, held while usable
    void (*m_disconnect)(void*) = nullptr;
};

} // namespace platform::forms
