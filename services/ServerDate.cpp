#include "services/modMain.h"

#include "host/Context.h"
#include "services/Clock.h"

namespace countwell::modMain {

void GetServerDate() {
    // Through a date, so every engine's column gives the workstation's text form.
    gServerDate = platform::Value(Clock::serverNow()).toText();
}

} // namespace countwell::modMain
