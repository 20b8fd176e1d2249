#pragma once

#include <cstdint>

namespace platform::com {

// What an entry point or a class factory answers, in the classic form: zero or more is
// success, a negative number a failure. Hosts compare against these numbers.
using Result = int32_t;

inline constexpr Result S_OK = 0;
inline constexpr Result S_FALSE = 1;
inline constexpr Result E_NOTIMPL = int32_t(0x80004001u);
inline constexpr Result E_NOINTERFACE = int32_t(0x80004002u);
inline constexpr Result E_POINTER = int32_t(0x80004003u);
inline constexpr Result E_FAIL = int32_t(0x80004005u);
inline constexpr Result E_UNEXPECTED = int32_t(0x8000FFFFu);
inline constexpr Result CLASS_E_CLASSNOTAVAILABLE = int32_t(0x80040111u);
inline constexpr Result SELFREG_E_CLASS = int32_t(0x80040201u);

constexpr bool succeeded(Result r) {
    return r >= 0;
}

} // namespace platform::com
