#pragma once

#include "host/CountingOptions.h"

#include <QString>

class QLineEdit;

// How the host's counting options change the window: a blind count and a second look at
// a count far from the computer count.
namespace countwell::adjust {

// In a blind count the boxes keep their text, which the posting and its log line read, but
// show nothing, not even its length; copying and dragging are off as well.
void showComputerCount(QLineEdit* onHand, QLineEdit* lastCount, bool shown);

// Whether a count is far enough from the computer count to ask before saving it: further
// than `percent` of the computer count, and by more than one unit. 0 percent never asks.
bool needsSecondLook(double counted, double computer, double percent);

// Asks before a count far from the computer count is saved (Yes/No, No the default); true
// when the save goes on. In a blind count the question names neither figure. The texts are
// the manual count and computer count boxes' own.
bool ConfirmCount(const CountingOptions& options, const QString& manualCount,
                  const QString& onHand);

// What a successful save says; in a blind count also the count, the computer count it
// replaced and the difference.
QString savedMessage(const CountingOptions& options, const QString& manualCount,
                     const QString& onHand);

} // namespace countwell::adjust
