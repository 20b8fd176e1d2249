// An SQLite file as sites meet it: held by another program, on a full disk, read-only.
// Each on a real file: a second process in a write transaction, a small tmpfs filled up,
// a read-only mount and immutable files (chattr), which stop root as well.
#include "platform/db/Connection.h"
#include "platform/value/Error.h"
#include "tests/support/SmallDisk.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>

namespace platform::db::test {
namespace {

using countwell::testing::SmallDisk;

// With create left false, the returned connection is to a file that some earlier step made; only
// makeTable passes true.
std::unique_ptr<Connection> openFile(const QString& file, bool create = false) {
    ConnectionInfo info = ConnectionInfo::sqlite(file);
    info.createIfMissing = create;
    return Connection::open(info);
}

// The connection is a local, so it is closed on return, before a test fills the disk, sets an
// attribute or copies the file. The two rows it leaves are the baseline for the counts below: 2
// means nothing was added, 3 means exactly one change went in.
void makeTable(const QString& file) {
    auto c = openFile(file, true);
    c->executeScript("CREATE TABLE t (x); INSERT INTO t VALUES (1), (2);");
}

int rows(Connection& c) {
    return c.query("SELECT count(*) FROM t").field(0).toInt32();
}

// The error a change in a transaction meets, or none.
std::optional<Error> failedChange(Connection& c, const QString& statement) {
    // The transaction lives inside the try, so an error from taking the lock, from the statement
    // or from the commit ends up in the same handler, and the transaction is already destroyed
    // when the handler runs. Exceptions of other types pass through to the test.
    try {
        Transaction t(c, /*writeLock=*/true);
        c.execute(statement);
        t.commit();
    } catch (const Error& e) {
        return e;
    }
    return std::nullopt;
}

// Holds the file's write lock from a program of its own until it is destroyed.
class ShellHolding {
public:
    // Returns with holding() false when the shell cannot be started or the lock is not seen in
    // time; the caller must check it.
    explicit ShellHolding(const QString& file) {
        m_shell.start(QStringLiteral("sqlite3"), {file});
        if (!m_shell.waitForStarted()) return;
        // No COMMIT is ever sent, so the inserted row stays pending and is lost when the shell
        // ends.
        m_shell.write("BEGIN IMMEDIATE;\nINSERT INTO t VALUES (3);\n");
        m_shell.waitForBytesWritten();
        auto probe = openFile(file);
        // Without a wait, a held lock makes begin fail at once, and that failure is the signal the
        // loop looks for.
        probe->execute("PRAGMA busy_timeout = 0");
        // Writing to the pipe does not tell when the shell has run the statements, so the lock
        // itself is polled: 200 tries with 20 ms between them, about 4 seconds.
        for (int i = 0; i < 200 && !m_holding; ++i) {
            try {
                // Success means the shell does not have the lock yet. The rollback gives it
                // straight back, or the probe would itself keep the shell out.
                probe->begin(true);
                probe->rollback();
                QThread::msleep(20);
            } catch (const Error&) {
                m_holding = true;
            }
        }
    }
    ~ShellHolding() {
        // End of input makes the shell exit with its transaction open, which undoes the insert.
        m_shell.closeWriteChannel();
        if (!m_shell.waitForFinished(3000)) m_shell.kill();
        // Collects the process after a kill. When it has already finished this returns at once.
        m_shell.waitForFinished();
    }
    bool holding() const { return m_holding; }
    // QProcess gives 0 once the process has ended, so this is to be asked while the shell still
    // runs.
    qint64 pid() const { return m_shell.processId(); }

private:
    QProcess m_shell;
    bool m_holding = false;
};

TEST(SqliteHeldFile, NamesWhoHoldsTheFileAndSavesNothing) {
    QTemporaryDir dir;
    const QString file = dir.filePath("held.sqlite");
    makeTable(file);
    const struct {
        const char* holder;
        // The shared_ptr<void> hides two unrelated holder types but keeps the deleter of the real
        // one, so dropping it ends the shell or closes the connection, and with that releases the
        // lock.
        std::function<std::shared_ptr<void>()> hold; // null: the hold could not be made
        std::function<QString(const std::shared_ptr<void>&)> words;
    } cases[] = {
        {"a sqlite3 shell in a write transaction",
         [&]() -> std::shared_ptr<void> {
             auto shell = std::make_shared<ShellHolding>(file);
             return shell->holding() ? shell : nullptr;
         },
         [](const std::shared_ptr<void>& h) {
             // The cast is valid because this case's own hold function put a ShellHolding behind
             // the pointer.
             return QStringLiteral("is held by another program, sqlite3 (process %1)")
                 .arg(static_cast<ShellHolding*>(h.get())->pid());
         }},
        {"another connection of this program",
         [&]() -> std::shared_ptr<void> {
             std::shared_ptr<Connection> other = openFile(file);
             // Left uncommitted on purpose: the row must vanish when the connection is dropped.
             other->begin(true);
             other->execute("INSERT INTO t VALUES (3)");
             return other;
         },
         [](const std::shared_ptr<void>&) {
             return QStringLiteral("is held by another connection of this program");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.holder);
        auto ours = openFile(file);
        // Keeps the wait short, and is the same figure the message is expected to quote.
        ours->execute("PRAGMA busy_timeout = 300");
        {
            // Scoped to this block, so the lock is released at its closing brace, before the
            // second attempt. The process number is also read while the holder lives.
            const std::shared_ptr<void> hold = c.hold();
            ASSERT_TRUE(hold) << "the lock could not be taken";
            // Reading goes on beside the writer.
            EXPECT_EQ(rows(*ours), 2);
            const std::optional<Error> e = failedChange(*ours, "INSERT INTO t VALUES (4)");
            ASSERT_TRUE(e);
            EXPECT_EQ(e->number(), Error::LockTimeout);
            const QString text = e->description();
            EXPECT_TRUE(text.contains(QStringLiteral("The database file '%1'").arg(file)))
                << text.toStdString();
            EXPECT_TRUE(text.contains(c.words(hold))) << text.toStdString();
            EXPECT_TRUE(text.contains("stayed locked for more than 300 ms. Nothing was saved."))
                << text.toStdString();
            EXPECT_FALSE(text.contains("workstation")) << text.toStdString();
        }
        // Let go (the holder's change undone): ours goes through.
        EXPECT_FALSE(failedChange(*ours, "INSERT INTO t VALUES (4)"));
        // Two original rows and our 4. A holder's row that had survived would make it 4 rows.
        EXPECT_EQ(rows(*ours), 3);
        // Both cases share one file, so the table goes back to two rows for the next one.
        ours->execute("DELETE FROM t WHERE x = 4");
    }
}

TEST(SqliteFullDisk, SaysTheDiskIsFullAndSavesNothing) {
    const struct {
        const char* name;
        // The change inserts a 300000-byte blob, which can fit neither in 12 KiB nor in nothing.
        qint64 leftFree;
        bool openBeforeFilling; // the engine's wal index already made
    } cases[] = {
        {"a few pages left", 12 * 1024, true},
        {"nothing left, the file open before", 0, true},
        {"nothing left when the file is opened", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new disk for each case, so neither the filler nor the table carries over.
        SmallDisk disk(1024 * 1024);
        if (!disk.mounted()) {
            // The skip returns from the whole test, so the remaining cases are not run either.
            GTEST_SKIP() << disk.why().toStdString();
        }
        const QString file = disk.filePath("stock.sqlite");
        makeTable(file);
        std::unique_ptr<Connection> conn;
        if (c.openBeforeFilling) conn = openFile(file);
        disk.fill(c.leftFree);
        try {
            // In the last case the open itself may fail for want of room and goes to the outer
            // handler. If it succeeds, the change must fail instead.
            if (!conn) conn = openFile(file);
            const std::optional<Error> e =
                failedChange(*conn, "INSERT INTO t SELECT randomblob(300000)");
            ASSERT_TRUE(e);
            EXPECT_EQ(e->number(), Error::DatabaseError);
            EXPECT_EQ(e->description(), QStringLiteral("The disk holding the database file '%1' is "
                                                       "full. Nothing was saved. Make room on "
                                                       "it, then try again.")
                                            .arg(file));
        } catch (const Error& e) {
            // Reached only by an error from opening, since failedChange returns its errors.
            // Nothing was being changed, so this message lacks "Nothing was saved".
            EXPECT_FALSE(c.openBeforeFilling) << e.description().toStdString();
            EXPECT_EQ(e.description(), QStringLiteral("The disk holding the database file '%1' is "
                                                      "full. Make room on it, then try again.")
                                           .arg(file));
        }
        conn.reset();
        // Gives the room back so that the file can be opened again and its two rows counted.
        QFile::remove(disk.filePath("filler"));
        EXPECT_EQ(rows(*openFile(file)), 2);
    }
}

// Sets or clears the immutable attribute, which stops root too.
bool setImmutable(const QString& path, bool on) {
    // A chattr that is missing or crashes gives a negative result, so it counts as a failure just
    // like a refusal.
    return QProcess::execute(QStringLiteral("chattr"),
                             {on ? QStringLiteral("+i") : QStringLiteral("-i"), path}) == 0;
}

TEST(SqliteReadOnlyFile, OpensForReadingAndRefusesChangesNamingTheFile) {
    const struct {
        const char* name;
        bool onReadOnlyMount; // else in a folder of a writable disk
        bool immutableFolder; // so no journal or wal index can be made beside the file
        bool immutableFile;
    } cases[] = {
        {"on a read-only mount", true, false, false},
        {"in a folder nothing may be added to", false, true, false},
        {"a file that may not be written", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SmallDisk disk(4 * 1024 * 1024);
        if (!disk.mounted()) {
            GTEST_SKIP() << disk.why().toStdString();
        }
        QTemporaryDir plain;
        const QString folder = c.onReadOnlyMount ? disk.path() : plain.filePath("site");
        QDir().mkpath(folder);
        const QString file = folder + QStringLiteral("/stock.sqlite");
        // Has to come before the mount or the attributes are made read-only, as it creates the
        // file and writes to it.
        makeTable(file);
        if (c.onReadOnlyMount) {
            ASSERT_TRUE(disk.setReadOnly(true));
        }
        // An attribute is set only where the case asks for it, so the read-only mount case never
        // runs chattr here.
        if ((c.immutableFolder && !setImmutable(folder, true)) ||
            (c.immutableFile && !setImmutable(file, true))) {
            GTEST_SKIP() << "the immutable attribute cannot be set here";
        }
        {
            // The block closes this connection before the restrictions are lifted, so the later
            // open starts afresh.
            auto conn = openFile(file);
            EXPECT_TRUE(conn->isReadOnly());
            EXPECT_EQ(rows(*conn), 2);
            const std::optional<Error> e = failedChange(*conn, "INSERT INTO t VALUES (3)");
            ASSERT_TRUE(e);
            EXPECT_EQ(e->number(), Error::DatabaseError);
            EXPECT_EQ(e->description(),
                      QStringLiteral("The database file '%1' is read-only: the file or its folder "
                                     "may not be written. Nothing was saved. Work on a copy that "
                                     "may be written, or have the file made writable.")
                          .arg(file));
            // The refused change leaves the connection usable for reading.
            EXPECT_EQ(rows(*conn), 2);
        }
        // Also needed for cleaning up: the temporary folder cannot be deleted while something in
        // it is immutable.
        if (c.immutableFile) setImmutable(file, false);
        if (c.immutableFolder) setImmutable(folder, false);
        if (c.onReadOnlyMount) disk.setReadOnly(false);
        // The same file now takes a change, so being read-only came from where it lay and not from
        // anything stored in it.
        auto writable = openFile(file);
        EXPECT_FALSE(writable->isReadOnly());
        EXPECT_FALSE(failedChange(*writable, "INSERT INTO t VALUES (3)"));
    }
}

// Changes left in a -wal file are read only through a wal index made beside the file: in a
// folder nothing may be added to, the file is refused rather than read without them.
TEST(SqliteReadOnlyFile, ChangesLeftInItsWalFileAreNotReadPastButRefused) {
    QTemporaryDir dir;
    const QString writerFile = dir.filePath("live.sqlite");
    makeTable(writerFile);
    // A folder of its own, so that the attribute stops new files beside the copy only.
    const QString folder = dir.filePath("copy");
    QDir().mkpath(folder);
    const QString file = folder + QStringLiteral("/stock.sqlite");
    {
        auto writer = openFile(writerFile);
        // Turns off automatic checkpoints, which could move the new row from the -wal file into
        // the main file.
        writer->execute("PRAGMA wal_autocheckpoint = 0");
        writer->execute("INSERT INTO t VALUES (3)");
        // Copied while the writer has it open: the third row is in the -wal file only.
        ASSERT_TRUE(QFile::copy(writerFile, file));
        // SQLite finds the -wal file by the database's name, so the copy is renamed to match. No
        // wal index is copied, so one would have to be made.
        ASSERT_TRUE(QFile::copy(writerFile + "-wal", file + "-wal"));
    }
    if (!setImmutable(folder, true)) {
        GTEST_SKIP() << "the immutable attribute cannot be set here";
    }
    // Stays empty if the file opens after all, and the comparison below then fails.
    QString refused;
    try {
        openFile(file);
    } catch (const Error& e) {
        refused = e.description();
    }
    // Cleared before the checks, so the folder can be deleted and the last open can make its wal
    // index.
    setImmutable(folder, false);
    EXPECT_EQ(refused,
              QStringLiteral("The database file '%1' cannot be read here: changes are left in "
                             "'%1-wal', and reading them needs a file made beside them, "
                             "in a folder that may not be written. Open it once where its "
                             "folder may be written, then try again.")
                  .arg(file));
    // Two rows from the main file and one from the -wal file: the refusal lost nothing.
    EXPECT_EQ(rows(*openFile(file)), 3);
}

} // namespace
} // namespace platform::db::test
