#pragma once

#include "platform/db/Backend.h"
#include "platform/value/Error.h"

#include <QByteArray>

struct pg_conn;
struct pg_result;

namespace platform::db {

// One statement text as the server knows it: prepared under `name` on the connection
// of `generation` (0: not yet).
struct PostgresText {
    QByteArray sql;
    QByteArray name;
    quint64 generation = 0;
    bool ownSettings = false; // a procedure call: alone, it needs no settings sent with it
};

// One run of a prepared text with its values in the server's text form.
struct PostgresCall {
    PostgresText* text = nullptr;
    std::vector<QByteArray> values;
    std::vector<bool> isNull;
    std::shared_ptr<void> keep; // keeps a held-back call's statement alive
};

// Runs statements on its own libpq connection with the values sent apart from the text,
// and reads every value from the server's own text form: numeric stays exact and a
// timestamp without time zone is never shifted by the workstation's zone.
//
// Round trips are what a server across a network costs, so statements are prepared in
// the same round trip as their first run, statements run later (runLater) ride along
// with the next one that waits, and a paged query opens a cursor in a read-only
// transaction of its own that lasts while its rows are read. A connection that broke
// outside a transaction is opened again at the next statement (once, or while the server
// cannot be reached for as long as the program waits, see Connection); one that broke
// inside a transaction refuses every statement until the transaction is rolled back.
class PostgresBackend final : public Backend {
public:
    static std::unique_ptr<Backend> open(const ConnectionInfo& info);
    ~PostgresBackend() override;

    std::shared_ptr<Statement> prepare(const QString& sql) override;
    std::shared_ptr<Statement> prepareCall(const QString& sql) override;
    std::shared_ptr<Statement> preparePaged(const QString& sql, bool wholeResult) override;
    std::shared_ptr<Statement> prepareNamed(const QString& sql, const QStringList& names) override;
    void runScript(const QString& script) override;
    void begin(const QString& sql) override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;
    QString sourceName() const override { return source(); }
    // A paged result holds the read transaction open; others are read whole.
    bool cursorsHoldSnapshot() const override { return false; }
    quint64 roundTrips() const override { return m_roundTrips; }
    void* nativeHandle() const override { return m_conn; }
    LinkFacts linkFacts() const override;
    bool isBroken() const override;
    void setLink(int answerTimeoutSeconds, bool behindPooler) override;
    bool answerLost() const override { return m_answerLost; }
    void setReconnectPatience(int seconds) override { m_reconnectSeconds = seconds; }

    static QString source() { return QStringLiteral("PostgreSQL"); }

    // "?" markers to "$1", "$2", ...; literals, quoted names and comments are kept.
    static QString numberedMarkers(const QString& sql);

    // Sends what is held back and `calls` in one round trip and returns the results of
    // `calls` (the caller frees them). The first failure is raised after every result
    // was read.
    std::vector<pg_result*> exchange(std::vector<PostgresCall>& calls);
    void defer(PostgresCall call);
    QByteArray newName(const char* prefix);
    quint64 generation() const { return m_generation; }
    bool inUserTransaction() const { return m_userTransaction; }
    // Paged reads share one read-only transaction, opened by the first and ended (with
    // the next statement) by the last.
    void cursorOpened();
    void cursorClosed();

private:
    PostgresBackend(QByteArray conninfo, QByteArray password, int answerSeconds);
    void connect();
    // connect(), tried again every second while it fails, up to that long.
    void connectWithin(int seconds);
    void ensureOpen();
    Error lostError() const;
    QString noAnswerText() const;
    void runFixed(PostgresText& text);
    // Waits for the next answer up to the answer limit; false when none came in time.
    bool awaitAnswer();
    Error failureOf(const pg_result* result) const;

    QByteArray m_conninfo;
    QByteArray m_password; // kept to open the connection again; never shown
    pg_conn* m_conn = nullptr;
    quint64 m_generation = 0; // a new connection prepares every statement again
    quint64 m_names = 0;
    quint64 m_roundTrips = 0;
    std::vector<PostgresCall> m_pending;
    PostgresText m_begin, m_beginRead, m_commit, m_rollback, m_localSettings, m_readSettings;
    QByteArray m_beginSql;
    bool m_userTransaction = false;
    bool m_lostTransaction = false;  // broke inside a transaction: rollback() ends it
    bool m_lostAfterSending = false; // ... with statements on their way
    int m_openCursors = 0;
    bool m_readTransaction = false;
    bool m_serverEnded = false; // the server said it ends the session
    int m_answerSeconds = 30;   // 0: wait as long as the server takes
    int m_reconnectSeconds = 0; // 0: a broken connection is tried again once
    bool m_alwaysUnnamed = false;
    bool m_pooled = false; // statements and settings keep nothing on the server connection
    bool m_settingsInTransaction = false; // the server's open transaction has them
    bool m_standby = false;
    bool m_timedOut = false;   // the last exchange got no answer in time
    bool m_answerLost = false; // the last exchange was sent, then the link broke
    QString m_where;           // host:port, for messages
};

} // namespace platform::db
