// Compiled into each component library (cw_com_server), never into a host. Everything
// here but the four entry points is hidden, so two components in one process keep
// their own class tables and counts.

#include "platform/com/ClassFactory.h"
#include "platform/com/ComponentClass.h"
#include "platform/com/ComponentLibrary.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/Errors.h"
#include "platform/com/Registry.h"

#include <QFile>
#include <QObject>

#include <atomic>
#include <dlfcn.h>
#include <memory>
#include <type_traits>
#include <vector>

namespace platform::com {

namespace {

std::atomic<int> liveObjects{0};
std::atomic<int> locks{0};
ComponentResources::Held resourcesHeld = nullptr;
ComponentResources::Release releaseResources = nullptr;

void releaseIfUnused() {
    if (liveObjects.load() == 0 && locks.load() == 0 && releaseResources) releaseResources();
}

class Factory final : public ClassFactory {
public:
    Factory(QString progId, QUuid clsid, QString typeLibVersion, ComponentClass::Create create)
        : progId(std::move(progId)), clsid(clsid), typeLibVersion(std::move(typeLibVersion)),
          m_create(create) {}

    Result CreateInstance(QObject** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        try {
            QObject* object = m_create();
            if (!object) return E_FAIL;
            ++liveObjects;
            QObject::connect(object, &QObject::destroyed, [] {
                --liveObjects;
                releaseIfUnused();
            });
            *out = object;
            return S_OK;
        } catch (const Error& e) {
            setErrorInfo(e);
        } catch (const std::exception& e) {
            setErrorInfo(unexpectedError(e.what()));
        } catch (...) {
            setErrorInfo(unexpectedError(nullptr));
        }
        return E_FAIL;
    }

    Result LockServer(bool lock) override {
        if (lock) {
            ++locks;
            return S_OK;
        }
        // An unlock without a lock would let a later lock count for nothing.
        int held = locks.load();
        while (held > 0 && !locks.compare_exchange_weak(held, held - 1)) {
        }
        if (held <= 0) return E_UNEXPECTED;
        releaseIfUnused();
        return S_OK;
    }

    const QString progId;
    const QUuid clsid;
    const QString typeLibVersion;

private:
    ComponentClass::Create m_create;
};

// Filled by the ComponentClass declarations while the library loads.
std::vector<std::unique_ptr<Factory>>& classes() {
    static std::vector<std::unique_ptr<Factory>> table;
    return table;
}

// The library file this code was loaded from, by its canonical path: the loader knows
// it by whichever path loaded it first.
QString ownFile() {
    Dl_info info{};
    if (dladdr(&liveObjects, &info) == 0 || !info.dli_fname || !*info.dli_fname) return QString();
    return libraryPath(QFile::decodeName(info.dli_fname));
}

// No exception leaves an entry point: a failure becomes the thread's error info and a
// result code.
template <typename Body> Result entry(Result failure, Body&& body) {
    try {
        return body();
    } catch (const Error& e) {
        setErrorInfo(e);
    } catch (const std::exception& e) {
        setErrorInfo(unexpectedError(e.what()));
    } catch (...) {
        setErrorInfo(unexpectedError(nullptr));
    }
    return failure;
}

Result registerServer() {
    const QString file = ownFile();
    if (file.isEmpty())
        throw Error(E_FAIL, QString(), QStringLiteral("Cannot tell which file holds this library"));
    QList<RegistryEntry> entries;
    for (const auto& cls : classes()) {
        if (cls->progId.isEmpty() || cls->clsid.isNull())
            throw Error(SELFREG_E_CLASS, file,
                        QStringLiteral("A class of %1 has no identifier or no class id").arg(file));
        entries.append({cls->progId, cls->clsid, file, cls->typeLibVersion});
    }
    Registry::fromEnvironment().put(entries);
    return S_OK;
}

Result unregisterServer() {
    const QString file = ownFile();
    if (file.isEmpty())
        throw Error(E_FAIL, QString(), QStringLiteral("Cannot tell which file holds this library"));
    Registry::fromEnvironment().removeFile(file);
    return S_OK;
}

} // namespace

ComponentClass::ComponentClass(QString progId, QUuid clsid, QString typeLibVersion, Create create) {
    classes().push_back(
        std::make_unique<Factory>(std::move(progId), clsid, std::move(typeLibVersion), create));
}

ComponentResources::ComponentResources(Held held, Release release) {
    resourcesHeld = held;
    releaseResources = release;
}

} // namespace platform::com

using platform::com::Result;

extern "C" {

[[gnu::visibility("default")]] Result DllRegisterServer() {
    return platform::com::entry(platform::com::SELFREG_E_CLASS, platform::com::registerServer);
}

[[gnu::visibility("default")]] Result DllUnregisterServer() {
    return platform::com::entry(platform::com::SELFREG_E_CLASS, platform::com::unregisterServer);
}

[[gnu::visibility("default")]] Result DllGetClassObject(const QUuid* clsid, const QUuid* iid,
                                                        void** out) {
    using namespace platform::com;
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!clsid || !iid) return E_POINTER;
    if (*iid != ClassFactory::iid) return E_NOINTERFACE;
    for (const auto& cls : classes()) {
        if (cls->clsid == *clsid) {
            *out = static_cast<ClassFactory*>(cls.get());
            return S_OK;
        }
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

[[gnu::visibility("default")]] Result DllCanUnloadNow() {
    using namespace platform::com;
    const bool held = resourcesHeld && resourcesHeld() > 0;
    return liveObjects.load() == 0 && locks.load() == 0 && !held ? S_OK : S_FALSE;
}

} // extern "C"

// The host calls these through the pointer types it declares; keep them in step.
static_assert(std::is_same_v<decltype(&DllRegisterServer), platform::com::ServerFn>);
static_assert(std::is_same_v<decltype(&DllGetClassObject), platform::com::GetClassObjectFn>);
