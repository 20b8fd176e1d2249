/*
 * Loads the test component into this process and checks registration, creation by identifier,
 * calls by name, errors, and the counting that decides whether the library can be unloaded. The
 * fixture registers the component in a temporary registry before each test; createObject then
 * looks an identifier up there and has the library make the object. The factory and the library
 * are also called directly where result codes matter. An object made here belongs to the caller
 * and counts as live until it is deleted.
 */
#include "ComFixture.h"

#include "platform/com/ClassFactory.h"
#include "platform/com/ComponentLibrary.h"
#include "platform/com/Creation.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Errors.h"
#include "platform/com/Registration.h"
#include "platform/com/Registry.h"
#include "platform/com/Result.h"

#include <QObject>

namespace com = platform::com;
using platform::Error;

namespace {

// Has to be the class id under which the component registers ComTest.Counter.
const QUuid counterClsid("{4f0c1a9e-2b7d-4c55-9e1a-3d6b8f2a7c01}");

class ComComponent : public ComRegistry {
protected:
    // The base goes first because it points COM_REGISTRY_FILE at the temporary folder, and
    // registerLibrary writes to the registry named there.
    void SetUp() override {
        ComRegistry::SetUp();
        registered = com::registerLibrary(TEST_COMPONENT_FILE);
    }
    // What the registration returned, kept to compare with later registrations and with the
    // entries that unregistering removes.
    QList<com::RegistryEntry> registered;
};

// Gets the factory as an untyped pointer; the cast is right because the factory interface was the
// one asked for. A failure is only recorded and may give null, so the caller has to check the
// pointer.
com::ClassFactory* factoryOf(const QUuid& clsid) {
    void* out = nullptr;
    const com::Result r = com::ComponentLibrary::load(componentFile())
                              .getClassObject(&clsid, &com::ClassFactory::iid, &out);
    EXPECT_EQ(r, com::S_OK);
    return static_cast<com::ClassFactory*>(out);
}

// Asks the library itself whether it still has live objects or locks: S_OK for none, S_FALSE
// otherwise.
com::Result canUnloadNow() {
    return com::ComponentLibrary::load(componentFile()).canUnloadNow();
}

} // namespace

TEST_F(ComComponent, RegistersEveryClassWithItsOwnFile) {
    const QString file = componentFile();
    // The file is stored as a clean absolute path, so the entries do not depend on the working
    // directory.
    EXPECT_EQ(registered,
              (QList<com::RegistryEntry>{
                  {"ComTest.Counter", counterClsid, file, "1.0"},
                  {"ComTest.Greeter", QUuid("{4f0c1a9e-2b7d-4c55-9e1a-3d6b8f2a7c02}"), file, "2.5"},
                  {"ComTest.Refuser", QUuid("{4f0c1a9e-2b7d-4c55-9e1a-3d6b8f2a7c03}"), file, "1.0"},
              }));
    // Registering again changes nothing.
    EXPECT_EQ(com::registerLibrary(file), registered);
}

TEST_F(ComComponent, CreatesByIdentifierAndCallsByName) {
    std::unique_ptr<QObject> counter = com::createObject("ComTest.Counter");
    ASSERT_TRUE(counter);
    EXPECT_EQ(QString(counter->metaObject()->className()), "Counter");

    // A method without a return value gives an invalid QVariant.
    EXPECT_FALSE(com::callByName(counter.get(), "Add", {5}).isValid());
    com::callByName(counter.get(), "add", {QStringLiteral("2")}); // any case; text converts
    // 5 from the first call and "2", converted to a number, from the second.
    EXPECT_EQ(com::propertyByName(counter.get(), "Count"), QVariant(7));
    EXPECT_EQ(com::propertyByName(counter.get(), "name"), QVariant("counter"));
    // Count is 7, so a scale of 2 gives 14 with the default second argument, and 15 when that
    // argument is 1.
    EXPECT_EQ(com::callByName(counter.get(), "Scale", {2}), QVariant(14)); // default argument
    EXPECT_EQ(com::callByName(counter.get(), "Scale", {2, 1}), QVariant(15));
    EXPECT_EQ(com::callByName(counter.get(), "Echo", {QVariant()}), QVariant());
    EXPECT_EQ(com::callByName(counter.get(), "Echo", {2.5}), QVariant(2.5));

    QObject host;
    host.setObjectName("host");
    EXPECT_EQ(com::callByName(counter.get(), "Describe", {QVariant::fromValue(&host)}),
              QVariant("host"));
    // The counter has no object name, so the answer is an empty text; a missing object below gives
    // "nothing" instead.
    EXPECT_EQ(com::callByName(counter.get(), "Describe", {QVariant::fromValue(counter.get())}),
              QVariant(""));
    EXPECT_EQ(com::callByName(counter.get(), "Describe", {QVariant()}), QVariant("nothing"));

    com::callByName(counter.get(), "Reset");
    EXPECT_EQ(com::propertyByName(counter.get(), "Count"), QVariant(0));

    // A property added at run time is found as well, again without regard to case.
    counter->setProperty("Extra", 3);
    EXPECT_EQ(com::propertyByName(counter.get(), "extra"), QVariant(3));

    // Identifiers are also looked up without regard to case.
    std::unique_ptr<QObject> greeter = com::createObject("comtest.greeter");
    EXPECT_EQ(com::callByName(greeter.get(), "Greet", {"Ann"}), QVariant("Hello, Ann"));
}

TEST_F(ComComponent, ErrorsReachTheCallerWithNumberSourceAndDescription) {
    std::unique_ptr<QObject> counter = com::createObject("ComTest.Counter");
    const QString noMember = "Object doesn't support this property or method";
    // Fail brings its own source, the identifier ComTest.Counter; the other calls are reported
    // under the class name Counter. deleteLater exists on each QObject but must not be reachable
    // by name.
    const struct {
        const char* name;
        QVariantList args;
        int32_t number;
        QString source;
        QString description;
    } calls[] = {
        {"Fail",
         {},
         Error::ObjectErrorBase + 9999,
         "ComTest.Counter",
         "An unknown error has occurred!"},
        {"Crash", {}, com::E_FAIL, "Counter", "disk on fire"},
        {"deleteLater", {}, Error::NoSuchMember, "Counter", noMember},
        {"Hidden", {}, Error::NoSuchMember, "Counter", noMember},
        {"changed", {}, Error::NoSuchMember, "Counter", noMember},
        {"Nothing", {}, Error::NoSuchMember, "Counter", noMember},
        {"Add", {}, com::WrongArgumentCount, "Counter", "Wrong number of arguments"},
        {"Add", {1, 2}, com::WrongArgumentCount, "Counter", "Wrong number of arguments"},
        {"Add", {"abc"}, Error::TypeMismatch, "Counter", "Type mismatch"},
        {"Describe", {42}, Error::TypeMismatch, "Counter", "Type mismatch"},
    };
    for (const auto& c : calls) {
        SCOPED_TRACE(c.name);
        expectError([&] { com::callByName(counter.get(), c.name, c.args); }, c.number, c.source,
                    c.description);
        // The error is not left behind for the next call.
        com::callByName(counter.get(), "Add", {1});
    }
    // One successful Add per case makes 10. Were a refused call such as Add with two arguments
    // carried out after all, the count would be higher.
    EXPECT_EQ(com::propertyByName(counter.get(), "Count"), QVariant(int(std::size(calls))));

    // An error raised while a property is read names the property in its source. Without any
    // object there is no class to name, and the source is empty.
    expectError([&] { com::propertyByName(counter.get(), "Broken"); }, Error::ObjectNotSet,
                "Counter.Broken", "Object variable or With block variable not set");
    expectError([&] { com::propertyByName(counter.get(), "objectName"); }, Error::NoSuchMember,
                "Counter", noMember);
    expectError([&] { com::callByName(nullptr, "Add", {1}); }, Error::ObjectNotSet, "",
                "Object variable or With block variable not set");
}

TEST_F(ComComponent, ExposesOnlyItsOwnPublicMethodsInDeclarationOrder) {
    std::unique_ptr<QObject> counter = com::createObject("ComTest.Counter");
    // What QObject itself brings is left out, as are the names that the calls by name refuse, such
    // as Hidden and changed.
    EXPECT_EQ(com::exposedMethods(counter.get()),
              (QStringList{"Reset", "Add", "Scale", "Describe", "Echo", "Fail", "Crash"}));
}

TEST_F(ComComponent, CanUnloadOnlyWithNoLiveObjectAndNoLock) {
    EXPECT_EQ(canUnloadNow(), com::S_OK);
    std::unique_ptr<QObject> first = com::createObject("ComTest.Counter");
    std::unique_ptr<QObject> second = com::createObject("ComTest.Greeter");
    EXPECT_EQ(canUnloadNow(), com::S_FALSE);
    first.reset();
    // One of the two objects is still alive, and one is enough to hold the library.
    EXPECT_EQ(canUnloadNow(), com::S_FALSE);
    second.reset();
    EXPECT_EQ(canUnloadNow(), com::S_OK);

    // A creation that failed leaves nothing counted.
    expectError([] { com::createObject("ComTest.Refuser"); }, Error::ObjectErrorBase + 1,
                "ComTest.Refuser", "Not today");
    EXPECT_EQ(canUnloadNow(), com::S_OK);

    // A lock holds the library even while no object exists.
    com::ClassFactory* factory = factoryOf(counterClsid);
    ASSERT_TRUE(factory);
    EXPECT_EQ(factory->LockServer(true), com::S_OK);
    EXPECT_EQ(canUnloadNow(), com::S_FALSE);
    QObject* made = nullptr;
    EXPECT_EQ(factory->CreateInstance(&made), com::S_OK);
    EXPECT_EQ(factory->LockServer(false), com::S_OK);
    // The lock is gone, but the object made under it still counts until it is deleted.
    EXPECT_EQ(canUnloadNow(), com::S_FALSE);
    delete made;
    EXPECT_EQ(canUnloadNow(), com::S_OK);
    // An unlock without a lock is refused and does not let a later lock go uncounted.
    EXPECT_EQ(factory->LockServer(false), com::E_UNEXPECTED);
    EXPECT_EQ(factory->LockServer(true), com::S_OK);
    EXPECT_EQ(canUnloadNow(), com::S_FALSE);
    // Gives the lock back, so that it does not stay counted after the test.
    EXPECT_EQ(factory->LockServer(false), com::S_OK);
}

TEST_F(ComComponent, ClassObjectIsHandedOutOnlyForItsInterfaceAndClasses) {
    const com::ComponentLibrary library = com::ComponentLibrary::load(componentFile());
    // Starts as a pointer that is not null, so that the check below proves that a refused request
    // clears it.
    void* out = &out;
    const QUuid other = QUuid::createUuid();
    EXPECT_EQ(library.getClassObject(&counterClsid, &other, &out), com::E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    // The interface is right this time and the class unknown, which gives a different code from
    // the unknown interface above.
    EXPECT_EQ(library.getClassObject(&other, &com::ClassFactory::iid, &out),
              com::CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(library.getClassObject(&counterClsid, &com::ClassFactory::iid, nullptr),
              com::E_POINTER);
}

TEST_F(ComComponent, CreationFailuresAreClear) {
    const QString text = textFile();
    // Written straight into the registry, since registering would refuse the first three files.
    // Bad.Class names the real component, but with a random id that it makes no class for.
    com::Registry(registryFile)
        .put({{"Bad.Missing", QUuid::createUuid(), dir.filePath("gone.so"), "1.0"},
              {"Bad.Text", QUuid::createUuid(), text, "1.0"},
              {"Bad.Plain", QUuid::createUuid(), PLAIN_LIBRARY_FILE, "1.0"},
              {"Bad.Class", QUuid::createUuid(), componentFile(), "1.0"}});
    // The cases fail one stage later each time: no entry, no file, a file that is not a library, a
    // library without the entry points, and a component without the class.
    const struct {
        const char* progId;
        int32_t number;
        QString source;
        QString description;
    } cases[] = {
        {"Nobody.Here", com::CannotCreateObject, "Nobody.Here",
         "Cannot create object: \"Nobody.Here\" is not registered"},
        {"Bad.Missing", Error::FileNotFound, dir.filePath("gone.so"),
         "File not found: " + dir.filePath("gone.so")},
        {"Bad.Text", com::LibraryLoadFailed, text, "Error in loading library " + text},
        {"Bad.Plain", com::EntryPointNotFound, PLAIN_LIBRARY_FILE,
         "Can't find entry point DllRegisterServer"},
        {"Bad.Class", com::CLASS_E_CLASSNOTAVAILABLE, "Bad.Class", "does not make the class"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.progId);
        expectError([&] { com::createObject(c.progId); }, c.number, c.source, c.description);
    }
}

TEST_F(ComComponent, UnregisterRemovesItsEntriesAndCreationThenFails) {
    // An entry of another library, which must survive: of four entries, the component's three go
    // and this one stays.
    com::Registry(registryFile).put({{"Other.Thing", QUuid::createUuid(), "/opt/other.so", "1.0"}});
    // Returns the entries it removed, the same ones that the registration had returned.
    EXPECT_EQ(com::unregisterLibrary(TEST_COMPONENT_FILE), registered);
    EXPECT_EQ(com::Registry(registryFile).entries().size(), 1);
    expectError([] { com::createObject("ComTest.Counter"); }, com::CannotCreateObject,
                "ComTest.Counter", "is not registered");
}
