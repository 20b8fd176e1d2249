#include "platform/forms/ApplicationScope.h"

#include <QCoreApplication>
#include <QList>

#include <algorithm>

namespace platform::forms {

namespace {

// Never destroyed: it may be reached after static destruction has begun.
QList<QPointer<QObject>>& kept() {
    static auto* objects = new QList<QPointer<QObject>>;
    return *objects;
}

bool routineAdded = false;

void deleteKept() {
    while (!kept().isEmpty())
        delete kept().takeLast().data();
}

// Qt runs and forgets the post routines as each application object ends, first thing
// in its destructor.
void applicationEnds() {
    routineAdded = false;
    deleteKept();
}

} // namespace

void ApplicationScope::keep(QObject* object) {
    if (!object) return;
    kept().append(object);
    if (!routineAdded) {
        qAddPostRoutine(applicationEnds);
        routineAdded = true;
    }
}

void ApplicationScope::releaseAll() {
    // A routine left behind would call into a library that may be unloaded by then.
    if (routineAdded) {
        qRemovePostRoutine(applicationEnds);
        routineAdded = false;
    }
    deleteKept();
}

int ApplicationScope::count() {
    // Read only: DllCanUnloadNow may ask from any thread.
    const QList<QPointer<QObject>>& objects = kept();
    return int(std::count_if(objects.begin(), objects.end(),
                             [](const QPointer<QObject>& o) { return !o.isNull(); }));
}

} // namespace platform::forms
