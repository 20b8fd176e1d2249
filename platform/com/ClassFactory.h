#pragma once

#include "platform/com/Result.h"

#include <QUuid>

class QObject;

namespace platform::com {

// What a component library hands out for one of its classes (DllGetClassObject). It
// lives as long as the library; the host neither copies nor deletes it.
class ClassFactory {
public:
    // Hosts ask for the factory by this identifier, so that a library built against
    // another layout of this interface answers E_NOINTERFACE instead of being misused.
    // {6b1f0c52-3d7e-4a5b-9c21-5e8f440a7d13}
    static constexpr QUuid iid{0x6b1f0c52, 0x3d7e, 0x4a5b, 0x9c, 0x21, 0x5e,
                               0x8f,       0x44,   0x0a,   0x7d, 0x13};

    // Creates one object; the caller owns it and deletes it to release it. On failure
    // *out is null and the thread's error info says why, when the class raised an error.
    virtual Result CreateInstance(QObject** out) = 0;

    // LockServer(true) keeps the library from answering that it can be unloaded until
    // the matching LockServer(false), with or without live objects.
    virtual Result LockServer(bool lock) = 0;

protected:
    ~ClassFactory() = default;
};

} // namespace platform::com
