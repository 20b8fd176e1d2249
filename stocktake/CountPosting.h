#pragma once

#include "stocktake/CountCheck.h"

#include <functional>
#include <optional>
#include <vector>

namespace countwell::stocktake {

// How far a posting run got.
struct PostingProgress {
    int posted = 0;                  // lines posted in this run
    std::optional<size_t> stoppedAt; // the index of the line whose posting failed
    QString failure;                 // the failure's description
};

// Posts every good line through the window's posting, one transaction each, in file order,
// and marks it Posted; refused and already posted lines are left alone. A line whose stock
// row went away since the check is refused. The first failure stops the run: the lines
// before it stay posted whole, that line and the rest are not posted. `progress` is called
// after each posted line with the lines done and the lines to post. `stopRequested` is
// asked before each line: when it says yes, the run stops there as at a failure.
PostingProgress postCounts(std::vector<CheckedLine>& lines, const CountRun& run,
                           const std::function<void(int done, int total)>& progress = {},
                           const std::function<bool()>& stopRequested = {});

} // namespace countwell::stocktake
