#pragma once

#include "apps/countwell-count/CountOptions.h"

#include <cstdio>

// countwell-count sheet: writes the count sheet of a location. Returns the exit status.
int runSheet(const CountOptions& options, std::FILE* out);
