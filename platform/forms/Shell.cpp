/*
 * Turns the one accepted keystroke text, in either letter case, into a focus move.
 */
#include "platform/forms/Shell.h"

#include "platform/forms/Validation.h"
#include "platform/value/Error.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace platform::forms {

void Shell::SendKeys(const QString& keys) {
    if (keys.compare(QLatin1String("{Tab}"), Qt::CaseInsensitive) != 0)
        throw Error::standard(Error::InvalidProcedureCall, QStringLiteral("SendKeys"));
    // Queued on the application object, so SendKeys returns before the focus moves.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { Validation::focusNext(true); }, Qt::QueuedConnection);
}

} // namespace platform::forms
