#include "platform/forms/DisplayProbe.h"

#include <dlfcn.h>

namespace platform::forms {

namespace {

const QString kHowTo =
    QStringLiteral("set DISPLAY to a display that answers, or run the host under Xvfb "
                   "(xvfb-run -a ...)");

// The platform plugin Qt would pick first: QT_QPA_PLATFORM's first name, without its
// options; empty when unset.
QString chosenPlatform() {
    const QString named = qEnvironmentVariable("QT_QPA_PLATFORM");
    return named.section(u';', 0, 0).section(u':', 0, 0).trimmed();
}

} // namespace

DisplayProbe::DisplayProbe() {
    const QString platform = chosenPlatform();
    const QString display = qEnvironmentVariable("DISPLAY");
    if (platform.isEmpty()) {
        if (display.isEmpty() && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
            m_problem = QStringLiteral("No display to show the window on: %1").arg(kHowTo);
            return;
        }
        if (display.isEmpty()) return;
    } else if (platform != QLatin1String("xcb")) {
        return;
    } else if (display.isEmpty()) {
        m_problem = QStringLiteral("No display to show the window on: %1").arg(kHowTo);
        return;
    }
    probeX11(display);
}

DisplayProbe::~DisplayProbe() {
    if (m_connection) m_disconnect(m_connection);
    if (m_library) dlclose(m_library);
}

// The X client library is the one the toolkit's X platform itself uses; loaded here only
// for the probe, so that the component does not need it where no X display is used.
void DisplayProbe::probeX11(const QString& display) {
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    m_library = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!m_library) {
        m_problem = QStringLiteral("Cannot show a window on the display \"%1\": the X client "
                                   "library libxcb.so.1 is missing")
                        .arg(display);
        return;
    }
    auto connect = reinterpret_cast<Connect>(dlsym(m_library, "xcb_connect"));
    auto hasError = reinterpret_cast<HasError>(dlsym(m_library, "xcb_connection_has_error"));
    m_disconnect = reinterpret_cast<void (*)(void*)>(dlsym(m_library, "xcb_disconnect"));
    if (!connect || !hasError || !m_disconnect) {
        m_problem = QStringLiteral("Cannot show a window on the display \"%1\": the X client "
                                   "library libxcb.so.1 lacks its connection calls")
                        .arg(display);
        return;
    }
    // Always a connection object, also a failed one; the destructor lets it go.
    m_connection = connect(display.toLocal8Bit().constData(), nullptr);
    if (hasError(m_connection))
        m_problem = QStringLiteral("Cannot open the display \"%1\": it does not answer or "
                                   "refuses this user; %2")
                        .arg(display, kHowTo);
}

} // namespace platform::forms
