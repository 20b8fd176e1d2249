/*
 * Calls methods and reads properties of a QObject by name, through its meta-object. Names match
 * exactly if possible, otherwise in any case. callByName collects the methods of that name,
 * converts the arguments for one overload after another and invokes the first that fits;
 * propertyByName looks at declared properties before dynamic ones. Called members report failure
 * through the thread's error info, so it is cleared before a call and raised as an exception after
 * it.
 */
#include "platform/com/Dispatch.h"

#include "platform/com/ErrorInfo.h"
#include "platform/com/Errors.h"

#include <QMetaMethod>
#include <QMetaObject>
#include <QMetaProperty>
#include <QObject>

#include <vector>

namespace platform::com {

namespace {

// The source of errors raised while dispatching: the identifier the class was
// registered under, when it names one, else its class name.
QString classOf(const QObject* object) {
    // Needs an object; the public functions check with requireObject before any path leads here.
    const QMetaObject* meta = object->metaObject();
    const int info = meta->indexOfClassInfo(kProgIdClassInfo);
    if (info >= 0) return QString::fromUtf8(meta->classInfo(info).value());
    return QString::fromUtf8(meta->className());
}

void requireObject(const QObject* object) {
    if (!object) throw Error::standard(Error::ObjectNotSet);
}

// What the member just called stored as the call's error, raised on this side.
void raiseStoredError(const QObject* object) {
    std::optional<Error> raised = takeErrorInfo();
    if (!raised) return;
    // An error stored without a source gets the called class as its source; number and text stay.
    if (raised->source().isEmpty())
        throw Error(raised->number(), classOf(object), raised->description());
    throw *raised;
}

// Leaves out signals and constructors, and anything not public.
bool isExposed(const QMetaMethod& method) {
    return method.access() == QMetaMethod::Public &&
           (method.methodType() == QMetaMethod::Method || method.methodType() == QMetaMethod::Slot);
}

enum class Match { None, AnyCase, Exact };

Match matches(const char* declared, const QString& name) {
    const QString text = QString::fromUtf8(declared);
    if (text == name) return Match::Exact;
    return text.compare(name, Qt::CaseInsensitive) == 0 ? Match::AnyCase : Match::None;
}

// The exposed methods called `name`, spelled exactly if any is, else in any case.
QList<QMetaMethod> methodsNamed(const QMetaObject* meta, const QString& name) {
    QList<QMetaMethod> exact, anyCase;
    // Starts at the methods the object's own class declares. Inherited ones, such as QObject's
    // deleteLater, cannot be reached by name, whereas inherited properties can.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (!isExposed(method)) continue;
        const Match m = matches(method.name().constData(), name);
        if (m == Match::Exact)
            exact.append(method);
        else if (m == Match::AnyCase)
            anyCase.append(method);
    }
    return exact.isEmpty() ? anyCase : exact;
}

// One argument in the parameter's type, kept alive for the call.
struct Argument {
    QVariant value;
    QObject* object = nullptr;
    // Points into value or object of this same Argument, so it must not be copied or moved between
    // convert and the call.
    void* data = nullptr;
};

// Fills arg for a parameter of the given type, or returns false so that the next overload can be
// tried.
bool convert(QMetaType type, const QVariant& given, Argument& arg) {
    if (type == QMetaType::fromType<QVariant>()) {
        arg.value = given;
        // The parameter is itself a QVariant, so the address is that of the variant and not of its
        // content.
        arg.data = &arg.value;
        return true;
    }
    if (type.flags() & QMetaType::PointerToQObject) {
        // An empty or null argument skips this and is passed as a null pointer; a value that is
        // not an object pointer is refused.
        if (given.isValid() && !given.isNull()) {
            if (!(given.metaType().flags() & QMetaType::PointerToQObject)) return false;
            arg.object = *static_cast<QObject* const*>(given.constData());
        }
        // The pointer will be used as the parameter's class without a further check, so an object
        // of another class must be refused here.
        if (arg.object && type.metaObject() &&
            !arg.object->metaObject()->inherits(type.metaObject()))
            return false;
        arg.data = &arg.object;
        return true;
    }
    if (!type.isValid()) return false;
    // An empty argument is the type's default value (0, "", false), as for late binding.
    arg.value = given.isValid() ? given : QVariant(type);
    // A text "12" fits an int parameter as 12, while "abc" does not fit.
    if (arg.value.metaType() != type && !arg.value.convert(type)) return false;
    arg.data = arg.value.data();
    return true;
}

QVariant invoke(QObject* object, const QMetaMethod& method, std::vector<Argument>& args) {
    QVariant result;
    void* resultData = nullptr;
    const QMetaType returned = method.returnMetaType();
    // A method returning QVariant writes straight into result. For another type, result first gets
    // a default value of that type to write over; for void the address stays null.
    if (returned == QMetaType::fromType<QVariant>()) {
        resultData = &result;
    } else if (returned.isValid() && returned.id() != QMetaType::Void) {
        result = QVariant(returned);
        resultData = result.data();
    }
    // The layout metacall expects: the address for the return value first, then the arguments in
    // order.
    std::vector<void*> argv{resultData};
    for (Argument& arg : args)
        argv.push_back(arg.data);

    clearErrorInfo();
    // Runs directly on the calling thread, so the error info read next is the one the method left.
    QMetaObject::metacall(object, QMetaObject::InvokeMetaMethod, method.methodIndex(), argv.data());
    raiseStoredError(object);
    return result;
}

// The index of the property called `name`, spelled exactly if any is, else in any case;
// -1 when there is none. Base classes count (a host's object may inherit its members),
// QObject's own objectName does not.
int searchDeclaredProperty(const QMetaObject* meta, const QString& name) {
    int anyCase = -1;
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const Match m = matches(meta->property(i).name(), name);
        if (m == Match::Exact) return i;
        // The first match in any case is kept while the search goes on, as an exact one may still
        // follow.
        if (m == Match::AnyCase && anyCase < 0) anyCase = i;
    }
    return anyCase;
}

// The host's connection is read by name on every statement: the last answer is kept.
int declaredProperty(const QMetaObject* meta, const QString& name) {
    thread_local const QMetaObject* lastMeta = nullptr;
    thread_local QString lastName;
    thread_local int lastIndex = -1;
    // A name that was not found is remembered too, as -1. Names are compared exactly here, so
    // another spelling causes a new search.
    if (meta != lastMeta || name != lastName) {
        lastIndex = searchDeclaredProperty(meta, name);
        lastMeta = meta;
        lastName = name;
    }
    return lastIndex;
}

// The dynamic property called `name` as the object spells it; empty when there is none.
QByteArray dynamicProperty(const QObject* object, const QString& name) {
    const QList<QByteArray> dynamic = object->dynamicPropertyNames();
    // Two passes, so an exact spelling wins wherever it stands in the list. Names starting with
    // "_q_" are Qt's own and stay hidden.
    for (const Match wanted : {Match::Exact, Match::AnyCase})
        for (const QByteArray& declared : dynamic)
            if (!declared.startsWith("_q_") && matches(declared.constData(), name) == wanted)
                return declared;
    return {};
}

} // namespace

QVariant callByName(QObject* object, const QString& name, const QVariantList& args) {
    requireObject(object);
    const QList<QMetaMethod> candidates = methodsNamed(object->metaObject(), name);
    if (candidates.isEmpty()) throw Error::standard(Error::NoSuchMember, classOf(object));

    // Tells the two failures apart: no overload with this many arguments, or one whose types did
    // not fit.
    bool countFits = false;
    for (const QMetaMethod& method : candidates) {
        // A method with default arguments is also listed in its shorter forms, so leaving those
        // arguments out still finds a match.
        if (method.parameterCount() != args.size()) continue;
        countFits = true;
        // Fresh for each overload and sized at once: growing it later would move the elements and
        // break their data pointers.
        std::vector<Argument> converted(args.size());
        bool fits = true;
        for (qsizetype i = 0; fits && i < args.size(); ++i)
            fits = convert(method.parameterMetaType(int(i)), args[i], converted[i]);
        // The first fit in order of declaration wins, not the closest. With f(int) declared before
        // f(QString), the text "12" calls f(int).
        if (fits) return invoke(object, method, converted);
    }
    if (!countFits)
        throw Error(WrongArgumentCount, classOf(object),
                    QStringLiteral("Wrong number of arguments or invalid property assignment"));
    throw Error::standard(Error::TypeMismatch, classOf(object));
}

QVariant propertyByName(const QObject* object, const QString& name) {
    requireObject(object);
    if (const int index = declaredProperty(object->metaObject(), name); index >= 0) {
        const QMetaProperty property = object->metaObject()->property(index);
        // A property that can only be written is reported as if it did not exist.
        if (!property.isReadable()) throw Error::standard(Error::NoSuchMember, classOf(object));
        clearErrorInfo();
        QVariant value = property.read(object);
        raiseStoredError(object);
        return value;
    }
    if (const QByteArray dynamic = dynamicProperty(object, name); !dynamic.isEmpty())
        return object->property(dynamic.constData());
    throw Error::standard(Error::NoSuchMember, classOf(object));
}

bool hasProperty(const QObject* object, const QString& name) {
    // A null object gives false here instead of an error. Only existence is tested, not whether
    // the property can be read.
    return object && (declaredProperty(object->metaObject(), name) >= 0 ||
                      !dynamicProperty(object, name).isEmpty());
}

QStringList exposedMethods(const QObject* object) {
    requireObject(object);
    const QMetaObject* meta = object->metaObject();
    QStringList names;
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        // Default arguments add shorter copies of a method: f(int a, int b = 0) is listed twice by
        // Qt and once here. Overloads also share one name.
        if (!isExposed(method) || (method.attributes() & QMetaMethod::Cloned)) continue;
        const QString name = QString::fromUtf8(method.name());
        if (!names.contains(name)) names.append(name);
    }
    return names;
}

} // namespace platform::com
