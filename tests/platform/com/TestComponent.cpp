/*
 * Supplies the bodies of the small objects the tests call by name, and a ComponentClass with
 * identifier, class id, version and factory for each of the three. Counter holds the only state,
 * one integer that Add and Reset change and Scale reads; other members exist to fail in different
 * ways.
 */
#include "TestComponent.h"

#include "platform/com/ComponentClass.h"
#include "platform/com/Guard.h"
#include "platform/value/Error.h"

#include <QUuid>
#include <stdexcept>

namespace com = platform::com;

namespace {

const com::ComponentClass counterClass{"ComTest.Counter",
                                       QUuid("{4f0c1a9e-2b7d-4c55-9e1a-3d6b8f2a7c01}"), "1.0",
                                       []() -> QObject* { return new Counter; }};
const com::ComponentClass greeterClass{"ComTest.Greeter",
                                       QUuid("{4f0c1a9e-2b7d-4c55-9e1a-3d6b8f2a7c02}"), "2.5",
                                       []() -> QObject* { return new Greeter; }};
const com::ComponentClass refuserClass{"ComTest.Refuser",
                                       QUuid("{4f0c1a9e-2b7d-4c55-9e1a-3d6b8f2a7c03}"), "1.0",
                                       []() -> QObject* { return new Refuser; }};

} // namespace

// A property getter that raises, so reading a property can be seen to fail just as a call can.
QString Counter::Broken() const {
    return com::guarded([]() -> QString {
        throw platform::Error(91, QStringLiteral("Counter.Broken"),
                              QStringLiteral("Object variable or With block variable not set"));
    });
}

void Counter::Reset() {
    m_count = 0;
}

void Counter::Add(int amount) {
    com::guarded([&] { m_count += amount; });
}

int Counter::Scale(int factor, int offset) {
    // With a count of 3, Scale(2, 1) gives 7; leaving out the offset gives 6.
    return com::guarded([&] { return m_count * factor + offset; });
}

QString Counter::Describe(QObject* other) {
    // A null object is a valid argument and is answered with a text.
    return com::guarded([&] { return other ? other->objectName() : QStringLiteral("nothing"); });
}

void Counter::Fail() {
    com::guarded([] {
        throw platform::Error(platform::Error::ObjectErrorBase + 9999,
                              QStringLiteral("ComTest.Counter"),
                              QStringLiteral("An unknown error has occurred!"));
    });
}

void Counter::Crash() {
    // Not a platform::Error, unlike the one from Fail, so it carries no number or source.
    com::guarded([] { throw std::runtime_error("disk on fire"); });
}

QString Greeter::Greet(const QString& who) {
    return com::guarded([&] { return QStringLiteral("Hello, %1").arg(who); });
}

// Thrown from the constructor, so the factory's new releases the memory and no object comes back.
Refuser::Refuser() {
    throw platform::Error(platform::Error::ObjectErrorBase + 1, QStringLiteral("ComTest.Refuser"),
                          QStringLiteral("Not today"));
}
