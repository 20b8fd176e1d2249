#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

namespace platform::report {

// Replaces the file at `path` with `bytes`, whole or not at all. The bytes go to a
// temporary file in the same folder; every write, the flush to the disk (fsync) and
// the close are checked, and only then does the temporary file take the target's
// place (a rename, which readers never see half done). On any failure the target is
// left exactly as it was, the temporary file is removed, and platform::Error
// (errors::FileAccess) says "The export file '<path>' cannot be written: <cause>."
// with the cause in words ("the disk is full", "permission denied"). An existing
// target keeps its permissions; a symbolic link keeps pointing where it did.
void replaceFile(const QString& path, const QByteArray& bytes);

// The same for a file written piece by piece, too large to hold whole: write() what comes,
// then commit(). Each step throws the error above; a replacement destroyed uncommitted
// leaves the target as it was and removes its temporary file.
class FileReplacement {
public:
    explicit FileReplacement(const QString& path);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    void write(const QByteArray& bytes);
    void commit();
    [[noreturn]] void fail(const QString& why) const; // throws the error for this target

private:
    struct State;
    std::unique_ptr<State> d;
};

// The cause of a failed file operation (an errno value) as the messages above say it.
QString fileErrorText(int error);

// Failures injected into replaceFile, so that its failure paths can be tried on any
// machine: while one of these lives, the `nth` time (1-based, counted from its start)
// the step runs, it fails as if the system had answered `error`. Writes go out in
// pieces of WriteChunk bytes, so a large file makes many writes.
struct FileFault {
    enum class Step { Open, Write, Sync, Close, Rename };
    Step step = Step::Write;
    int nth = 1;
    int error = 0;
};
inline constexpr qsizetype WriteChunk = 64 * 1024;

class ScopedFileFault {
public:
    explicit ScopedFileFault(FileFault fault);
    ~ScopedFileFault();
    ScopedFileFault(const ScopedFileFault&) = delete;
    ScopedFileFault& operator=(const ScopedFileFault&) = delete;
};

} // namespace platform::report
