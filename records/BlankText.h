#pragma once

#include <QString>

namespace countwell::records {

// An item code that is empty or only space characters, the way the loaders trim.
inline bool isBlank(const QString& code) {
    for (QChar c : code)
        if (c != u' ') return false;
    return true;
}

} // namespace countwell::records
