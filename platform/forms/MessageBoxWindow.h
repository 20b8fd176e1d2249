#pragma once

namespace platform::forms {

// From now on message boxes without a responder run as real modal QMessageBox windows
// (objectName "MessageBox") over the active window. Every program that shows windows
// calls it once it has its application object, or before its first box.
void showMessageBoxesAsWindows();

} // namespace platform::forms
