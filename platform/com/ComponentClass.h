#pragma once

#include <QString>
#include <QUuid>

class QObject;

namespace platform::com {

// Declares one creatable class of a component library. Define one per class at
// namespace scope, in a source file the library's own target compiles, and link the
// target with cw_com_server, which supplies the four exported entry points:
//
//     const platform::com::ComponentClass inventoryClass{
//         "Library.Class", QUuid("{...}"), "1.0", []() -> QObject* { return new Class; }};
//
// DllRegisterServer then records every declared class in the registry under its
// identifier with the library's own file; DllGetClassObject hands out its factory.
class ComponentClass {
public:
    using Create = QObject* (*)();

    ComponentClass(QString progId, QUuid clsid, QString typeLibVersion, Create create);
    ComponentClass(const ComponentClass&) = delete;
    ComponentClass& operator=(const ComponentClass&) = delete;
};

// What a component library keeps alive beyond the objects it hands out (windows, a
// connection context, an application object it made). Declare at most one, like the
// classes. DllCanUnloadNow answers no while held() is above zero; release() lets go of
// all of it and runs as the last object goes while no lock is held, on that object's
// thread. Neither may throw.
class ComponentResources {
public:
    using Held = int (*)();
    using Release = void (*)();

    ComponentResources(Held held, Release release);
    ComponentResources(const ComponentResources&) = delete;
    ComponentResources& operator=(const ComponentResources&) = delete;
};

} // namespace platform::com
