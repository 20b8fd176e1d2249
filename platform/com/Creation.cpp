/*
 * Turns a registered name into a live object. The registry gives the library file and class
 * identifier, the library gives a factory, and the factory makes the object. Each step raises its
 * own error, so the message tells which one failed. The library stays loaded afterwards, since the
 * new object runs its code.
 */
#include "platform/com/Creation.h"

#include "platform/com/ClassFactory.h"
#include "platform/com/ComponentLibrary.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/Errors.h"
#include "platform/com/Registry.h"

#include <QObject>

namespace platform::com {

namespace {

// Unsigned, so a negative result prints as its bit pattern: -1 becomes FFFFFFFF.
QString hex(Result r) {
    return QString::number(uint32_t(r), 16).toUpper();
}

} // namespace

std::unique_ptr<QObject> createObject(const QString& progId) {
    const std::optional<RegistryEntry> entry = Registry::fromEnvironment().find(progId);
    if (!entry)
        throw Error(CannotCreateObject, progId,
                    QStringLiteral("Cannot create object: \"%1\" is not registered").arg(progId));

    const ComponentLibrary library = ComponentLibrary::load(entry->file);
    void* classObject = nullptr;
    const Result found = library.getClassObject(&entry->clsid, &ClassFactory::iid, &classObject);
    // Singled out because the library itself works but the registration names a class it does not
    // make.
    if (found == CLASS_E_CLASSNOTAVAILABLE)
        throw Error(found, progId,
                    QStringLiteral("The library %1 does not make the class %2 registered as \"%3\"")
                        .arg(library.file, entry->clsid.toString(), progId));
    // A success code with a null pointer counts as failure, here and for the object below.
    if (!succeeded(found) || !classObject)
        throw Error(found, progId,
                    QStringLiteral("The library %1 gave no class factory for \"%2\" (0x%3)")
                        .arg(library.file, progId, hex(found)));

    auto* factory = static_cast<ClassFactory*>(classObject);
    // The error info belongs to the thread and may hold something from an earlier call, which
    // would be taken for this one's.
    clearErrorInfo();
    QObject* object = nullptr;
    const Result made = factory->CreateInstance(&object);
    if (!succeeded(made) || !object) {
        // The class's own error says more than the result code, so it goes first.
        if (std::optional<Error> raised = takeErrorInfo()) throw *raised;
        throw Error(made, progId,
                    QStringLiteral("Cannot create object \"%1\" (0x%2)").arg(progId, hex(made)));
    }
    return std::unique_ptr<QObject>(object);
}

} // namespace platform::com
