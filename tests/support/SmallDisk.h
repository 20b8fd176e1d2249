#pragma once

#include <QString>
#include <QTemporaryDir>

namespace countwell::testing {

// A small file system of its own (tmpfs) that a test can fill, to see how writes fail
// on a full disk. Mounting needs root (as in CI); where it is refused, mounted() is
// false and why() says so, for GTEST_SKIP.
class SmallDisk {
public:
    explicit SmallDisk(qint64 bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    QString why() const { return m_why; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

    // Fills the disk with a file of its own until about `free` bytes are left (whole
    // pages; 0 leaves none). Returns the bytes left.
    qint64 fill(qint64 free);
    qint64 available() const;
    // Mounts it again read-only (or writable once more): nothing on it may be changed,
    // not even by root. False when the system refuses.
    bool setReadOnly(bool readOnly);

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_why;
};

} // namespace countwell::testing
