#pragma once

#include "apps/countwell-count/CountOptions.h"
#include "stocktake/StockTake.h"

#include <QHash>
#include <cstdio>

// countwell-count open, status, approve, post and cancel: a stock-take document from the
// command line. Each returns the exit status (see CountOptions::usage()).
int runOpen(const CountOptions& options, std::FILE* out, std::FILE* err);
int runStatus(const CountOptions& options, std::FILE* out, std::FILE* err);
int runApprove(const CountOptions& options, std::FILE* out, std::FILE* err);
int runPost(const CountOptions& options, std::FILE* out, std::FILE* err);
int runCancel(const CountOptions& options, std::FILE* out, std::FILE* err);

// Posts a stock-take with a progress line and Ctrl+C as a stop, and prints what became of
// its lines; `labels` names a line by more than its code (the import: its line in the file).
// Returns the exit status.
int postAndReport(const countwell::stocktake::Document& document, const CountOptions& options,
                  const QHash<QString, QString>& labels, std::FILE* out, std::FILE* err);
