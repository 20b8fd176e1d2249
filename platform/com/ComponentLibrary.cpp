/*
 * Loads component libraries and remembers them, so that one file is opened once per process and
 * later requests get the stored entry points. load() and freeUnusedLibraries() share one table,
 * keyed by canonical path, under one lock. An entry is added when all its entry points are known
 * and removed when its library agrees to be unloaded.
 */
#include "platform/com/ComponentLibrary.h"

#include "platform/com/Errors.h"
#include "platform/com/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <dlfcn.h>
#include <mutex>

namespace platform::com {

namespace {

// Held during dlopen and DllCanUnloadNow as well. It is not recursive, so a library's static
// initialisers and its DllCanUnloadNow must not call back into load() or freeUnusedLibraries().
std::mutex loadedLock;
QHash<QString, ComponentLibrary>& loaded() {
    static QHash<QString, ComponentLibrary> libraries;
    return libraries;
}

// All component libraries export the same names, so the search goes through the library's own
// handle; RTLD_LOCAL keeps their symbols apart.
void* entryPoint(void* handle, const char* name, const QString& file) {
    void* address = dlsym(handle, name);
    if (!address)
        throw Error(EntryPointNotFound, file,
                    QStringLiteral("Can't find entry point %1 in %2: it is not a component library")
                        .arg(QLatin1String(name), file));
    return address;
}

} // namespace

ComponentLibrary ComponentLibrary::load(const QString& given) {
    const QString file = libraryPath(given);
    std::lock_guard guard(loadedLock);
    if (auto found = loaded().constFind(file); found != loaded().constEnd()) return *found;

    // Tested ahead of dlopen so that a missing file gets its own error number. A folder counts as
    // missing too.
    if (!QFileInfo(file).isFile())
        throw Error(Error::FileNotFound, file, QStringLiteral("File not found: %1").arg(file));
    // RTLD_NOW: a library with unresolved symbols fails here, with the linker's reason,
    // rather than at some later call.
    void* handle = dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
    // dlerror describes the latest failure, so it is read before any other dl call.
    if (!handle)
        throw Error(LibraryLoadFailed, file,
                    QStringLiteral("Error in loading library %1: %2")
                        .arg(file, QString::fromLocal8Bit(dlerror())));

    ComponentLibrary library;
    library.file = file;
    library.handle = handle;
    library.registerServer =
        reinterpret_cast<ServerFn>(entryPoint(handle, "DllRegisterServer", file));
    library.unregisterServer =
        reinterpret_cast<ServerFn>(entryPoint(handle, "DllUnregisterServer", file));
    library.getClassObject =
        reinterpret_cast<GetClassObjectFn>(entryPoint(handle, "DllGetClassObject", file));
    library.canUnloadNow = reinterpret_cast<ServerFn>(entryPoint(handle, "DllCanUnloadNow", file));
    // Reached only with all four addresses found, so a stored entry has no null function.
    loaded().insert(file, library);
    return library;
}

int ComponentLibrary::freeUnusedLibraries() {
    std::lock_guard guard(loadedLock);
    int unloaded = 0;
    for (auto it = loaded().begin(); it != loaded().end();) {
        if (it->canUnloadNow() == S_OK) {
            // The handle is read from the entry, so closing comes before erasing. Erasing yields
            // the next position, which is why only the other branch advances.
            dlclose(it->handle);
            it = loaded().erase(it);
            ++unloaded;
        } else {
            ++it;
        }
    }
    return unloaded;
}

} // namespace platform::com
