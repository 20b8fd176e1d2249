#pragma once

#include "services/modMain.h"

#include <QString>
#include <new>
#include <utility>

namespace countwell::records {

// The class error guard of the record accessors and of Update: a failure inside is
// reported as the class error 9999 with the accessor's own source. The work is a plain
// copy, so only exhausted memory can reach the guard.
template <class Work> auto guarded(const char* source, Work&& work) {
    try {
        return std::forward<Work>(work)();
    } catch (const std::bad_alloc&) {
        modMain::RaiseClassError(9999, QString::fromLatin1(source));
    }
}

template <class T> T guardedRead(const T& field, const char* source) {
    return guarded(source, [&]() -> T { return field; });
}

template <class T> void guardedWrite(T& field, const T& value, const char* source) {
    guarded(source, [&] { field = value; });
}

} // namespace countwell::records
