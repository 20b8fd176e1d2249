/*
 * Builds errors out of a number, a source and a description, and turns caught exceptions back into
 * text. The description is converted to UTF-8 once, at construction, so what() only hands out a
 * pointer, valid as long as the error object lives.
 */
#include "platform/value/Error.h"

#include <utility>

namespace platform {

// m_what reads the member m_description, since the parameter has been moved from by then. This
// relies on m_description being declared before m_what.
Error::Error(int32_t number, QString source, QString description)
    : m_number(number), m_source(std::move(source)), m_description(std::move(description)),
      m_what(m_description.toUtf8()) {}

Error Error::standard(int32_t number, const QString& source) {
    const char* text = nullptr;
    switch (number) {
    case InvalidProcedureCall:
        text = "Invalid procedure call or argument";
        break;
    case Overflow:
        text = "Overflow";
        break;
    case SubscriptOutOfRange:
        text = "Subscript out of range";
        break;
    case TypeMismatch:
        text = "Type mismatch";
        break;
    case FileNotFound:
        text = "File not found";
        break;
    case PathNotFound:
        text = "Path not found";
        break;
    case ObjectNotSet:
        text = "Object variable or With block variable not set";
        break;
    case InvalidUseOfNull:
        text = "Invalid use of Null";
        break;
    case ObjectRequired:
        text = "Object required";
        break;
    case NoSuchMember:
        text = "Object doesn't support this property or method";
        break;
    case ItemNotFound:
        text = "Item cannot be found in the collection corresponding to the requested name or "
               "ordinal.";
        break;
    // Numbers without a case, DatabaseError among them, get this generic text while keeping their
    // own number.
    default:
        text = "Application-defined or object-defined error";
        break;
    }
    return Error(number, source, QString::fromUtf8(text));
}

QString describe(const std::exception& e) {
    if (auto* error = dynamic_cast<const Error*>(&e)) return error->description();
    return QString::fromUtf8(e.what());
}

} // namespace platform
