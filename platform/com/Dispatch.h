#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

class QObject;

namespace platform::com {

inline constexpr char kProgIdClassInfo[] = "ProgId";

// Calls and property reads by name, as a late-binding host makes them. Reachable: the
// public Q_INVOKABLE methods and public slots the object's own class declares (not
// signals, nothing inherited such as deleteLater), the Q_PROPERTYs it and its base
// classes declare (not QObject's objectName), and the dynamic properties set on the
// object. A name matches exactly, else regardless of case.
//
// Errors: a null object raises ObjectNotSet (91), an unknown name NoSuchMember (438),
// no method of that name taking that many arguments WrongArgumentCount (450), an
// argument that does not convert TypeMismatch (13). An error the method raised (see
// guarded()) is raised here with its number, source and description. Errors raised
// here, and raised errors with an empty source, name as their source the identifier the
// class declares as Q_CLASSINFO("ProgId", ...), else the class name.

// Arguments convert from their variants to the parameter types; a QObject pointer
// parameter takes a variant holding any QObject-derived pointer of a fitting class, or
// nothing. A method declared with default arguments takes the shorter lists too. The
// result is the method's return value (invalid for void).
QVariant callByName(QObject* object, const QString& name, const QVariantList& args = {});

QVariant propertyByName(const QObject* object, const QString& name);

// Whether propertyByName would find a property of that name (declared or dynamic).
bool hasProperty(const QObject* object, const QString& name);

// The callable method names, in the order the class declares them (moc lists public
// slots before Q_INVOKABLE methods, so a class that mixes both lists its slots first).
QStringList exposedMethods(const QObject* object);

} // namespace platform::com
