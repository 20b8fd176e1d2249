#pragma once

#include "platform/com/Result.h"

#include <QString>
#include <QUuid>

namespace platform::com {

// The C entry points every component library exports, as a host calls them.
using ServerFn = Result (*)();
using GetClassObjectFn = Result (*)(const QUuid* clsid, const QUuid* iid, void** out);

// A component library loaded into this process. It stays loaded until
// freeUnusedLibraries() finds that it can be unloaded (DllCanUnloadNow).
struct ComponentLibrary {
    QString file; // canonical (libraryPath)
    ServerFn registerServer = nullptr;
    ServerFn unregisterServer = nullptr;
    GetClassObjectFn getClassObject = nullptr;
    ServerFn canUnloadNow = nullptr;

    // Loads the file once per process (a relative name is taken from the working
    // folder, never searched for) and finds its entry points. Raises FileNotFound for a
    // missing file, LibraryLoadFailed for one that does not load, EntryPointNotFound for
    // a library that is not a component.
    static ComponentLibrary load(const QString& file);

    // Unloads every library that answers it can be unloaded; returns how many. The
    // entry points of an unloaded library must not be called again: load it again.
    static int freeUnusedLibraries();

    void* handle = nullptr;
};

} // namespace platform::com
