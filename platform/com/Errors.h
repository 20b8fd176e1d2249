#pragma once

#include "platform/value/Error.h"

#include <cstdint>

namespace platform::com {

// Classic numbers of the failures this layer reports; the descriptions name the
// identifier or file at fault.
enum ErrorNumber : int32_t {
    LibraryLoadFailed = 48,
    FileAccessFailed = 75,
    CannotCreateObject = 429,
    WrongArgumentCount = 450,
    EntryPointNotFound = 453,
};

// A failure that was not a platform::Error, as the caller sees it: E_FAIL with the
// original text, or "Unspecified error" when there is none.
Error unexpectedError(const char* what);

} // namespace platform::com
