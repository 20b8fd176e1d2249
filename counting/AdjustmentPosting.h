#pragma once

#include "counting/Adjustment.h"

namespace countwell::counting {

enum class PostingResult {
    Posted,
    // The product has no stock row at the location (the location changed after the product
    // was checked): nothing was written.
    NoStockRow,
    // The locked balance is not the computer count shown (another workstation posted since it
    // was read): nothing was written.
    BalanceChanged,
    // Asked for once per document, and the document already corrected the product at the
    // location (another run of the same sheet): nothing was written.
    AlreadyPosted,
};

// Posts a correction on the host connection: the history row, the stock row, the stock card
// row and the activity log line, in one transaction that holds the stock row's lock from
// before it is read. Any error rolls everything back and reaches the caller.
PostingResult PostAdjustment(const Adjustment& adjustment);

} // namespace countwell::counting
