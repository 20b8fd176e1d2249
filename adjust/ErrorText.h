#pragma once

#include "platform/value/Error.h"

#include <QString>
#include <exception>

namespace countwell::adjust {

// What a message box shows for an error: its description.
inline QString errorDescription(const std::exception& e) {
    if (const auto* error = dynamic_cast<const platform::Error*>(&e))
        return error->description();
    return QString::fromUtf8(e.what());
}

} // namespace countwell::adjust
