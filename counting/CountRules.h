#pragma once

#include <QString>

// How the host's counting options change a count: a blind count and a second look at a
// count far from the computer count.
namespace countwell::counting {

// Whether a count is far enough from the computer count to ask before saving it: further
// than `percent` of the computer count, and by more than one unit. 0 percent never asks.
bool needsSecondLook(double counted, double computer, double percent);

// A difference with its sign: "+3", "-2", "0".
QString signedText(double difference);

} // namespace countwell::counting
