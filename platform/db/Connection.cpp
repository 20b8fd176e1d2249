#include "platform/db/Connection.h"

#include "platform/db/PostgresBackend.h"
#include "platform/db/RecordSetData.h"
#include "platform/db/SqliteBackend.h"
#include "platform/value/Error.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <deque>

#include <libpq-fe.h>
#include <sqlite3.h>

namespace platform::db {

namespace {

const QString Source = QStringLiteral("Connection");

// Where SQLite keeps the bodies of the procedures it does not have (see the kit).
const QString ProcedureLookup =
    QStringLiteral("SELECT parameters, body FROM cw_procedure WHERE name = ?");

QString uniqueConnectionName() {
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("countwell-db-%1").arg(++counter);
}

// A target must not carry a password into anything that shows it.
QString withoutPassword(const QString& target) {
    static const QRegularExpression password(
        QStringLiteral(R"(\bpassword\s*=\s*('(?:[^'\\]|\\.)*'|\S*))"),
        QRegularExpression::CaseInsensitiveOption);
    QString s = target;
    return s.replace(password, QString()).simplified();
}

// The client's texts for a refused server certificate are terse; say what to check.
QString withCertificateHint(const QString& text) {
    if (text.contains(QLatin1String("does not match host name")))
        return text + QStringLiteral("\nThe server's certificate was made for another name than "
                                     "the host the connection names; no login was attempted.");
    if (text.contains(QLatin1String("certificate verify failed")))
        return text + QStringLiteral("\nThe server's certificate could not be verified against "
                                     "the root certificate the connection trusts (sslrootcert): "
                                     "it is signed by another, or out of date; no login was "
                                     "attempted.");
    return text;
}

Error openError(const QString& source, const QSqlError& e) {
    QString text = e.databaseText().trimmed();
    if (text.isEmpty()) text = e.driverText().trimmed();
    return Error(Error::DatabaseError, source, withCertificateHint(text));
}

// The driver's own handle; its type is named as the driver spells it.
template <class Handle>
Handle nativeHandle(const QSqlDatabase& db, std::initializer_list<const char*> typeNames) {
    const QVariant v = db.driver()->handle();
    if (v.isValid())
        for (const char* name : typeNames)
            if (qstrcmp(v.typeName(), name) == 0) return *static_cast<const Handle*>(v.constData());
    return nullptr;
}

struct StoredProcedure {
    QStringList parameters;
    QString body;
};

} // namespace

struct Connection::Impl {
    ConnectionInfo info;
    std::unique_ptr<Dialect> dialect;
    QString name;
    QSqlDatabase db;
    std::unique_ptr<Backend> backend;

    // Prepared statements by their expanded text; more than one when a record set
    // still reads from one while the same text runs again.
    struct Pool {
        QString sql;
        std::vector<std::shared_ptr<Statement>> statements;
    };
    std::deque<Pool> pools; // stable addresses for the lookups below
    QHash<QString, Pool*> byExpanded;
    QHash<QString, Pool*> byStatement;          // the caller's text, so a repeat skips expanding
    QHash<QString, StoredProcedure> procedures; // by lower-case name
    // Record sets with unread rows on an engine whose cursors pin a snapshot; read to
    // the end before the next statement runs.
    std::vector<std::weak_ptr<RecordSetData>> readers;
    quint64 sent = 0;
    quint64 prepared = 0;
    // A statement failed inside the open transaction. PostgreSQL then refuses the rest;
    // SQLite would commit what went before. Neither may save half a posting, so the
    // commit rolls back on both.
    bool transactionFailed = false;

    ~Impl() {
        for (Pool& pool : pools)
            for (auto& s : pool.statements)
                s->finalize();
        pools.clear();
        backend.reset();
        if (db.isValid()) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
        }
    }

    Pool& poolForSql(const QString& sql) {
        Pool*& p = byExpanded[sql];
        if (!p) p = &pools.emplace_back(Pool{sql, {}});
        return *p;
    }

    Pool& poolFor(const QString& statement) {
        if (Pool* p = byStatement.value(statement)) return *p;
        Pool& p = poolForSql(dialect->expand(statement));
        byStatement.insert(statement, &p);
        return p;
    }

    // An idle statement of the pool, prepared by `make` when every one is busy.
    template <class Prepare> std::shared_ptr<Statement> acquire(Pool& pool, Prepare make) {
        drainReaders();
        for (const auto& s : pool.statements)
            if (s->isIdle()) return s;
        pool.statements.push_back(make());
        ++prepared;
        return pool.statements.back();
    }

    std::shared_ptr<Statement> acquire(const QString& statement) {
        Pool& pool = poolFor(statement);
        return acquire(pool, [&] { return backend->prepare(pool.sql); });
    }

    RecordSet recordSet(Outcome out) {
        if (!out.columns)
            return RecordSet(); // nothing to read: closed, as the classic client has it
        auto data = std::make_shared<RecordSetData>(std::move(out.columns), std::move(out.cursor));
        if (data->canFetchMore() && backend->cursorsHoldSnapshot()) readers.push_back(data);
        return RecordSet(std::move(data));
    }

    // Reads what open record sets still hold back before anything else runs. On SQLite
    // a statement with unread rows holds the connection's read snapshot: every other
    // statement would see the database as it was when that record set opened, and a
    // write transaction could not start once another workstation has saved. A record
    // set whose reading fails keeps the error for its own next read.
    void drainReaders() {
        // Reading rows runs no statement, so nothing is added to the list meanwhile.
        for (const auto& w : readers)
            if (auto data = w.lock(); data && data->isOpen()) {
                try {
                    data->fetchAll();
                } catch (const Error&) {
                }
            }
        readers.clear(); // keeps its capacity: one entry comes and goes with most queries
    }

    Outcome run(const std::shared_ptr<Statement>& st, const Parameters& params, bool wantRows) {
        ++sent;
        try {
            return st->run(params, wantRows);
        } catch (const Error&) {
            if (backend->inTransaction()) transactionFailed = true;
            throw;
        }
    }

    void runPlain(const QString& sql) { run(acquire(sql), {}, false); }

    Error error(const QString& text) const {
        return Error(Error::DatabaseError, backend->sourceName(), text);
    }

    // An error found before the engine ran anything still spoils the transaction.
    [[noreturn]] void fail(const Error& e) {
        if (backend->inTransaction()) transactionFailed = true;
        throw e;
    }

    const StoredProcedure& storedProcedure(const QString& procedure) {
        const QString key = procedure.toLower();
        if (auto it = procedures.constFind(key); it != procedures.constEnd()) return *it;
        const Error missing =
            error(QStringLiteral("Could not find stored procedure '%1'.").arg(procedure));
        StoredProcedure p;
        try {
            Outcome out = run(acquire(ProcedureLookup), {procedure}, true);
            std::vector<Value> row;
            if (!out.cursor || !out.cursor->fetch(row)) throw missing;
            for (const QString& name : row.at(0).toText().split(u',', Qt::SkipEmptyParts))
                if (!name.trimmed().isEmpty()) p.parameters.append(name.trimmed());
            p.body = row.at(1).toText();
        } catch (const Error& e) {
            // No table of bodies at all is the same as no such procedure.
            if (e.description().contains(QStringLiteral("no such table"))) fail(missing);
            fail(e);
        }
        return *procedures.insert(key, p);
    }
};

Connection::Connection(QObject* parent) : QObject(parent), d(std::make_unique<Impl>()) {}

Connection::~Connection() = default;

std::unique_ptr<Connection> Connection::open(const ConnectionInfo& info, QObject* parent) {
    std::unique_ptr<Connection> c(new Connection(parent));
    Impl& d = *c->d;
    d.info = info;
    d.info.password.clear();
    d.info.target = withoutPassword(info.target);
    d.dialect = Dialect::forEngine(info.engine);
    d.name = uniqueConnectionName();

    switch (info.engine) {
    case Engine::SQLite: {
        const QString source = SqliteBackend::source();
        if (!info.createIfMissing && info.target != QStringLiteral(":memory:") &&
            !QFileInfo::exists(info.target))
            throw Error(Error::DatabaseError, source,
                        QStringLiteral("The database file '%1' does not exist.").arg(info.target));
        d.db = QSqlDatabase::addDatabase(d.dialect->qtDriverName(), d.name);
        d.db.setDatabaseName(info.target);
        d.db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!d.db.open()) throw openError(source, d.db.lastError());
        sqlite3* handle = nativeHandle<sqlite3*>(d.db, {"sqlite3*"});
        if (!handle)
            throw Error(Error::DatabaseError, source,
                        QStringLiteral("The SQLite driver gave no handle."));
        d.backend = std::make_unique<SqliteBackend>(handle);
        // Readers and one writer side by side, and the kit's foreign keys enforced.
        d.backend->runScript(QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON;"));
        break;
    }
    case Engine::PostgreSQL: {
        const QString source = PostgresBackend::source();
        d.db = QSqlDatabase::addDatabase(d.dialect->qtDriverName(), d.name);
        d.db.setConnectOptions(info.target);
        d.db.setPassword(info.password);
        d.db.setNumericalPrecisionPolicy(QSql::HighPrecision);
        const bool opened = d.db.open();
        d.db.setPassword(QString()); // used; nobody reads it back through database()
        if (!opened) throw openError(source, d.db.lastError());
        PGconn* handle = nativeHandle<PGconn*>(d.db, {"PGconn*", "pg_conn*"});
        if (!handle)
            throw Error(Error::DatabaseError, source,
                        QStringLiteral("The PostgreSQL driver gave no handle."));
        d.backend = std::make_unique<PostgresBackend>(handle);
        break;
    }
    case Engine::SQLServer:
        throw Error(Error::DatabaseError, Source,
                    QStringLiteral("Connections to SQL Server are not available in this build."));
    }
    return c;
}

const Dialect& Connection::dialect() const {
    return *d->dialect;
}

const ConnectionInfo& Connection::info() const {
    return d->info;
}

QSqlDatabase Connection::database() const {
    return d->db;
}

RecordSet Connection::query(const QString& statement, const Parameters& params) {
    return d->recordSet(d->run(d->acquire(statement), params, true));
}

int Connection::execute(const QString& statement, const Parameters& params) {
    return d->run(d->acquire(statement), params, false).rowsAffected;
}

RecordSet Connection::callProcedure(const QString& database, const QString& procedure,
                                    const Parameters& args) {
    const QString call = d->dialect->procedureCall(database, procedure, int(args.size()));
    if (!call.isEmpty()) return query(call, args);

    // No procedures on this engine: the body kept in the database runs in their place.
    const StoredProcedure& p = d->storedProcedure(procedure);
    if (args.size() < p.parameters.size())
        d->fail(d->error(QStringLiteral("Procedure or function '%1' expects parameter '%2', which "
                                        "was not supplied.")
                             .arg(procedure, p.parameters.at(args.size()))));
    if (args.size() > p.parameters.size())
        d->fail(
            d->error(QStringLiteral("Procedure or function %1 has too many arguments specified.")
                         .arg(procedure)));
    // Keyed apart from statement texts: the body runs with named markers.
    Impl::Pool& pool = d->poolForSql(QStringLiteral("\x01procedure ") + procedure.toLower());
    auto st = d->acquire(pool, [&] { return d->backend->prepareNamed(p.body, p.parameters); });
    return d->recordSet(d->run(st, args, true));
}

void Connection::executeScript(const QString& script) {
    d->drainReaders();
    ++d->sent;
    try {
        d->backend->runScript(d->dialect->expand(script));
    } catch (const Error&) {
        if (inTransaction()) d->transactionFailed = true;
        throw;
    }
}

// The engines differ on a BEGIN inside a transaction (PostgreSQL only warns, and the
// inner COMMIT would end the outer one) and on a COMMIT without one: both are refused
// here alike.
void Connection::begin(bool writeLock) {
    if (inTransaction())
        throw d->error(QStringLiteral("A transaction is already open on this connection."));
    const QString sql = writeLock ? d->dialect->beginWriteTransaction() : QString();
    d->runPlain(sql.isEmpty() ? QStringLiteral("BEGIN") : sql);
    d->transactionFailed = false;
}

void Connection::commit() {
    if (!inTransaction())
        throw d->error(
            QStringLiteral("There is no open transaction to commit; nothing was saved."));
    if (d->transactionFailed) {
        rollback();
        throw d->error(QStringLiteral("A statement of the transaction failed, so the transaction "
                                      "was rolled back and nothing was saved."));
    }
    d->runPlain(QStringLiteral("COMMIT"));
}

// Nothing to undo without an open transaction (the engine may have ended it itself).
void Connection::rollback() {
    if (!inTransaction()) return;
    d->transactionFailed = false;
    d->runPlain(QStringLiteral("ROLLBACK"));
}

bool Connection::inTransaction() const {
    return d->backend && d->backend->inTransaction();
}

quint64 Connection::statementCount() const {
    return d->sent;
}

quint64 Connection::preparedStatementCount() const {
    return d->prepared;
}

Transaction::Transaction(Connection& c, bool writeLock) : m_connection(c) {
    m_connection.begin(writeLock);
}

Transaction::~Transaction() {
    if (!m_open) return;
    try {
        m_connection.rollback();
    } catch (...) {
        // A destructor must not throw; the engine drops a transaction left open when
        // the connection closes.
    }
}

void Transaction::commit() {
    m_connection.commit();
    m_open = false;
}

} // namespace platform::db
