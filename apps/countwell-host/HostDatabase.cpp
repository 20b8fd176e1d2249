/*
 * Opens the inventory database the options name, making a demo one when that is allowed, and looks
 * up the working user's access code. Control runs through open(), which settles the SQLite path,
 * then either builds a new demo file and returns at once or opens an existing database and checks
 * its tables and schema version. accessCodeOf() needs a connection that open() has returned.
 * Failures caught here are raised again as platform::Error with the source countwell-host and a
 * text that names the database.
 */
#include "apps/countwell-host/HostDatabase.h"

#include "db/Kit.h"
#include "db/SchemaVersion.h"
#include "platform/db/Connection.h"
#include "platform/value/Error.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace HostDatabase {

namespace {

using platform::Error;
using platform::db::Connection;
using platform::db::ConnectionInfo;

// Being [[noreturn]] lets the catch blocks below end in fail() without a return after them. For
// this source main leaves out the error number.
[[noreturn]] void fail(const QString& description) {
    throw Error(Error::DatabaseError, QStringLiteral("countwell-host"), description);
}

// The target as a user would recognise it; a connection string never carries the
// password (the options refuse one that does).
QString nameOf(const HostOptions& options) {
    return options.engine == HostOptions::Engine::PostgreSQL
               ? QStringLiteral("PostgreSQL database \"%1\"").arg(options.postgresConninfo)
               : QStringLiteral("database file %1").arg(options.sqliteFile);
}

std::unique_ptr<Connection> createDemo(const QString& file) {
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        fail(QStringLiteral("Cannot make the folder for the demo database %1").arg(file));
    ConnectionInfo info = ConnectionInfo::sqlite(file);
    info.createIfMissing = true;
    // The connection lives inside the try block, so when making the schema or loading the data
    // fails, it is destroyed before the catch block removes the file.
    try {
        std::unique_ptr<Connection> connection = Connection::open(info);
        countwell::kit::createSchema(*connection);
        countwell::kit::loadDemoData(*connection);
        return connection;
    } catch (const Error& e) {
        // A half-made file would be taken for a database on the next run.
        QFile::remove(file);
        fail(QStringLiteral("Cannot create the demo database %1: %2").arg(file, e.description()));
    }
}

} // namespace

QString defaultSqliteFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Countwell/countwell-demo.sqlite");
}

std::unique_ptr<Connection> open(const HostOptions& given, bool* created) {
    // The default path goes into the copy, so given.sqliteFile stays empty and still tells below
    // that the user named no file.
    HostOptions options = given;
    *created = false;
    if (options.engine == HostOptions::Engine::SQLite && options.sqliteFile.isEmpty())
        options.sqliteFile = defaultSqliteFile();

    std::unique_ptr<Connection> connection;
    if (options.engine == HostOptions::Engine::SQLite && !QFileInfo::exists(options.sqliteFile)) {
        // With --sqlite stok.sqlite and no --demo a missing file is refused; an empty
        // given.sqliteFile or --demo goes on to createDemo().
        if (!given.sqliteFile.isEmpty() && !given.demo)
            fail(QStringLiteral("There is no database file %1. Name an existing one, or make "
                                "the demo database there:\n  countwell-host --sqlite %1 --demo")
                     .arg(options.sqliteFile));
        connection = createDemo(options.sqliteFile);
        *created = true;
        return connection;
    }

    const ConnectionInfo info = options.link.applyTo(
        options.engine == HostOptions::Engine::PostgreSQL
            ? ConnectionInfo::postgres(options.postgresConninfo, qEnvironmentVariable("PGPASSWORD"))
            : ConnectionInfo::sqlite(options.sqliteFile));
    try {
        connection = Connection::open(info);
    } catch (const Error& e) {
        fail(QStringLiteral("Cannot open the %1: %2").arg(nameOf(options), e.description()));
    }
    // Asked before the version check, so that a database without tables gets the hint how to
    // create them instead of a complaint about its schema version.
    bool ready = false;
    try {
        ready = countwell::kit::schemaExists(*connection);
    } catch (const Error& e) {
        fail(QStringLiteral("Cannot read the %1: %2").arg(nameOf(options), e.description()));
    }
    if (!ready)
        fail(QStringLiteral("The %1 holds no inventory tables. Create it with:\n"
                            "  countwell-db create %2 --demo")
                 .arg(nameOf(options),
                      options.engine == HostOptions::Engine::PostgreSQL
                          ? QStringLiteral("--postgres \"%1\"").arg(options.postgresConninfo)
                          : QStringLiteral("--sqlite %1").arg(options.sqliteFile)));
    // Outside the try blocks, so its error reaches the caller with its own text and source.
    countwell::kit::requireCurrentSchema(*connection);
    return connection;
}

QString accessCodeOf(Connection& connection, const QString& user) {
    platform::db::RecordSet row = connection.query(
        QStringLiteral("SELECT AccessCode FROM {Inventory.tbInvUser} WHERE UserID = ?"), {user});
    if (!row.eof()) return row.field(QStringLiteral("AccessCode")).toText();

    // A few names are enough to show what a code looks like.
    constexpr int shown = 12;
    QStringList known;
    platform::db::RecordSet all = connection.query(
        QStringLiteral("SELECT UserID FROM {Inventory.tbInvUser} ORDER BY UserID"));
    // With 12 users the loop ends at eof and the list is complete; with 13 it stops on the
    // thirteenth row, still unread, so "..." is added.
    for (; !all.eof() && known.size() < shown; all.moveNext())
        known.append(all.field(QStringLiteral("UserID")).toText());
    if (!all.eof()) known.append(QStringLiteral("..."));
    throw Error(
        Error::ItemNotFound, QStringLiteral("countwell-host"),
        QStringLiteral("Unknown user \"%1\": the database has no such user. Known users: %2")
            .arg(user,
                 known.isEmpty() ? QStringLiteral("none") : known.join(QStringLiteral(", "))));
}

} // namespace HostDatabase
