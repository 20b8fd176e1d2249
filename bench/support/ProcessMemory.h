#pragma once

#include <QFile>

namespace countwell::bench {

// kB from a line of /proc/self/status ("VmHWM:", "VmRSS:"); -1 when it cannot be read.
inline long statusKb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLong();
    return -1;
}

} // namespace countwell::bench
