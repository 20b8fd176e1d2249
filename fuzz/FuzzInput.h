#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace countwell::fuzz {

// The fuzzer's bytes as the text a keyboard wedge or a file would give.
inline QString textOf(const uint8_t* data, size_t size) {
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

inline QByteArray bytesOf(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A broken promise of the code under test: the fuzzer keeps the input that showed it.
inline void require(bool holds) {
    if (!holds) std::abort();
}

} // namespace countwell::fuzz
