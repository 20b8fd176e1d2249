#pragma once

#include <QObject>
#include <QPointer>

namespace platform::forms {

// The one way the component ties its process-wide objects (windows, dialogs, event
// filters on the application object) to the application object's life: they are
// deleted, newest first, as the application object ends, before its widgets go, so
// that a later application object gets fresh ones. Used from the thread that runs the
// windows only.
namespace ApplicationScope {

// Takes ownership of object until the application object ends or releaseAll().
void keep(QObject* object);

// Deletes every kept object now: the component lets go of everything it made.
void releaseAll();

// How many kept objects are alive.
int count();

} // namespace ApplicationScope

// The object in slot, made by make() and kept for this application object when there
// is none yet (or the last one went with its application object).
template <typename T, typename Make> T& applicationWide(QPointer<T>& slot, Make&& make) {
    if (!slot) {
        slot = make();
        ApplicationScope::keep(slot.data());
    }
    return *slot;
}

} // namespace platform::forms
