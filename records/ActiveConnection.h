#pragma once

#include "platform/db/Connection.h"
#include "platform/value/Error.h"

#include <QObject>

namespace countwell::records {

// What an ActiveConnection assignment accepts: a database connection, or no object,
// which clears the reference. Anything else is a type mismatch, raised before the
// caller's stored reference is touched.
inline platform::db::Connection* acceptConnection(QObject* object) {
    if (!object) return nullptr;
    auto* connection = qobject_cast<platform::db::Connection*>(object);
    if (!connection) throw platform::Error::standard(platform::Error::TypeMismatch);
    return connection;
}

} // namespace countwell::records
