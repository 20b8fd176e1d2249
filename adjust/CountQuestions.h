#pragma once

#include "host/CountingOptions.h"

#include <QString>

class QLineEdit;

// How the host's counting options show in the window: the computer count hidden in a blind
// count, and the question before a count far from it is saved.
namespace countwell::adjust {

// In a blind count the boxes keep their text, which the posting and its log line read, but
// show nothing, not even its length; copying and dragging are off as well.
void showComputerCount(QLineEdit* onHand, QLineEdit* lastCount, bool shown);

// Asks before a count far from the computer count is saved (Yes/No, No the default); true
// when the save goes on. In a blind count the question names neither figure. The texts are
// the manual count and computer count boxes' own.
bool ConfirmCount(const CountingOptions& options, const QString& manualCount,
                  const QString& onHand);

} // namespace countwell::adjust
