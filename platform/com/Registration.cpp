/*
 * Loads a component library, calls its registration entry point and reports the matching entries
 * of the writable registry file, which the library itself changes.
 */
#include "platform/com/Registration.h"

#include "platform/com/ComponentLibrary.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/Errors.h"

namespace platform::com {

namespace {

QList<RegistryEntry> entriesNaming(const QString& file) {
    QList<RegistryEntry> named = Registry::fromEnvironment().entries();
    named.removeIf([&](const RegistryEntry& e) { return libraryPath(e.file) != file; });
    return named;
}

void call(ServerFn entryPoint, const char* name, const QString& file) {
    // A record left by an earlier call on this thread would otherwise be raised as this call's
    // failure.
    clearErrorInfo();
    const Result result = entryPoint();
    if (succeeded(result)) return;
    if (std::optional<Error> raised = takeErrorInfo()) throw *raised;
    // The library left no record, so the result code itself is the error number; the unsigned cast
    // shows -2147467259 as 0x80004005.
    throw Error(
        result, file,
        QStringLiteral("%1 of %2 failed (0x%3)")
            .arg(QLatin1String(name), file, QString::number(uint32_t(result), 16).toUpper()));
}

} // namespace

QList<RegistryEntry> registerLibrary(const QString& file) {
    const ComponentLibrary library = ComponentLibrary::load(file);
    call(library.registerServer, "DllRegisterServer", library.file);
    return entriesNaming(library.file);
}

QList<RegistryEntry> unregisterLibrary(const QString& file) {
    const ComponentLibrary library = ComponentLibrary::load(file);
    // Read before the call, because afterwards the removed entries can no longer be listed.
    const QList<RegistryEntry> before = entriesNaming(library.file);
    call(library.unregisterServer, "DllUnregisterServer", library.file);
    return before;
}

} // namespace platform::com
