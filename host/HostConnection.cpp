#include "host/HostConnection.h"

#include "host/Context.h"
#include "platform/db/Connection.h"
#include "platform/value/Error.h"

#include <QMetaProperty>
#include <QVariant>

namespace countwell::HostConnection {

namespace {

QVariant readMember(QObject* host, const char* name) {
    if (!host)
        throw platform::Error::standard(platform::Error::ObjectNotSet);
    const QMetaObject* meta = host->metaObject();
    const int index = meta->indexOfProperty(name);
    if (index >= 0)
        return meta->property(index).read(host);
    if (host->dynamicPropertyNames().contains(QByteArray(name)))
        return host->property(name);
    throw platform::Error::standard(platform::Error::NoSuchMember);
}

} // namespace

bool hasMember(QObject* host, const char* name) {
    return host && (host->metaObject()->indexOfProperty(name) >= 0 ||
                    host->dynamicPropertyNames().contains(QByteArray(name)));
}

platform::Value member(QObject* host, const char* name) {
    return platform::Value::fromVariant(readMember(host, name));
}

platform::db::Connection& SQLConnection() {
    const QVariant v = readMember(gConnection.data(), "SQLConnection");
    auto* connection = qobject_cast<platform::db::Connection*>(v.value<QObject*>());
    if (!connection)
        throw platform::Error::standard(platform::Error::TypeMismatch);
    return *connection;
}

} // namespace countwell::HostConnection
