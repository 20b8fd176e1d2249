/*
 * Mounts a tmpfs of a set size over a temporary folder, so that writes there run out of space
 * without filling the real disk. The constructor records success in m_mounted, or the reason for
 * failure in m_why. Check mounted() before fill(): without the mount the folder belongs to the
 * ordinary file system.
 */
#include "tests/support/SmallDisk.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace countwell::testing {

SmallDisk::SmallDisk(qint64 bytes) {
    if (!m_dir.isValid()) {
        m_why = QStringLiteral("no temporary folder to mount on");
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
    if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0,
                options.constData()) != 0) {
        m_why = QStringLiteral("a small tmpfs cannot be mounted here (%1); run as root to try "
                               "a full disk")
                    .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_mounted = true;
}

SmallDisk::~SmallDisk() {
    // Unmounted before m_dir removes the folder; MNT_DETACH works even while files on it are open.
    if (m_mounted) ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

qint64 SmallDisk::available() const {
    struct statvfs s {};
    if (::statvfs(QFile::encodeName(m_dir.path()).constData(), &s) != 0) return -1;
    return qint64(s.f_bavail) * qint64(s.f_frsize);
}

bool SmallDisk::setReadOnly(bool readOnly) {
    // MS_REMOUNT changes the flags of the existing mount and keeps its files.
    const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
    return m_mounted && ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs",
                                flags, nullptr) == 0;
}

qint64 SmallDisk::fill(qint64 free) {
    const QByteArray name = QFile::encodeName(m_dir.filePath(QStringLiteral("filler")));
    // O_APPEND makes a second call grow the same filler, so its size covers both.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0) return available();
    static const QByteArray block(4096, 'f');
    while (::write(fd, block.constData(), size_t(block.size())) > 0)
        continue;
    // Give back whole pages from the end until `free` bytes are left.
    const off_t size = ::lseek(fd, 0, SEEK_END);
    // Rounded down to whole 4096-byte blocks: free = 10000 releases 8192. The minimum keeps the
    // new length from going below zero.
    const off_t release = std::min<off_t>(size, free / 4096 * 4096);
    const int truncated = ::ftruncate(fd, size - release);
    ::close(fd);
    if (truncated != 0) return -1;
    return available();
}

} // namespace countwell::testing
