/*
 * Reads members of the host's connection object by name and reports trouble as platform::Error.
 * member() insists that the member can be read, optionalMember() gives an empty Value when it is
 * absent, and SQLConnection() also demands an object of the right type.
 */
#include "host/HostConnection.h"

#include "host/Context.h"
#include "platform/com/Dispatch.h"
#include "platform/db/Connection.h"
#include "platform/value/Error.h"

#include <QVariant>

namespace countwell::HostConnection {

namespace {

// Read as a late-binding host reads it, so that the name matches in any case. The
// error keeps no source: it is the caller's, raised from inside its method.
QVariant readMember(QObject* host, const QString& name) {
    if (!host) throw platform::Error::standard(platform::Error::ObjectNotSet);
    try {
        return platform::com::propertyByName(host, name);
    } catch (const platform::Error& e) {
        throw platform::Error(e.number(), QString(), e.description());
    }
}

} // namespace

bool hasMember(QObject* host, const char* name) {
    // A null host simply has no members, so optionalMember() stays quiet where member() would
    // throw ObjectNotSet.
    return host && platform::com::hasProperty(host, QLatin1String(name));
}

platform::Value member(QObject* host, const char* name) {
    return platform::Value::fromVariant(readMember(host, QLatin1String(name)));
}

platform::Value optionalMember(QObject* host, const char* name) {
    return hasMember(host, name) ? member(host, name) : platform::Value();
}

void refuseMember(const char* name, const platform::Value& value, const char* wanted) {
    // The three texts go into one arg() call, so a "%1" inside the host's value is not replaced in
    // turn.
    throw platform::Error(platform::Error::TypeMismatch, QString(),
                          QStringLiteral("The host connection object's member %1 must be %2, "
                                         "not \"%3\"")
                              .arg(QLatin1String(name), QLatin1String(wanted), value.toText()));
}

platform::db::Connection& SQLConnection() {
    const QVariant v = readMember(gConnection.data(), QStringLiteral("SQLConnection"));
    // The cast gives null for an empty member as well as for an object of another class, so both
    // end as TypeMismatch.
    auto* connection = qobject_cast<platform::db::Connection*>(v.value<QObject*>());
    if (!connection) throw platform::Error::standard(platform::Error::TypeMismatch);
    return *connection;
}

} // namespace countwell::HostConnection
