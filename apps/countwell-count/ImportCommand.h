#pragma once

#include "apps/countwell-count/CountOptions.h"

#include <cstdio>

// countwell-count import: checks a counted sheet, shows the variance table and the refused
// lines, and with --post posts the good lines. Returns the exit status (see usage()).
int runImport(const CountOptions& options, std::FILE* out, std::FILE* err);
