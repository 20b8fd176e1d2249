/*
 * Wraps foreign exception text, read in the local 8-bit encoding, as an error with an empty
 * source.
 */
#include "platform/com/Errors.h"

#include "platform/com/Result.h"

namespace platform::com {

Error unexpectedError(const char* what) {
    return Error(E_FAIL, QString(),
                 what && *what ? QString::fromLocal8Bit(what)
                               : QStringLiteral("Unspecified error"));
}

} // namespace platform::com
