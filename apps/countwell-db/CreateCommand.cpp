/*
 * Makes a new inventory database so that a failure while filling it leaves an existing one in
 * place. For SQLite the new database grows in a separate file that takes the old one's name at the
 * end; for PostgreSQL the drop and the refill share one transaction. Both ways refuse an existing
 * database unless force is set, fill the new one through the same function, and report their steps
 * with the time passed.
 */
#include "apps/countwell-db/CreateCommand.h"

#include "apps/hostobject/ExitCodes.h"

#include "platform/db/Connection.h"
#include "platform/value/Error.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace countwell::dbtool {

using platform::db::Connection;
using platform::db::ConnectionInfo;

namespace {

// The files SQLite keeps beside a database while it is in use.
const char* const SideFiles[] = {"-wal", "-shm", "-journal"};

// The side files must go with the database: SQLite finds them by name and could take a leftover
// log for part of a new file of that name. A file that does not exist is simply passed over.
void removeDatabaseFiles(const QString& file) {
    QFile::remove(file);
    for (const char* side : SideFiles)
        QFile::remove(file + QLatin1String(side));
}

// Prints a step with the seconds since the reporter was made, six characters wide with one
// decimal: 12340 ms gives "[  12.3 s] ". Ending with Qt::endl flushes the line, so it shows before
// a long step starts.
class Reporter {
public:
    explicit Reporter(QTextStream& out) : m_out(out) { m_clock.start(); }
    void operator()(const QString& step) {
        m_out << QStringLiteral("[%1 s] ").arg(m_clock.elapsed() / 1000.0, 6, 'f', 1) << step
              << Qt::endl;
    }

private:
    // Borrowed, so the stream has to outlive the reporter.
    QTextStream& m_out;
    QElapsedTimer m_clock;
};

// Neither opens nor commits anything; that is left to the caller, whose PostgreSQL transaction
// spans all of it. The demo way makes the schema as a step of its own, while the generator is
// handed the connection as it is.
void fill(Connection& c, const CreateRequest& r, Reporter& report) {
    if (r.demo) {
        report(QStringLiteral("Creating the tables and procedures"));
        kit::createSchema(c);
        report(QStringLiteral("Loading the demo data"));
        kit::loadDemoData(c);
    } else {
        kit::generate(c, r.generator, [&](const QString& step) { report(step); });
    }
}

// Builds the new file beside the old one and swaps it in at the end.
int createSqlite(const CreateRequest& r, QTextStream& out, QTextStream& err) {
    const QFileInfo target(r.target);
    if (target.exists() && !r.force) {
        err << "countwell-db: " << r.target << " already exists; use --force to replace it."
            << Qt::endl;
        return exitcode::Refused;
    }
    if (!target.absoluteDir().exists()) {
        err << "countwell-db: the folder " << target.absolutePath() << " does not exist."
            << Qt::endl;
        return exitcode::Refused;
    }
    const QString file = target.absoluteFilePath();
    // Lies in the target's folder, so the final rename stays within one file system. The process
    // id keeps runs apart: stock.db in process 4711 grows as stock.db.partial-4711.
    const QString partial =
        file + QStringLiteral(".partial-%1").arg(QCoreApplication::applicationPid());
    // A run that died earlier may have had the same process id.
    removeDatabaseFiles(partial);
    Reporter report(out);
    try {
        ConnectionInfo info = ConnectionInfo::sqlite(partial);
        info.createIfMissing = true;
        auto c = Connection::open(info);
        fill(*c, r, report);
        c.reset(); // closing folds the write-ahead log into the file
    } catch (const platform::Error& e) {
        // Leaving the try block has already destroyed the connection, so the files are closed by
        // now.
        removeDatabaseFiles(partial);
        err << "countwell-db: " << e.description() << Qt::endl;
        return exitcode::forFailure(e);
    }
    // QFile::rename does not overwrite, so the old file has to go first. From here on the partial
    // file is the one complete database, which is why a failed rename keeps it and names its path.
    removeDatabaseFiles(file);
    if (!QFile::rename(partial, file)) {
        err << "countwell-db: could not move the new database to " << file << "; it is at "
            << partial << "." << Qt::endl;
        return exitcode::Failure;
    }
    // Side files that are still there after closing must follow under the new name, or SQLite
    // would not find them.
    for (const char* side : SideFiles)
        if (QFile::exists(partial + QLatin1String(side)))
            QFile::rename(partial + QLatin1String(side), file + QLatin1String(side));
    report(QStringLiteral("Done: %1").arg(file));
    return 0;
}

// One transaction: the old schema goes only if the new one is complete.
int createPostgres(const CreateRequest& r, QTextStream& out, QTextStream& err) {
    Reporter report(out);
    try {
        auto c = Connection::open(r.link.applyTo(ConnectionInfo::postgres(r.target, r.password)));
        // PostgreSQL makes and drops tables within a transaction, so other sessions see the old
        // schema until the commit and then the new one.
        platform::db::Transaction transaction(*c);
        if (kit::schemaExists(*c)) {
            if (!r.force) {
                err << "countwell-db: the database already holds the schema inventory; use --force "
                       "to replace it."
                    << Qt::endl;
                return exitcode::Refused;
            }
            report(QStringLiteral("Dropping the schema inventory"));
            kit::dropSchema(*c);
        }
        fill(*c, r, report);
        report(QStringLiteral("Committing"));
        transaction.commit();
        report(QStringLiteral("Done: schema inventory on %1").arg(c->info().target));
        // A new schema holds no grants, so the workstations' roles lost theirs.
        out << "Workstation roles have no rights on it until you run, for each:\n"
               "  countwell-db grant --postgres CONNINFO --role NAME"
            << Qt::endl;
    } catch (const platform::Error& e) {
        err << "countwell-db: " << e.description() << Qt::endl;
        return exitcode::forFailure(e);
    }
    return exitcode::Done;
}

} // namespace

int create(const CreateRequest& request, QTextStream& out, QTextStream& err) {
    return request.engine == platform::db::Engine::PostgreSQL ? createPostgres(request, out, err)
                                                              : createSqlite(request, out, err);
}

} // namespace countwell::dbtool
