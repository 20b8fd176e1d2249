#include "platform/db/Connection.h"

#include "platform/db/Backend.h"
#include "platform/db/NamedMarkers.h"
#include "platform/db/RecordSetData.h"
#include "platform/value/Error.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <deque>

namespace platform::db {

namespace {

// Where SQLite keeps the bodies of the procedures it does not have (see the kit).
const QString ProcedureLookup =
    QStringLiteral("SELECT parameters, body FROM cw_procedure WHERE name = ?");

// A target must not carry a password into anything that shows it.
QString withoutPassword(const QString& target) {
    static const QRegularExpression password(
        QStringLiteral(R"(\bpassword\s*=\s*('(?:[^'\\]|\\.)*'|\S*))"),
        QRegularExpression::CaseInsensitiveOption);
    QString s = target;
    return s.replace(password, QString()).simplified();
}

std::atomic<int> givenPatience{0};

} // namespace

struct Connection::Impl {
    ConnectionInfo info;
    std::unique_ptr<Dialect> dialect;
    std::unique_ptr<Backend> backend;

    // Prepared statements by their expanded text; more than one when a record set
    // still reads from one while the same text runs again.
    struct Pool {
        QString sql;
        std::vector<std::shared_ptr<Statement>> statements;
        QStringList markers; // a statement with named markers: the name of each "?"
    };
    std::deque<Pool> pools; // stable addresses for the lookups below
    QHash<QString, Pool*> byExpanded;
    QHash<QString, Pool*> byStatement; // the caller's text, so a repeat skips expanding
    QHash<QString, Pool*> byNamed;
    QHash<QString, Pool*> byPaged;
    QHash<QString, Pool*> byCall;
    QHash<QString, Pool*> byForward;
    struct StoredProcedure {
        QStringList parameters;
        QString body;
        Pool* pool; // keyed apart from statement texts: the body runs with named markers
    };
    // By the caller's spelling of the name, so that a call builds no key.
    QHash<QString, StoredProcedure> procedures;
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
    }

    Pool& poolForSql(const QString& sql) {
        Pool*& p = byExpanded[sql];
        if (!p) p = &pools.emplace_back(Pool{sql, {}, {}});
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

    std::shared_ptr<Statement> acquireCall(const QString& call) {
        Pool*& p = byCall[call];
        if (!p) p = &pools.emplace_back(Pool{dialect->expand(call), {}, {}});
        return acquire(*p, [&] { return backend->prepareCall(p->sql); });
    }

    std::shared_ptr<Statement> acquirePaged(const QString& statement) {
        Pool*& p = byPaged[statement];
        if (!p) p = &pools.emplace_back(Pool{dialect->expand(statement), {}, {}});
        return acquire(*p, [&] { return backend->preparePaged(p->sql); });
    }

    std::shared_ptr<Statement> acquireForward(const QString& statement) {
        Pool*& p = byForward[statement];
        if (!p) p = &pools.emplace_back(Pool{dialect->expand(statement), {}, {}});
        return acquire(*p, [&] { return backend->preparePaged(p->sql, /*wholeResult=*/true); });
    }

    // A statement with ":name" markers runs as one with a "?" for each use of a name.
    std::pair<std::shared_ptr<Statement>, Parameters> acquire(const QString& statement,
                                                              const NamedParameters& named) {
        Pool*& p = byNamed[statement];
        if (!p) {
            const PositionalStatement positional = positionalMarkers(statement);
            p = &pools.emplace_back(Pool{dialect->expand(positional.text), {}, positional.names});
        }
        Parameters params;
        params.reserve(p->markers.size());
        for (const QString& marker : p->markers) {
            const auto it = std::find_if(named.begin(), named.end(),
                                         [&](const NamedValue& v) { return v.name == marker; });
            if (it == named.end())
                fail(error(
                    QStringLiteral("The statement's marker :%1 was given no value.").arg(marker)));
            params.append(it->value);
        }
        for (const NamedValue& v : named)
            if (!p->markers.contains(v.name))
                fail(error(
                    QStringLiteral("The value :%1 has no marker in the statement.").arg(v.name)));
        Pool& pool = *p;
        return {acquire(pool, [&] { return backend->prepare(pool.sql); }), params};
    }

    RecordSet recordSet(Outcome out) {
        if (!out.columns)
            return RecordSet(); // nothing to read: closed, as the classic client has it
        const bool pins = out.pinsConnection || backend->cursorsHoldSnapshot();
        auto data = std::make_shared<RecordSetData>(std::move(out.columns), std::move(out.cursor));
        if (data->canFetchMore() && pins) readers.push_back(data);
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

    // PostgreSQL would end the text at the NUL and SQLite's readers often do.
    void refuseNul(const Parameters& params) {
        for (const Value& v : params)
            if (const QString* text = v.getIf<QString>(); text && text->contains(QChar(0)))
                fail(error(QStringLiteral("A text holds a NUL character (character code 0), "
                                          "which cannot be stored; the statement was not run.")));
    }

    Outcome run(const std::shared_ptr<Statement>& st, const Parameters& params, bool wantRows) {
        refuseNul(params);
        ++sent;
        try {
            return st->run(params, wantRows);
        } catch (const Error&) {
            if (backend->inTransaction()) transactionFailed = true;
            throw;
        }
    }

    Outcome runRead(const std::shared_ptr<Statement>& st, const Parameters& params) {
        try {
            return run(st, params, true);
        } catch (const Error&) {
            if (backend->inTransaction() || !backend->answerLost()) throw;
        }
        return run(st, params, true);
    }

    void runLater(const std::shared_ptr<Statement>& st, const Parameters& params) {
        ++sent;
        try {
            st->runLater(params);
        } catch (const Error&) {
            if (backend->inTransaction()) transactionFailed = true;
            throw;
        }
    }

    // Transaction control, with the same bookkeeping as any statement.
    template <class F> void control(F step) {
        drainReaders();
        ++sent;
        try {
            step();
        } catch (const Error&) {
            if (backend->inTransaction()) transactionFailed = true;
            throw;
        }
    }

    Error error(const QString& text) const {
        return Error(Error::DatabaseError, backend->sourceName(), text);
    }

    // An error found before the engine ran anything still spoils the transaction.
    [[noreturn]] void fail(const Error& e) {
        if (backend->inTransaction()) transactionFailed = true;
        throw e;
    }

    const StoredProcedure& storedProcedure(const QString& procedure) {
        if (auto it = procedures.constFind(procedure); it != procedures.constEnd()) return *it;
        const Error missing =
            error(QStringLiteral("Could not find stored procedure '%1'.").arg(procedure));
        StoredProcedure p{
            {}, {}, &poolForSql(QStringLiteral("\x01procedure ") + procedure.toLower())};
        try {
            Outcome out = run(acquire(ProcedureLookup), {procedure}, true);
            if (!out.columns) throw missing;
            RecordSetData row(out.columns, std::move(out.cursor));
            if (!row.fetchUpTo(1)) throw missing;
            for (const QString& name : row.cell(0, 0).toText().split(u',', Qt::SkipEmptyParts))
                if (!name.trimmed().isEmpty()) p.parameters.append(name.trimmed());
            p.body = row.cell(0, 1).toText();
        } catch (const Error& e) {
            // No table of bodies at all is the same as no such procedure.
            if (e.description().contains(QStringLiteral("no such table"))) fail(missing);
            fail(e);
        }
        return *procedures.insert(procedure, p);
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
    if (info.engine == Engine::SQLite && !info.createIfMissing &&
        info.target != QStringLiteral(":memory:") && !QFileInfo::exists(info.target))
        throw Error(Error::DatabaseError, QStringLiteral("SQLite"),
                    QStringLiteral("The database file '%1' does not exist.").arg(info.target));
    d.backend = Backend::open(info);
    d.backend->setReconnectPatience(givenPatience);
    return c;
}

void Connection::setReconnectPatience(int seconds) {
    givenPatience = seconds;
}

int Connection::reconnectPatience() {
    return givenPatience;
}

const Dialect& Connection::dialect() const {
    return *d->dialect;
}

const ConnectionInfo& Connection::info() const {
    return d->info;
}

void* Connection::nativeHandle() const {
    return d->backend->nativeHandle();
}

RecordSet Connection::query(const QString& statement, const Parameters& params) {
    return d->recordSet(d->runRead(d->acquire(statement), params));
}

RecordSet Connection::queryPaged(const QString& statement, const Parameters& params) {
    return d->recordSet(d->runRead(d->acquirePaged(statement), params));
}

RecordSet Connection::queryForward(const QString& statement, const Parameters& params) {
    RecordSet rs = d->recordSet(d->runRead(d->acquireForward(statement), params));
    if (rs.isOpen()) rs.setForwardOnly();
    return rs;
}

std::vector<RecordSet> Connection::queryBatch(const QString& statement,
                                              const std::vector<Parameters>& batch) {
    // In the process a statement reads its rows as they are asked for: each run of the
    // batch takes a statement of its own.
    if (d->dialect->engine() == Engine::SQLite) {
        std::vector<RecordSet> all;
        for (const Parameters& params : batch)
            all.push_back(query(statement, params));
        return all;
    }
    const auto st = d->acquire(statement);
    for (const Parameters& params : batch)
        d->refuseNul(params);
    d->sent += batch.size();
    std::vector<Outcome> outcomes;
    try {
        outcomes = st->runBatch(batch);
    } catch (const Error&) {
        if (d->backend->inTransaction()) d->transactionFailed = true;
        throw;
    }
    std::vector<RecordSet> all;
    for (Outcome& out : outcomes)
        all.push_back(d->recordSet(std::move(out)));
    return all;
}

int Connection::execute(const QString& statement, const Parameters& params) {
    return d->run(d->acquire(statement), params, false).rowsAffected;
}

int Connection::executeNamed(const QString& statement, const NamedParameters& params) {
    auto [st, positional] = d->acquire(statement, params);
    return d->run(st, positional, false).rowsAffected;
}

void Connection::executeLater(const QString& statement, const Parameters& params) {
    d->runLater(d->acquire(statement), params);
}

void Connection::executeLaterNamed(const QString& statement, const NamedParameters& params) {
    auto [st, positional] = d->acquire(statement, params);
    d->runLater(st, positional);
}

RecordSet Connection::callProcedure(const QString& database, const QString& procedure,
                                    const Parameters& args) {
    // Never sent twice: a procedure may write (the posting).
    const QString call = d->dialect->procedureCall(database, procedure, int(args.size()));
    if (!call.isEmpty()) return d->recordSet(d->run(d->acquireCall(call), args, true));

    // No procedures on this engine: the body kept in the database runs in their place.
    const Impl::StoredProcedure& p = d->storedProcedure(procedure);
    if (args.size() < p.parameters.size())
        d->fail(d->error(QStringLiteral("Procedure or function '%1' expects parameter '%2', which "
                                        "was not supplied.")
                             .arg(procedure, p.parameters.at(args.size()))));
    if (args.size() > p.parameters.size())
        d->fail(
            d->error(QStringLiteral("Procedure or function %1 has too many arguments specified.")
                         .arg(procedure)));
    auto st = d->acquire(*p.pool, [&] { return d->backend->prepareNamed(p.body, p.parameters); });
    return d->recordSet(d->run(st, args, true));
}

std::vector<RecordSet> Connection::callProcedureBatch(const QString& database,
                                                      const QString& procedure,
                                                      const std::vector<Parameters>& batch) {
    if (batch.empty()) return {};
    const QString call = d->dialect->procedureCall(database, procedure, int(batch.front().size()));
    if (call.isEmpty()) {
        std::vector<RecordSet> all;
        for (const Parameters& args : batch)
            all.push_back(callProcedure(database, procedure, args));
        return all;
    }
    return queryBatch(call, batch);
}

void Connection::callProcedureLater(const QString& database, const QString& procedure,
                                    const Parameters& args) {
    const QString call = d->dialect->procedureCall(database, procedure, int(args.size()));
    if (call.isEmpty()) {
        callProcedure(database, procedure, args); // in the process: nothing to save
        return;
    }
    executeLater(call, args);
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
    d->control([&] { d->backend->begin(sql.isEmpty() ? QStringLiteral("BEGIN") : sql); });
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
    d->control([&] { d->backend->commit(); });
}

// Nothing to undo without an open transaction (the engine may have ended it itself).
void Connection::rollback() {
    if (!inTransaction()) return;
    d->transactionFailed = false;
    d->control([&] { d->backend->rollback(); });
}

bool Connection::inTransaction() const {
    return d->backend && d->backend->inTransaction();
}

bool Connection::isReadOnly() const {
    return d->backend->isReadOnly();
}

bool Connection::isBroken() const {
    return d->backend->isBroken();
}

void Connection::setLink(int answerTimeoutSeconds, bool behindPooler) {
    d->info.answerTimeoutSeconds = answerTimeoutSeconds;
    d->info.behindPooler = d->info.behindPooler || behindPooler;
    d->backend->setLink(answerTimeoutSeconds, d->info.behindPooler);
}

bool Connection::answerLost() const {
    return d->backend->answerLost();
}

LinkFacts Connection::linkFacts() const {
    return d->backend->linkFacts();
}

quint64 Connection::statementCount() const {
    return d->sent;
}

quint64 Connection::preparedStatementCount() const {
    return d->prepared;
}

quint64 Connection::roundTripCount() const {
    return d->backend->roundTrips();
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
