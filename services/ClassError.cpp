/*
 * Throws a class's own error number as an Error, offset by ObjectErrorBase, with the same text
 * whatever the number.
 */
#include "services/modMain.h"

#include "platform/value/Error.h"

namespace countwell::modMain {

QString GetErrorText(int32_t) {
    return QStringLiteral("An unknown error has occurred!");
}

void RaiseClassError(int32_t number, const QString& source) {
    throw platform::Error(number + platform::Error::ObjectErrorBase, source, GetErrorText(number));
}

} // namespace countwell::modMain
