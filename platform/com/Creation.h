#pragma once

#include <QString>
#include <memory>

class QObject;

namespace platform::com {

// Creates an object of the class registered under progId: looks the identifier up in
// the registry, loads the library (kept loaded), asks its factory. The caller owns the
// object; deleting it releases the library's count of live objects.
// Raises CannotCreateObject for an identifier that is not registered, the library's
// load errors (ComponentLibrary::load), CLASS_E_CLASSNOTAVAILABLE when the library does
// not make the registered class, and whatever the class raised while being made.
std::unique_ptr<QObject> createObject(const QString& progId);

} // namespace platform::com
