/*
 * Keeps one context per thread, plus a process-wide count of the threads that have marked theirs
 * as held. The variables need no lock because no thread sees another's; only the count is shared,
 * so it is atomic.
 */
#include "host/Context.h"

#include <atomic>

namespace countwell {

thread_local QPointer<QObject> gConnection;
thread_local QString gUserID;
thread_local std::shared_ptr<platform::forms::Shell> gShell;
thread_local QString gAccessCode;
thread_local QString gServerDate;
thread_local platform::Value gLookupResult;
thread_local std::shared_ptr<platform::report::Report> gReport;

namespace {

std::atomic<int> held{0};

// A thread that ends gives its context up with it.
struct Mark {
    bool set = false;
    ~Mark() {
        if (set) --held;
    }
};
thread_local Mark mark;

} // namespace

void holdContext() {
    // A repeated call counts once per thread.
    if (mark.set) return;
    mark.set = true;
    ++held;
}

void releaseContext() {
    gConnection = nullptr;
    gUserID.clear();
    gShell.reset();
    gAccessCode.clear();
    gServerDate.clear();
    gLookupResult = platform::Value();
    gReport.reset();
    if (mark.set) {
        // Cleared so that the thread's end does not lower the count again.
        mark.set = false;
        --held;
    }
}

int contextsHeld() {
    return held.load();
}

} // namespace countwell
