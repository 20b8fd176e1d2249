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

// The X client library is the one the toolkit's X platform itself uses; loaded here only
// for the probe, so that the component does not need it where no X display is used.
QString probeX11(const QString& display) {
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    using Disconnect = void (*)(void*);
    void* library = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return QStringLiteral("Cannot show a window on the display \"%1\": the X client library "
                              "libxcb.so.1 is missing")
            .arg(display);
    auto connect = reinterpret_cast<Connect>(dlsym(library, "xcb_connect"));
    auto hasError = reinterpret_cast<HasError>(dlsym(library, "xcb_connection_has_error"));
    auto disconnect = reinterpret_cast<Disconnect>(dlsym(library, "xcb_disconnect"));
    QString problem;
    if (!connect || !hasError || !disconnect) {
        problem = QStringLiteral("Cannot show a window on the display \"%1\": the X client "
                                 "library libxcb.so.1 lacks its connection calls")
                      .arg(display);
    } else {
        // Always a connection object, also a failed one; it must be let go either way.
        void* connection = connect(display.toLocal8Bit().constData(), nullptr);
        if (hasError(connection))
            problem = QStringLiteral("Cannot open the display \"%1\": it does not answer or "
                                     "refuses this user; %2")
                          .arg(display, kHowTo);
        disconnect(connection);
    }
    dlclose(library);
    return problem;
}

} // namespace

QString unusableDisplay() {
    const QString platform = chosenPlatform();
    const QString display = qEnvironmentVariable("DISPLAY");
    if (platform.isEmpty()) {
        if (display.isEmpty() && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            return QStringLiteral("No display to show the window on: %1").arg(kHowTo);
        if (display.isEmpty()) return QString();
    } else if (platform != QLatin1String("xcb")) {
        return QString();
    } else if (display.isEmpty()) {
        return QStringLiteral("No display to show the window on: %1").arg(kHowTo);
    }
    return probeX11(display);
}

} // namespace platform::forms
