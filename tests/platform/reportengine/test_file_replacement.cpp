// Exports replace their file whole or not at all: every step of the write can fail (a
// seam injects the failure anywhere; a small tmpfs fills up for real where it can be
// mounted), and then the older file stays byte for byte and nothing is left beside it.

#include "ReportTestSupport.h"

#include "platform/reportengine/FileReplacement.h"
#include "platform/reportengine/RenderJob.h"
#include "platform/reportengine/ReportErrors.h"
#include "tests/support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

using namespace platform;
using namespace platform::report;
using countwell::testing::SmallDisk;
using Step = FileFault::Step;

namespace {

// Checks that replacing an export file gives either the new file or the old one untouched, first
// for replaceFile alone and then for exports in each format. The pattern is the same throughout:
// put an old file in place, arm a ScopedFileFault or fill a small disk, attempt the write through
// failureOf, then compare the old bytes and list the folder. The fault has to be armed after the
// old file and any comparison export are written, or it would hit those writes instead. Reports
// supplies the rendered reports that the export tests share.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Hidden files are listed too, since a leftover temporary file may well have a name that starts
// with a dot. The names are sorted, so they can be compared as a list.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The failure the call raises, or an empty text when it raised none.
template <class F> QString failureOf(F&& call) {
    try {
        call();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), errors::FileAccess) << e.description().toStdString();
        return e.description();
    }
    return QString();
}

// Fills the bytes so that misplaced pieces show. The step of 7 runs through all 26 letters before
// repeating (a, h, o, ...), and i / 4096 shifts each block by one more: byte 4096 is 'v' where the
// plain step would give 'u'.
QByteArray pattern(qsizetype size) {
    QByteArray b(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        b[i] = char('a' + (i * 7 + i / 4096) % 26);
    return b;
}

} // namespace

TEST(FileReplacement, AFailureAtAnyStepLeavesTheOldFileAndNothingBesideIt) {
    const QByteArray old = "the export of last week\n";
    // The large content takes eleven writes, ten full chunks and one of 123 bytes, so the eleventh
    // write in the table is the last one.
    const QByteArray small = pattern(100), large = pattern(10 * WriteChunk + 123);
    const struct {
        const char* name;
        Step step;
        int nth;
        int error;
        // Refers to the two arrays above instead of copying them, so they have to be declared
        // before the table and outlive it.
        const QByteArray& bytes;
        QString cause;
    } cases[] = {
        {"creating the temporary file", Step::Open, 1, EACCES, small, "permission denied"},
        {"the first write", Step::Write, 1, ENOSPC, small, "the disk is full"},
        {"the last write of many", Step::Write, 11, ENOSPC, large, "the disk is full"},
        {"a write in the middle", Step::Write, 4, EIO, large,
         "the disk reported an input/output error"},
        {"the flush to the disk", Step::Sync, 1, ENOSPC, large, "the disk is full"},
        {"the close", Step::Close, 1, EDQUOT, small, "the disk quota is used up"},
        {"the replacement", Step::Rename, 1, EROFS, small, "the disk is read-only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString target = cwtest::writeFile(dir, QStringLiteral("report.xls"), old);
        // Lives for one pass of the loop only, so the fault is gone before the next case writes
        // its old file.
        ScopedFileFault fault({c.step, c.nth, c.error});
        const QString failure = failureOf([&] { replaceFile(target, c.bytes); });
        // Passing both texts to one arg call fills them in together, so a percent sign in the path
        // is not taken for a place marker.
        EXPECT_EQ(
            failure,
            QStringLiteral("The export file '%1' cannot be written: %2.").arg(target, c.cause));
        EXPECT_EQ(readAll(target), old);
        EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("report.xls")});
    }
    // Past the faults, the same folder takes the file.
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("new.xls"));
    replaceFile(target, large);
    EXPECT_EQ(readAll(target), large);
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("new.xls")});
}

TEST(FileReplacement, KeepsTheTargetsPermissionsAndLinks) {
    QTemporaryDir dir;
    const QString kept = cwtest::writeFile(dir, QStringLiteral("kept.rtf"), "old");
    ASSERT_EQ(::chmod(QFile::encodeName(kept).constData(), 0640), 0);
    replaceFile(kept, "new");
    EXPECT_EQ(readAll(kept), "new");
    // Qt keeps the permissions in four hex digits for owner, user, group and others, which the
    // mask selects. Mode 0640 gives 0x6640: the User flags speak for whoever runs the test, who
    // owns the file here and so has the owner's rights.
    EXPECT_EQ(QFileInfo(kept).permissions() & 0x7777,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                  QFileDevice::WriteUser | QFileDevice::ReadGroup);

    // Through a link, the file it points at changes and the link stays a link.
    const QString real = cwtest::writeFile(dir, QStringLiteral("real.pdf"), "old");
    const QString link = dir.filePath(QStringLiteral("link.pdf"));
    ASSERT_TRUE(QFile::link(real, link));
    // Renaming a new file onto the link itself would turn the link into a plain file and leave
    // real.pdf with its old content, so the link has to be followed first.
    replaceFile(link, "through the link");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readAll(real), "through the link");

    // Both refusals also pass through failureOf, which checks that they carry the FileAccess
    // number.
    EXPECT_TRUE(failureOf([&] { replaceFile(dir.path(), "x"); }).endsWith("it is a folder."));
    EXPECT_TRUE(failureOf([&] {
                    replaceFile(dir.filePath("none/x.xls"), "x");
                }).endsWith("the folder does not exist."));
}

namespace {

struct Format {
    const char* name;
    int type;
    const char* file;
};
const Format Formats[] = {
    {"xls", ReportExportOptions::Excel97, "report.xls"},
    {"rtf", ReportExportOptions::RichText, "report.rtf"},
    {"pdf", ReportExportOptions::Pdf, "report.pdf"},
};

// A report of a few rows (each export a few kilobytes) and one of thousands.
struct Sized {
    const char* name;
    int rows;
};
const Sized Sizes[] = {{"small", 4}, {"large", 3000}};

// Holds one report for each entry of Sizes, under the same index, and renders both to the end
// before a test arms a fault. The folder is declared first and so outlives the reports that use
// its databases.
class Reports {
public:
    Reports() {
        for (int s = 0; s < 2; ++s) {
            const QString file = m_dir.filePath(QStringLiteral("c%1.db").arg(s));
            cwtest::makeCountDatabase(file, Sizes[s].rows, 50);
            m_reports[s] = cwtest::openCounts(file);
            m_reports[s]->render()->runToEnd();
        }
    }
    Report& report(int size) { return *m_reports[size]; }
    // The export as it is written where nothing fails.
    QByteArray exported(int size, const Format& f) {
        const QString path = m_dir.filePath(QStringLiteral("good-%1-").arg(size) + f.file);
        exportTo(size, f, path);
        return readAll(path);
    }
    // Sets all options on each call, because the same report is exported in turn to different
    // formats and paths.
    void exportTo(int size, const Format& f, const QString& path) {
        ReportExportOptions& o = report(size).ExportOptions();
        o.setDestinationType(ReportExportOptions::DiskFile);
        o.setFormatType(f.type);
        o.setDiskFileName(path);
        report(size).Export(false);
    }

private:
    QTemporaryDir m_dir;
    std::shared_ptr<Report> m_reports[2];
};

} // namespace

TEST(ExportFailures, AFailedWriteInAnyFormatKeepsTheOlderExport) {
    Reports reports;
    const QByteArray old = pattern(5000);
    for (int s = 0; s < 2; ++s) {
        for (const Format& f : Formats) {
            const qsizetype size = reports.exported(s, f).size();
            // Rounds up to whole chunks: 2 * WriteChunk bytes need 2 writes, one byte more needs
            // 3. This number is right only as long as the file is written in pieces of WriteChunk.
            const int writes = int((size + WriteChunk - 1) / WriteChunk);
            // Fails the first write, when nothing is on the disk yet, and the last, when all but
            // the final piece is. An export that fits in one chunk runs the same case twice.
            for (int nth : {1, writes}) {
                SCOPED_TRACE(std::string(Sizes[s].name) + " " + f.name + ", write " +
                             std::to_string(nth) + " of " + std::to_string(writes));
                QTemporaryDir dir;
                const QString target = cwtest::writeFile(dir, QString::fromLatin1(f.file), old);
                ScopedFileFault fault({Step::Write, nth, ENOSPC});
                const QString failure = failureOf([&] { reports.exportTo(s, f, target); });
                EXPECT_TRUE(failure.endsWith("cannot be written: the disk is full."))
                    << failure.toStdString();
                EXPECT_EQ(readAll(target), old);
                EXPECT_EQ(entries(dir.path()), QStringList{QString::fromLatin1(f.file)});
            }
        }
    }
}

TEST(ExportFailures, AFullDiskFailsEveryFormatAndKeepsTheOlderExport) {
    Reports reports;
    for (int s = 0; s < 2; ++s) {
        for (const Format& f : Formats) {
            SCOPED_TRACE(std::string(Sizes[s].name) + " " + f.name);
            const QByteArray good = reports.exported(s, f);
            const QByteArray old = pattern(9000);
            // Has room for the old file and a complete new one side by side, as the last export
            // below needs both until the old one is replaced.
            SmallDisk disk(good.size() + old.size() + 64 * 1024);
            if (!disk.mounted()) GTEST_SKIP() << disk.why().toStdString();
            const QString target = disk.filePath(QString::fromLatin1(f.file));
            QFile out(target);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            ASSERT_EQ(out.write(old), old.size());
            out.close();
            // A few kilobytes left, less than the export needs.
            const qint64 free = disk.fill(std::min<qint64>(8192, good.size() / 2));
            ASSERT_GE(free, 0);
            ASSERT_LT(free, good.size());

            const QString failure = failureOf([&] { reports.exportTo(s, f, target); });
            EXPECT_EQ(failure, QStringLiteral("The export file '%1' cannot be written: the disk "
                                              "is full.")
                                   .arg(target));
            EXPECT_EQ(readAll(target), old);
            EXPECT_EQ(entries(disk.path()),
                      (QStringList{QStringLiteral("filler"), QString::fromLatin1(f.file)}));

            // With room again, the same export replaces the older file whole.
            QFile::remove(disk.filePath(QStringLiteral("filler")));
            reports.exportTo(s, f, target);
            EXPECT_EQ(readAll(target).size(), good.size());
        }
    }
}
