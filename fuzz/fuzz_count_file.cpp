// A counted sheet's file: read or refused with a message, line numbers in order.
#include "fuzz/FuzzInput.h"
#include "platform/value/Error.h"
#include "stocktake/CountFile.h"

using countwell::fuzz::require;

// Only a platform::Error counts as a refusal; any other exception escapes and ends the run as a
// finding.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const countwell::stocktake::CountFileContent content =
            countwell::stocktake::parseCountBytes(countwell::fuzz::bytesOf(data, size),
                                                  QStringLiteral("fuzz.csv"));
        int last = 0;
        for (const countwell::stocktake::CountLine& line : content.lines) {
            // Starting from 0, the first number must be at least 1. Gaps pass but repeats do not:
            // 1, 2, 5 is fine, 2, 2 aborts.
            require(line.lineNumber > last);
            last = line.lineNumber;
            require(line.code.size() < countwell::stocktake::kLongestLine);
        }
    } catch (const platform::Error& e) {
        require(!e.description().isEmpty());
    }
    return 0;
}
