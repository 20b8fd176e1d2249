#pragma once

#include "platform/com/Registry.h"

#include <QList>
#include <QString>

namespace platform::com {

// Loads a component library and has it register its classes (DllRegisterServer) in
// the registry the environment names; returns the entries that then name the file.
// Raises the load errors of ComponentLibrary::load and what the library reported,
// such as a registry that cannot be written.
QList<RegistryEntry> registerLibrary(const QString& file);

// The same with DllUnregisterServer; returns the entries that named the file before.
QList<RegistryEntry> unregisterLibrary(const QString& file);

} // namespace platform::com
