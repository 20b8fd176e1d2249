#pragma once

#include "platform/db/ConnectionInfo.h"
#include "platform/db/Dialect.h"
#include "platform/db/RecordSet.h"
#include "platform/value/Value.h"

#include <QList>
#include <QObject>
#include <memory>
#include <vector>

namespace platform::db {

using Parameters = QList<Value>;

// A value for a ":name" marker; every use of the name binds it.
struct NamedValue {
    QString name; // without the colon
    Value value;
};
using NamedParameters = QList<NamedValue>;

// An open connection to one database, through the engine's own client library. It is a
// QObject so that a host object can hand it out by property name and a receiver can
// check what it got. Every failure raises platform::Error: number Error::DatabaseError
// (Error::LockTimeout when a lock held elsewhere was waited for until the engine gave
// up), the engine's own text as description. Statements are neutral texts (see Dialect)
// with "?" markers, or ":name" markers where a value is used more than once; every value
// is bound, never pasted into the text. Prepared statements are cached per connection,
// keyed by their text, for the connection's life.
class Connection : public QObject {
    Q_OBJECT
public:
    static std::unique_ptr<Connection> open(const ConnectionInfo& info, QObject* parent = nullptr);
    // For every connection the program opens afterwards: how long one that broke is tried
    // again, at its next statement, while its server cannot be reached (a failover's gap),
    // before that statement fails. 0, the default, for a window a clerk waits at: once. A
    // command that runs on its own waits.
    static void setReconnectPatience(int seconds);
    // What was set: also what a connection opened later to a server the program reached
    // already may wait (ConnectionInfo::connectWaitSeconds).
    static int reconnectPatience();
    ~Connection() override;

    const Dialect& dialect() const;
    const ConnectionInfo& info() const; // with the password blanked
    // The engine's own handle (sqlite3*, PGconn*), for benchmarks beside the raw client.
    void* nativeHandle() const;

    // A statement that yields rows. A query without rows gives an open record set with
    // EOF and BOF true and a count of 0. Outside a transaction, a query whose answer a
    // broken connection took is sent again, once, when the connection opens again: a read
    // changes nothing, so it may run twice (the same for the two below).
    RecordSet query(const QString& statement, const Parameters& params = {});
    // The same for a result that may be large (a broad search): outside a transaction a
    // server hands its rows out in pages as they are read, planned for the first ones.
    // Until every row is read or the record set is closed, the next other statement
    // first reads the rest.
    RecordSet queryPaged(const QString& statement, const Parameters& params = {});
    // The same for a long result read once, in order, to its end (a report written a page
    // at a time): planned for all its rows, and forward only (see RecordSet).
    RecordSet queryForward(const QString& statement, const Parameters& params = {});
    // A statement without rows; returns the number of rows it affected.
    int execute(const QString& statement, const Parameters& params = {});
    int executeNamed(const QString& statement, const NamedParameters& params);
    // A statement without rows whose outcome is only needed at the next statement that
    // waits for an answer (the commit, say): a server receives both in one round trip,
    // and the later one raises the earlier one's error. In-process engines run it at once.
    void executeLater(const QString& statement, const Parameters& params = {});
    void executeLaterNamed(const QString& statement, const NamedParameters& params);
    // One statement run once for each set of values, each with its rows: a server receives
    // them all in one round trip and runs them as one transaction (the open one, when there
    // is one), so that the first error undoes them all and reaches the caller. In-process
    // engines run each at once.
    std::vector<RecordSet> queryBatch(const QString& statement,
                                      const std::vector<Parameters>& batch);
    // A stored procedure of a named database, with positional arguments.
    RecordSet callProcedure(const QString& database, const QString& procedure,
                            const Parameters& args = {});
    // The same procedure called once for each set of arguments, as queryBatch runs them.
    std::vector<RecordSet> callProcedureBatch(const QString& database, const QString& procedure,
                                              const std::vector<Parameters>& batch);
    // A procedure whose rows nobody reads, sent as executeLater sends a statement.
    void callProcedureLater(const QString& database, const QString& procedure,
                            const Parameters& args = {});
    // Several statements at once, without values: for schema scripts (the kits), never
    // for run-time values. Placeholders are expanded as for any statement.
    void executeScript(const QString& script);

    // Transactions; see also Transaction below.
    void begin(bool writeLock = false);
    void commit();
    void rollback();
    bool inTransaction() const;

    // The database was opened for reading only (an SQLite file that may not be written):
    // lookups and reports work, every change is refused with a message naming the file.
    bool isReadOnly() const;

    // How the connection reaches its server (empty on SQLite).
    LinkFacts linkFacts() const;
    // The connection to a server broke (a failover, a restart, a dead link) and opens again,
    // once, with the next statement; a failure then was not the statement's own.
    bool isBroken() const;
    // The answer limit and the pooler of ConnectionInfo, for a connection already open (a
    // host says them after it opened the connection); info() then gives them too. Once
    // behind a pooler, a connection stays so.
    void setLink(int answerTimeoutSeconds, bool behindPooler);
    // The last statement (or commit) went to the server, then the connection broke before
    // its answer came: the server may have run it, or not. Reading back tells which.
    bool answerLost() const;

    // Statements sent to the engine since the connection opened (tests count them).
    quint64 statementCount() const;
    // Statements prepared since the connection opened; the rest ran from the cache.
    quint64 preparedStatementCount() const;
    // Times the connection waited for a server since it opened (0 for SQLite).
    quint64 roundTripCount() const;

private:
    explicit Connection(QObject* parent);
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Commits on commit(); rolls back when it goes out of scope without one.
class Transaction {
public:
    explicit Transaction(Connection& c, bool writeLock = false);
    ~Transaction();
    void commit();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Connection& m_connection;
    bool m_open = true;
};

} // namespace platform::db
