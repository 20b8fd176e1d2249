/*
 * Writes a file so that its path shows either the old content or the complete new one. The
 * constructor checks the target and creates a temporary file beside it, write() appends to that
 * file, and commit() forces it to disk and renames it over the target. Until the rename the target
 * is untouched, and destroying the object without a commit removes the temporary file. System
 * errors travel as errno values up to FileReplacement, which turns them into one exception naming
 * the caller's path. A per-thread fault slot lets tests make a chosen step fail.
 */
#include "platform/reportengine/FileReplacement.h"

#include "platform/reportengine/ReportErrors.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::report {

namespace {

struct ActiveFault {
    FileFault fault;
    int seen = 0;
};
std::optional<ActiveFault>& activeFault() {
    thread_local std::optional<ActiveFault> f;
    return f;
}

// The error the test seam injects for this run of `step`, or 0.
int injected(FileFault::Step step) {
    // Only runs of the chosen step are counted, and only the nth fails: with nth 2 the first run
    // passes, the second returns the error and later ones pass again.
    std::optional<ActiveFault>& f = activeFault();
    if (!f || f->fault.step != step) return 0;
    return ++f->seen == f->fault.nth ? f->fault.error : 0;
}

Error cannotWrite(const QString& path, const QString& why) {
    return reportError(
        errors::FileAccess,
        QStringLiteral("The export file '%1' cannot be written: %2.").arg(path, why));
}

// The temporary file beside the target; it removes itself unless it was renamed.
class TemporaryFile {
public:
    // It has to lie in the target's folder, because rename() cannot move a file between file
    // systems.
    explicit TemporaryFile(const QFileInfo& target) : m_folder(target.absolutePath()) {
        const QString base = m_folder + QStringLiteral("/.") + target.fileName();
        for (int attempt = 0; attempt < 100; ++attempt) {
            m_name = QFile::encodeName(
                base + QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16,
                                                     QChar(u'0')));
            if (const int e = injected(FileFault::Step::Open)) {
                m_error = e;
                return;
            }
            // O_EXCL refuses a name already taken, so no other file is overwritten; that case
            // alone is retried with a new random name. The umask narrows 0666 for a new file.
            m_fd = ::open(m_name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_fd >= 0 || errno != EEXIST) break;
        }
        if (m_fd < 0)
            m_error = errno;
        else
            m_created = true;
    }
    ~TemporaryFile() {
        if (m_fd >= 0) ::close(m_fd);
        // m_created guards the unlink, so a failed open does not remove a file that belongs to
        // someone else.
        if (m_created && !m_renamed) ::unlink(m_name.constData());
    }
    int openError() const { return m_fd < 0 ? m_error : 0; }

    int write(const QByteArray& bytes) {
        qsizetype at = 0;
        // One call may take fewer bytes than asked for, so the loop goes on from what was really
        // written. An interrupted call is repeated.
        while (at < bytes.size()) {
            const size_t n = size_t(std::min(WriteChunk, bytes.size() - at));
            if (const int e = injected(FileFault::Step::Write)) return e;
            const ssize_t done = ::write(m_fd, bytes.constData() + at, n);
            if (done < 0) {
                if (errno == EINTR) continue;
                return errno;
            }
            // A result of zero without an error would loop forever, so it is reported as a full
            // disk.
            if (done == 0) return ENOSPC;
            at += done;
        }
        return 0;
    }
    // The mask drops the file type bits of st_mode and keeps the permissions: 0100640 becomes
    // 0640.
    int keepMode(mode_t mode) { return ::fchmod(m_fd, mode & 07777) == 0 ? 0 : errno; }
    int sync() {
        if (const int e = injected(FileFault::Step::Sync)) return e;
        return ::fsync(m_fd) == 0 ? 0 : errno;
    }
    int close() {
        // An injected fault still closes the descriptor, so a test leaks none.
        const int e = injected(FileFault::Step::Close);
        const int r = ::close(m_fd);
        // Cleared whatever the result, or the destructor would close the number again, possibly
        // after another file had received it.
        m_fd = -1;
        if (e) return e;
        // On Linux the descriptor is released even when close() is interrupted, so that counts as
        // success.
        return r == 0 || errno == EINTR ? 0 : errno;
    }
    int renameTo(const QByteArray& target) {
        if (const int e = injected(FileFault::Step::Rename)) return e;
        if (::rename(m_name.constData(), target.constData()) != 0) return errno;
        // From here on the destructor must leave the name alone.
        m_renamed = true;
        // The folder's entry for the new file reaches the disk too; the file is in place
        // already, so a failure here changes nothing the user could act on.
        const int dir = ::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
        return 0;
    }

private:
    QString m_folder;
    QByteArray m_name;
    int m_fd = -1;
    int m_error = 0;
    bool m_created = false;
    bool m_renamed = false;
};

} // namespace

// The texts start in lower case and have no full stop because they are set into the middle of a
// longer sentence.
QString fileErrorText(int error) {
    switch (error) {
    case ENOSPC:
        return QStringLiteral("the disk is full");
    case EDQUOT:
        return QStringLiteral("the disk quota is used up");
    case EACCES:
    case EPERM:
        return QStringLiteral("permission denied");
    case EROFS:
        return QStringLiteral("the disk is read-only");
    case ENOENT:
        return QStringLiteral("the folder does not exist");
    case ENOTDIR:
        return QStringLiteral("a part of the path is not a folder");
    case EISDIR:
        return QStringLiteral("it is a folder");
    case EIO:
        return QStringLiteral("the disk reported an input/output error");
    case ENAMETOOLONG:
        return QStringLiteral("the name is too long");
    case EFBIG:
        return QStringLiteral("the file is too large for the disk");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("too many files are open");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("the file is in use");
    default: {
        QString text = QString::fromLocal8Bit(std::strerror(error));
        if (!text.isEmpty()) text[0] = text.at(0).toLower();
        return text;
    }
    }
}

// path is what the caller gave and serves for messages; targetName is the file really replaced,
// after links are followed. existing is meaningful only when exists is true, and temp stays empty
// until the target has passed its checks.
struct FileReplacement::State {
    QString path;
    QByteArray targetName;
    bool exists = false;
    struct stat existing {};
    std::optional<TemporaryFile> temp;
};

FileReplacement::FileReplacement(const QString& path) : d(std::make_unique<State>()) {
    d->path = path;
    QFileInfo target(path);
    // Through a link, the file it points at is replaced, and the link stays.
    if (target.isSymLink() && target.exists()) target = QFileInfo(target.canonicalFilePath());
    if (target.isDir()) fail(QStringLiteral("it is a folder"));
    d->targetName = QFile::encodeName(target.absoluteFilePath());
    d->exists = ::stat(d->targetName.constData(), &d->existing) == 0;
    // A file the user may not write stays as it is, even where the folder would let a
    // rename replace it.
    if (d->exists && ::access(d->targetName.constData(), W_OK) != 0) fail(fileErrorText(errno));
    d->temp.emplace(target);
    // A throw here skips the destructor of FileReplacement, but the State already built is still
    // destroyed and cleans up.
    if (const int error = d->temp->openError()) fail(fileErrorText(error));
}

// Defined here because State must be a complete type when the pointer to it is destroyed.
FileReplacement::~FileReplacement() = default;

void FileReplacement::write(const QByteArray& bytes) {
    if (const int error = d->temp->write(bytes)) fail(fileErrorText(error));
}

void FileReplacement::commit() {
    int error = 0;
    // The mode needs the open descriptor, so it comes before the close. A new file keeps the mode
    // it was created with.
    if (d->exists) error = d->temp->keepMode(d->existing.st_mode);
    // Syncing before the rename keeps a crash from leaving the target's name on content that never
    // reached the disk. The first error skips the remaining steps.
    if (!error) error = d->temp->sync();
    if (!error) error = d->temp->close();
    if (!error) error = d->temp->renameTo(d->targetName);
    if (error) fail(fileErrorText(error));
}

void FileReplacement::fail(const QString& why) const {
    throw cannotWrite(d->path, why);
}

void replaceFile(const QString& path, const QByteArray& bytes) {
    FileReplacement file(path);
    file.write(bytes);
    file.commit();
}

// A thread has one slot, so scopes do not nest: an inner one replaces the outer fault, and its end
// clears the slot.
ScopedFileFault::ScopedFileFault(FileFault fault) {
    activeFault() = ActiveFault{fault, 0};
}

ScopedFileFault::~ScopedFileFault() {
    activeFault().reset();
}

} // namespace platform::report
