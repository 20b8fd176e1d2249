#pragma once

#include <QString>

namespace platform::forms {

// Why no window could be shown on the display the toolkit would use, or an empty text
// when it can. Without an application object the toolkit cannot be asked, and its own
// attempt ends the process when the display does not answer: this tries the X display
// itself (a connection to DISPLAY, with the user's credentials) and trusts the other
// platforms named by QT_QPA_PLATFORM.
QString unusableDisplay();

} // namespace platform::forms
