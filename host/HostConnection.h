#pragma once

#include "platform/value/Value.h"

#include <QObject>

namespace platform::db {
class Connection;
}

namespace countwell {

// What the library reads of the host connection object, by member name at run time and
// in any case: SQLConnection (the open database connection, read again at each use),
// employeecode, accesscode (optional), ServerName, userid and ServerPassword.
namespace HostConnection {

// The database connection behind gConnection's SQLConnection. Error::ObjectNotSet when
// there is no host object, Error::NoSuchMember when it has no such member,
// Error::TypeMismatch when the member is not a database connection.
platform::db::Connection& SQLConnection();

// A member of a host object read by name. Error::ObjectNotSet without an object,
// Error::NoSuchMember when the object has no member of that name.
platform::Value member(QObject* host, const char* name);

// Whether the object has a member of that name (declared or dynamic).
bool hasMember(QObject* host, const char* name);

// An optional member: empty when the object has none.
platform::Value optionalMember(QObject* host, const char* name);

// A member that is there but makes no sense: an Error::TypeMismatch that names it and says
// what it must be, so that the host learns of its mistake.
[[noreturn]] void refuseMember(const char* name, const platform::Value& value, const char* wanted);

} // namespace HostConnection
} // namespace countwell
