/*
 * Finds the process that holds a write lock on a database by matching device and inode numbers
 * against the kernel's lock table. sqliteLockHolder makes a key for each of the two files that
 * exists, scans the table for those keys and turns the owner's pid into a program name. With no
 * key or no readable table the result stays Unseen.
 */
#include "platform/db/SqliteLockHolder.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace platform::db {

namespace {

// "fe:00:10985511", as /proc/locks names a file.
QString lockKey(const QString& file) {
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0) return {};
    // Compared as text later, so it must match the kernel's form: device numbers in hex padded to
    // two digits, inode in decimal.
    return QStringLiteral("%1:%2:%3")
        .arg(major(st.st_dev), 2, 16, QLatin1Char('0'))
        .arg(minor(st.st_dev), 2, 16, QLatin1Char('0'))
        .arg(qulonglong(st.st_ino));
}

QString programOf(const QString& pid) {
    // The link of another user's process is usually unreadable; comm then gives the name.
    const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    if (!exe.isEmpty()) return QFileInfo(exe).fileName();
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (comm.open(QIODevice::ReadOnly)) return QString::fromUtf8(comm.readAll()).trimmed();
    return {};
}

} // namespace

SqliteLockHolder sqliteLockHolder(const QString& databaseFile) {
    QStringList keys;
    for (const QString& file : {databaseFile, databaseFile + QStringLiteral("-shm")})
        if (const QString key = lockKey(file); !key.isEmpty()) keys.append(key);
    QFile locks(QStringLiteral("/proc/locks"));
    if (keys.isEmpty() || !locks.open(QIODevice::ReadOnly)) return {};
    const QString self = QString::number(::getpid());
    SqliteLockHolder found;
    // "1: POSIX  ADVISORY  WRITE 1183 fe:00:10985511 120 120"
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QStringList f = QString::fromLatin1(line).simplified().split(u' ');
        // A process still waiting for a lock has "->" as its second field, so it is skipped too.
        if (f.size() < 6 || f[1] != QLatin1String("POSIX") || f[3] != QLatin1String("WRITE"))
            continue;
        if (!keys.contains(f[5])) continue;
        if (f[4] == self) {
            // Only noted: a later line naming another program takes precedence.
            found.kind = SqliteLockHolder::Kind::ThisProgram;
            continue;
        }
        const QString program = programOf(f[4]);
        return {SqliteLockHolder::Kind::OtherProgram,
                program.isEmpty() ? QStringLiteral("process %1").arg(f[4])
                                  : QStringLiteral("%1 (process %2)").arg(program, f[4])};
    }
    return found;
}

} // namespace platform::db
