#pragma once

#include <QStringView>

namespace platform::gs1 {

// Not empty, and ASCII digits only: what GS1 keys and retail codes are made of.
inline bool isDigits(QStringView s) {
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return !s.isEmpty();
}

} // namespace platform::gs1
