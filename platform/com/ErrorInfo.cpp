#include "platform/com/ErrorInfo.h"

#include <QThread>
#include <QVariant>

namespace platform::com {

namespace {

// Host and component each link their own copy of this layer, so a thread_local here
// would give each side its own record. The current thread's QThread object lives in the
// one QtCore both load: the record is kept on it.
constexpr char kErrorInfo[] = "_platform_com_errorInfo";

} // namespace

void setErrorInfo(const Error& error) {
    QThread::currentThread()->setProperty(
        kErrorInfo, QVariantList{error.number(), error.source(), error.description()});
}

std::optional<Error> takeErrorInfo() {
    QThread* thread = QThread::currentThread();
    const QVariant record = thread->property(kErrorInfo);
    if (!record.isValid()) return std::nullopt;
    thread->setProperty(kErrorInfo, QVariant());
    const QVariantList fields = record.toList();
    return Error(fields.value(0).toInt(), fields.value(1).toString(), fields.value(2).toString());
}

void clearErrorInfo() {
    QThread* thread = QThread::currentThread();
    if (thread->property(kErrorInfo).isValid()) thread->setProperty(kErrorInfo, QVariant());
}

} // namespace platform::com
