#pragma once

class QLineEdit;

namespace countwell::adjust {

// Scanners send the group separator (character 29) as Ctrl+]; a line edit drops control
// characters, so the box is made to take it.
void acceptGroupSeparator(QLineEdit* box);

} // namespace countwell::adjust
