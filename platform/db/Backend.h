#pragma once

// What a connection needs of an engine: prepared statements that run with positional
// values and hand their rows out one at a time. Internal to platform/db.

#include "platform/db/ConnectionInfo.h"
#include "platform/value/Value.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace platform::db {

using Parameters = QList<Value>;

// The shape of one statement's result, shared by every record set it yields.
struct Columns {
    QStringList names;
    // Without regard to case; -1 when missing.
    int indexOf(QStringView name) const;
    int indexOf(const char* name) const; // UTF-8, as literals in the code are

private:
    int find(QStringView name, int from, int to) const;
    int findAscii(const char* name, qsizetype n, int from, int to) const;
    // Whether an earlier column has the same name; worked out on the first search.
    bool repeatsEarlier(int column) const;

    // Loaders read the columns in their order: each search starts after the last hit.
    // A statement's columns belong to one connection, so to one thread.
    mutable int m_next = 0;
    mutable std::vector<char> m_repeats;
};

// Reads the rows of one execution.
class Cursor {
public:
    virtual ~Cursor() = default;
    // Appends the next row (one value per column) to `cells`; false when there is none.
    // A cursor that reads lazily appends empty cells instead, and read() hands out the
    // values of that newest row until the next fetch().
    virtual bool fetch(std::vector<Value>& cells) = 0;
    virtual bool readsLazily() const { return false; }
    virtual Value read(int column) {
        (void)column;
        return Value();
    }
    // Every remaining row is about to be read: an engine that reads in pages may take
    // the rest at once.
    virtual void expectAll() {}
};

struct Outcome {
    std::shared_ptr<const Columns> columns; // null: the statement yields no rows
    std::unique_ptr<Cursor> cursor;         // set together with columns
    int rowsAffected = 0;
    // The unread rows keep the connection in a state that the next statement must end.
    bool pinsConnection = false;
};

class Statement {
public:
    virtual ~Statement() = default;
    // A statement is busy while a cursor of it still has rows to read.
    virtual bool isIdle() const = 0;
    // Binds `params` in order and runs. Without wantRows the statement runs to its end
    // and only the number of rows it changed comes back.
    virtual Outcome run(const Parameters& params, bool wantRows) = 0;
    // Runs without rows, as run(params, false); an engine with round trips may hold it
    // back and send it with the next statement that waits for an answer, which then
    // raises its error. Elsewhere it runs at once.
    virtual void runLater(const Parameters& params) { run(params, false); }
    // Runs once for each set of values, with rows, all sent in one round trip, where they
    // run as one transaction (the open one, when there is one): the first error undoes
    // them all and is raised. Only engines with round trips are asked.
    virtual std::vector<Outcome> runBatch(const std::vector<Parameters>& batch) {
        std::vector<Outcome> outcomes;
        for (const Parameters& params : batch)
            outcomes.push_back(run(params, true));
        return outcomes;
    }
    // The engine connection goes away; a cursor still reading fails on its next row.
    virtual void finalize() = 0;
};

class Backend {
public:
    virtual ~Backend() = default;
    // Opens the engine's connection; throws platform::Error.
    static std::unique_ptr<Backend> open(const ConnectionInfo& info);

    virtual std::shared_ptr<Statement> prepare(const QString& sql) = 0;
    // A call of one of the database's procedures, in the dialect's form: a server may send
    // it, alone, without the settings it gives every transaction, since the procedure sets
    // for itself what it needs.
    virtual std::shared_ptr<Statement> prepareCall(const QString& sql) { return prepare(sql); }
    // A query whose result may be large: its rows come from the engine in pages where the
    // engine can hand them out so. Outside a transaction only; inside one it runs as any.
    // Planned for its first rows, or with `wholeResult` for reading all of them.
    virtual std::shared_ptr<Statement> preparePaged(const QString& sql, bool wholeResult = false) {
        (void)wholeResult;
        return prepare(sql);
    }
    // A statement with named markers (":name"): the i-th value binds every use of
    // names[i]. Only engines that keep procedure bodies as statements have it.
    virtual std::shared_ptr<Statement> prepareNamed(const QString& sql,
                                                    const QStringList& names) = 0;
    // Several statements without values, for schema scripts.
    virtual void runScript(const QString& script) = 0;
    // A transaction opened with `sql` (the engine's BEGIN, or the dialect's write begin).
    virtual void begin(const QString& sql) = 0;
    virtual void commit() = 0;
    // Also ends a transaction that the engine already lost with its connection.
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;
    // Times the client waited for the server (0 for an engine in the process).
    virtual quint64 roundTrips() const { return 0; }
    // The engine's own handle (sqlite3*, PGconn*), for benchmarks beside the raw client.
    virtual void* nativeHandle() const = 0;
    virtual LinkFacts linkFacts() const { return {}; }
    // The database takes no changes: a file that may not be written, opened for reading.
    virtual bool isReadOnly() const { return false; }
    // The connection to the server broke and is not open again yet.
    virtual bool isBroken() const { return false; }
    // A server connection's answer limit and pooler, changed on an open connection (see
    // ConnectionInfo); engines in the process have neither.
    virtual void setLink(int answerTimeoutSeconds, bool behindPooler) {
        (void)answerTimeoutSeconds;
        (void)behindPooler;
    }
    // The last exchange was sent but its answer never came: whether it ran is not known.
    virtual bool answerLost() const { return false; }
    // How long a broken connection is tried again while the server cannot be reached.
    virtual void setReconnectPatience(int seconds) { (void)seconds; }
    // The source named in this engine's errors.
    virtual QString sourceName() const = 0;
    // Whether a cursor with unread rows pins the engine's read snapshot; such cursors
    // are read to the end before a transaction starts or ends.
    virtual bool cursorsHoldSnapshot() const = 0;
};

} // namespace platform::db
