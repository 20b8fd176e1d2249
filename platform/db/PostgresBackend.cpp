#include "platform/db/PostgresBackend.h"

#include "platform/db/CanonicalText.h"
#include "platform/value/Error.h"

#include <QRegularExpression>
#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <optional>
#include <thread>

namespace platform::db {

namespace {

// Type identifiers of the server's built-in types (pg_type.oid).
enum : Oid {
    BoolOid = 16,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    OidOid = 26,
    Float4Oid = 700,
    Float8Oid = 701,
    DateOid = 1082,
    TimeOid = 1083,
    TimestampOid = 1114,
    TimestampTzOid = 1184,
    NumericOid = 1700,
};

// The message texts belong to the result or the connection, so this must run before either is
// freed. A null result is allowed; the connection's own message then serves. Apart from the lock
// timeout, errors share one number.
Error engineError(const PGresult* result, PGconn* conn) {
    QString text;
    int number = Error::DatabaseError;
    if (result) {
        if (qstrcmp(PQresultErrorField(result, PG_DIAG_SQLSTATE), "55P03") == 0)
            number = Error::LockTimeout; // lock_timeout ran out

        text = QString::fromUtf8(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY));
        const char* detail = PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL);
        if (!text.isEmpty() && detail && *detail) text += u'\n' + QString::fromUtf8(detail);
    }
    if (text.isEmpty()) text = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    if (text.isEmpty()) text = QStringLiteral("The server gave no reason.");
    return Error(number, PostgresBackend::source(), text);
}

// The type follows the size of the number, not the column: 5 comes back as 32 bits and 3000000000
// as 64, so two rows of one bigint column can hold different types.
Value integerValue(qint64 v) {
    if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
        return Value(int32_t(v));
    return Value(int64_t(v));
}

// Expects the server's text format. Where a parser refuses the text, the case breaks out of the
// switch and the cell is returned as the text itself, so an odd value is shown rather than lost.
Value readCell(const PGresult* r, int row, int column, Oid type) {
    if (PQgetisnull(r, row, column)) return Value::null();
    const char* p = PQgetvalue(r, row, column);
    const int n = PQgetlength(r, row, column);
    switch (type) {
    case BoolOid:
        return Value(p[0] == 't');
    case Int2Oid:
        return Value(int16_t(std::atoi(p)));
    case Int4Oid:
        return Value(int32_t(std::strtol(p, nullptr, 10)));
    case Int8Oid:
    case OidOid:
        // An oid is unsigned and can pass the 32-bit signed limit, so it is read at 64 bits and
        // narrowed when it fits.
        return integerValue(std::strtoll(p, nullptr, 10));
    case Float4Oid:
    case Float8Oid: {
        bool ok = false;
        const double d = QByteArray::fromRawData(p, n).toDouble(&ok);
        if (ok) return Value(d);
        break; // NaN, Infinity: as text
    }
    case NumericOid: {
        Currency c;
        // Currency is tried first because it is exact; a numeric it cannot take becomes a double,
        // which may round the last digits.
        if (parseDecimalCurrency(p, n, c)) return Value(c);
        bool ok = false;
        const double d = QByteArray::fromRawData(p, n).toDouble(&ok);
        if (ok) return Value(d);
        break;
    }
    case DateOid:
    case TimestampOid:
    case TimestampTzOid: {
        qsizetype length = n;
        // With a zone the text is already the session's wall-clock time; the offset goes.
        if (type == TimestampTzOid)
            for (qsizetype i = length - 1; i > 10; --i)
                if (p[i] == '+' || p[i] == '-') {
                    // In "2024-05-06 07:08:09+02" the sign is found at index 19, which leaves the
                    // 19 characters of date and time. The search stops above index 10 so that the
                    // hyphens within the date are not taken for an offset.
                    length = i;
                    break;
                }
        DateTime d;
        if (parseCanonicalDate(p, length, d)) return Value(d);
        break; // infinity, BC dates: as text
    }
    case TimeOid: {
        DateTime d;
        // The date parser wants a day, so a bare time gets one: "09:30:00" is parsed as
        // "1899-12-30 09:30:00".
        const QByteArray withDay = QByteArray("1899-12-30 ") + QByteArray(p, n);
        if (parseCanonicalDate(withDay.constData(), withDay.size(), d)) return Value(d);
        break;
    }
    default:
        break;
    }
    return Value(QString::fromUtf8(p, n));
}

// The server's text form of a value; false for NULL. Every value sent is made here.
bool textOf(const Value& v, QByteArray& out) {
    switch (v.type()) {
    case Value::Type::Empty:
    case Value::Type::Null:
        return false;
    case Value::Type::Bool:
        out = *v.getIf<bool>() ? "true" : "false";
        return true;
    case Value::Type::Int16:
        out = QByteArray::number(*v.getIf<int16_t>());
        return true;
    case Value::Type::Int32:
        out = QByteArray::number(*v.getIf<int32_t>());
        return true;
    case Value::Type::Int64:
        out = QByteArray::number(qint64(*v.getIf<int64_t>()));
        return true;
    case Value::Type::Double:
        // Seventeen significant digits are enough for a double to be read back as exactly the same
        // number.
        out = QByteArray::number(*v.getIf<double>(), 'g', 17);
        return true;
    case Value::Type::Currency:
        out = currencyDecimalText(*v.getIf<Currency>());
        return true;
    case Value::Type::Date:
        out = canonicalDateText(*v.getIf<DateTime>()).toLatin1();
        return true;
    case Value::Type::Text:
        out = v.getIf<QString>()->toUtf8();
        return true;
    }
    return false;
}

// The call stores the address of the text, not a copy, so the text must live until the call is
// sent; a deferred call passes its statement as keep for that reason. Values and null flags run in
// parallel: the parameters 7 and Null give "7" and an empty buffer with the flags 0 and 1, which
// keeps NULL apart from an empty text.
PostgresCall callOf(PostgresText& text, const Parameters& params, std::shared_ptr<void> keep = {}) {
    PostgresCall call;
    call.text = &text;
    call.values.resize(size_t(params.size()));
    call.isNull.resize(size_t(params.size()));
    for (int i = 0; i < params.size(); ++i)
        call.isNull[size_t(i)] = !textOf(params.at(i), call.values[size_t(i)]);
    call.keep = std::move(keep);
    return call;
}

// Column names and type identifiers share one index. The names are held apart so that an outcome
// can share them without the server's types.
struct Shape {
    std::shared_ptr<const Columns> columns;
    std::vector<Oid> types;
};

// A result's shape never changes for one prepared text (the server refuses a plan whose
// result type changed), so it is worked out once.
std::shared_ptr<const Shape> shapeOf(const PGresult* r) {
    auto shape = std::make_shared<Shape>();
    auto columns = std::make_shared<Columns>();
    for (int i = 0; i < PQnfields(r); ++i) {
        columns->names.append(QString::fromUtf8(PQfname(r, i)));
        shape->types.push_back(PQftype(r, i));
    }
    shape->columns = std::move(columns);
    return shape;
}

Error closedError() {
    return Error(Error::DatabaseError, PostgresBackend::source(),
                 QStringLiteral("The connection is closed."));
}

// Rows that the client library holds in memory.
class BufferedCursor final : public Cursor {
public:
    // Takes over the result and clears it on destruction; the cells copied out do not depend on
    // it.
    BufferedCursor(PGresult* result, std::shared_ptr<const Shape> shape)
        : m_result(result), m_shape(std::move(shape)), m_rows(PQntuples(result)) {}
    ~BufferedCursor() override { PQclear(m_result); }

    bool fetch(std::vector<Value>& cells) override {
        if (m_row >= m_rows) return false;
        const int n = int(m_shape->types.size());
        // Cells are appended, so whatever the vector already holds stays in front of them.
        for (int c = 0; c < n; ++c)
            cells.push_back(readCell(m_result, m_row, c, m_shape->types[size_t(c)]));
        ++m_row;
        return true;
    }

private:
    PGresult* m_result;
    std::shared_ptr<const Shape> m_shape;
    int m_rows;
    int m_row = 0;
};

// The result rows live in the client library's memory, so the statement is free again
// as soon as it has run.
class PostgresStatement final : public Statement,
                                public std::enable_shared_from_this<PostgresStatement> {
public:
    PostgresStatement(PostgresBackend* backend, const QString& sql, bool ownSettings = false)
        : m_backend(backend) {
        m_text.sql = PostgresBackend::numberedMarkers(sql).toUtf8();
        m_text.ownSettings = ownSettings;
    }

    bool isIdle() const override { return true; }

    Outcome run(const Parameters& params, bool wantRows) override {
        if (!m_backend) throw closedError();
        std::vector<PostgresCall> calls;
        calls.push_back(callOf(m_text, params));
        // One result comes back for the one call passed in, whatever was held back before it. It
        // now belongs to this method, which hands it to a cursor or clears it.
        PGresult* r = m_backend->exchange(calls).front();
        Outcome out;
        if (PQresultStatus(r) == PGRES_TUPLES_OK && wantRows) {
            if (!m_shape) m_shape = shapeOf(r);
            out.columns = m_shape->columns;
            out.cursor = std::make_unique<BufferedCursor>(r, m_shape);
            return out;
        }
        // The count arrives as text and is empty for commands without one, such as CREATE TABLE;
        // atoi makes that 0.
        out.rowsAffected = std::atoi(PQcmdTuples(r));
        PQclear(r);
        return out;
    }

    void runLater(const Parameters& params) override {
        if (!m_backend) throw closedError();
        // The shared pointer keeps this statement, and so the text the call points to, alive until
        // the call is sent, even if the caller drops it first.
        m_backend->defer(callOf(m_text, params, shared_from_this()));
    }

    std::vector<Outcome> runBatch(const std::vector<Parameters>& batch) override {
        if (!m_backend) throw closedError();
        std::vector<PostgresCall> calls;
        for (const Parameters& params : batch)
            calls.push_back(callOf(m_text, params));
        std::vector<Outcome> outcomes;
        for (PGresult* r : m_backend->exchange(calls)) {
            Outcome out;
            if (PQresultStatus(r) == PGRES_TUPLES_OK) {
                if (!m_shape) m_shape = shapeOf(r);
                out.columns = m_shape->columns;
                out.cursor = std::make_unique<BufferedCursor>(r, m_shape);
            } else {
                out.rowsAffected = std::atoi(PQcmdTuples(r));
                PQclear(r);
            }
            outcomes.push_back(std::move(out));
        }
        return outcomes;
    }

    void finalize() override { m_backend = nullptr; }

private:
    PostgresBackend* m_backend;
    PostgresText m_text;
    std::shared_ptr<const Shape> m_shape;
};

// Rows per FETCH: what a grid shows at first, in one round trip.
constexpr int PageRows = 256;

class PagedStatement;

// Reads a result page by page. It shares ownership of the statement until the last page has
// arrived and gives it up then, so that the statement can run again while the remaining rows are
// read from memory.
class PagedCursor final : public Cursor {
public:
    PagedCursor(std::shared_ptr<PagedStatement> statement, PGresult* page,
                std::shared_ptr<const Shape> shape)
        : m_statement(std::move(statement)), m_shape(std::move(shape)) {
        // A result of 40 rows is complete with this first page, so its cursor is already released
        // before the reader asks for a row.
        take(page, false);
    }
    ~PagedCursor() override;
    bool fetch(std::vector<Value>& cells) override;
    // Takes effect with the next page: the rows at hand are used up first, then one FETCH ALL
    // brings the remainder.
    void expectAll() override { m_all = true; }

private:
    // A short page is the last one: the cursor closes at once, the rows stay here.
    void take(PGresult* page, bool all) {
        if (m_page) PQclear(m_page);
        m_page = page;
        m_rows = PQntuples(page);
        m_row = 0;
        // With 300 rows the pages hold 256 and 44, and the second ends the cursor. With exactly
        // 256 rows the first page looks full, so a further FETCH is needed, which returns no rows
        // and ends it.
        if (all || m_rows < PageRows) finish();
    }
    void finish();

    std::shared_ptr<PagedStatement> m_statement; // null once every row is read
    std::shared_ptr<const Shape> m_shape;
    PGresult* m_page = nullptr;
    int m_rows = 0;
    int m_row = 0;
    bool m_all = false;
};

// A query read through a cursor of its own: the server plans it for its first rows and
// hands them out a page at a time, so that a broad search shows without the whole result
// crossing the network. Busy while its cursor is open.
class PagedStatement final : public Statement, public std::enable_shared_from_this<PagedStatement> {
public:
    // The cursor's name is fixed for the statement's life, so the texts built on it can stay
    // prepared from one run to the next. The plain query is kept beside them for runs that need no
    // cursor.
    PagedStatement(PostgresBackend* backend, const QString& sql, bool wholeResult)
        : m_backend(backend), m_wholeResult(wholeResult) {
        const QByteArray query = PostgresBackend::numberedMarkers(sql).toUtf8();
        const QByteArray cursor = backend->newName("cw_cursor_");
        m_query.sql = query;
        m_declare.sql = "DECLARE " + cursor + " NO SCROLL CURSOR FOR " + query;
        m_fetch.sql = "FETCH " + QByteArray::number(PageRows) + " FROM " + cursor;
        m_fetchAll.sql = "FETCH ALL FROM " + cursor;
        m_close.sql = "CLOSE " + cursor;
        // For the rest of the read transaction only; a cursor planned for its first rows
        // walks an index where reading all of them wants a scan and a sort.
        m_planWhole.sql = "SELECT set_config('cursor_tuple_fraction', '1', true)";
    }

    // The statement has a single cursor name, so a second run while the first cursor is open would
    // declare a name already in use.
    bool isIdle() const override { return !m_open; }

    Outcome run(const Parameters& params, bool wantRows) override {
        if (!m_backend) throw closedError();
        std::vector<PostgresCall> calls;
        if (!wantRows || m_backend->inUserTransaction()) { // a cursor would end with it
            // The plain query brings the complete result in one go, so the statement stays idle
            // and no read transaction is begun inside the user's.
            calls.push_back(callOf(m_query, params));
            PGresult* r = m_backend->exchange(calls).front();
            Outcome out;
            if (PQresultStatus(r) == PGRES_TUPLES_OK && wantRows) {
                out.columns = shapeFor(r)->columns;
                out.cursor = std::make_unique<BufferedCursor>(r, m_shape);
                return out;
            }
            out.rowsAffected = std::atoi(PQcmdTuples(r));
            PQclear(r);
            return out;
        }
        // Must come before the DECLARE is sent: it queues BEGIN READ ONLY when no read transaction
        // is open, and a cursor declared without HOLD exists only inside a transaction.
        m_backend->cursorOpened();
        m_open = true;
        m_generation = m_backend->generation();
        // The setting has to precede the DECLARE, because that is when the server plans the query.
        if (m_wholeResult) calls.push_back(callOf(m_planWhole, {}));
        calls.push_back(callOf(m_declare, params));
        calls.push_back(callOf(m_fetch, {}));
        std::vector<PGresult*> results;
        try {
            results = m_backend->exchange(calls);
        } catch (const Error&) {
            // No cursor to close; the read transaction, spoilt, still ends.
            m_open = false;
            if (m_backend && m_generation == m_backend->generation()) m_backend->cursorClosed();
            throw;
        }
        // Results stand in the order of the calls, two or three of them; the FETCH came last, so
        // its page is kept and the others are cleared.
        for (size_t i = 0; i + 1 < results.size(); ++i)
            PQclear(results[i]);
        PGresult* page = results.back();
        Outcome out;
        // This call also fills the shared shape on the first run, so it must stay ahead of the
        // line that gives the shape to the cursor.
        out.columns = shapeFor(page)->columns;
        out.cursor = std::make_unique<PagedCursor>(shared_from_this(), page, m_shape);
        out.pinsConnection = true;
        return out;
    }

    void finalize() override { m_backend = nullptr; }

    // The next page, or every row left.
    PGresult* fetch(bool all) {
        // A cursor lives in the session that declared it. After a reconnect its name means nothing
        // to the server, so the rows left cannot be read.
        if (!m_backend || m_generation != m_backend->generation())
            throw Error(Error::DatabaseError, PostgresBackend::source(),
                        QStringLiteral("The connection to the database server was lost before "
                                       "all rows were read."));
        std::vector<PostgresCall> calls;
        calls.push_back(callOf(all ? m_fetchAll : m_fetch, {}));
        return m_backend->exchange(calls).front();
    }

    // The cursor closes with the next statement; it costs no round trip of its own.
    void release() {
        // Both the last page and the cursor's destructor lead here, so a second call has to do
        // nothing.
        if (!m_open) return;
        m_open = false;
        if (m_backend && m_generation == m_backend->generation()) {
            // CLOSE is queued first because the next call may queue a COMMIT; the commit ends the
            // cursor, and a CLOSE after it would fail.
            m_backend->defer(callOf(m_close, {}, shared_from_this()));
            m_backend->cursorClosed();
        }
    }

private:
    const std::shared_ptr<const Shape>& shapeFor(const PGresult* r) {
        if (!m_shape) m_shape = shapeOf(r);
        return m_shape;
    }

    PostgresBackend* m_backend;
    PostgresText m_query, m_declare, m_fetch, m_fetchAll, m_close, m_planWhole;
    std::shared_ptr<const Shape> m_shape;
    quint64 m_generation = 0;
    bool m_open = false;
    bool m_wholeResult = false;
};

// Covers a reader that stops halfway: the server's cursor is released as if it had been read to
// the end.
PagedCursor::~PagedCursor() {
    if (m_page) PQclear(m_page);
    finish();
}

void PagedCursor::finish() {
    if (m_statement) m_statement->release();
    m_statement.reset();
}

bool PagedCursor::fetch(std::vector<Value>& cells) {
    // A loop rather than a single test, since a new page may be empty. Taking such a page drops
    // the statement, and the next turn then returns false.
    while (m_row >= m_rows) {
        if (!m_statement) return false;
        PGresult* page = nullptr;
        try {
            page = m_statement->fetch(m_all);
        } catch (const Error&) {
            // Frees the statement for another run. Later calls find no statement and report the
            // end of the rows instead of throwing again.
            finish();
            throw;
        }
        take(page, m_all);
    }
    const int n = int(m_shape->types.size());
    for (int c = 0; c < n; ++c)
        cells.push_back(readCell(m_page, m_row, c, m_shape->types[size_t(c)]));
    ++m_row;
    return true;
}

// The client's texts for a refused server certificate are terse; say what to check.
QString withCertificateHint(const QString& text) {
    // The match is on the client library's English wording; a translated message passes through
    // without the hint.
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

// Notices (a ROLLBACK outside a transaction, say) are not errors; the client library would
// print them on the standard error of the host. An error that arrives between statements is
// the server ending the session (a shutdown, an administrator): the connection is done for.
void onNotice(void* goodbye, const PGresult* r) {
    // The non-localized severity is compared because the ordinary one may be in the server's
    // language. The first argument is the backend's own flag, registered when the connection is
    // made.
    const char* severity = PQresultErrorField(r, PG_DIAG_SEVERITY_NONLOCALIZED);
    if (severity && (qstrcmp(severity, "FATAL") == 0 || qstrcmp(severity, "PANIC") == 0))
        *static_cast<bool*>(goodbye) = true;
}

// The zero timeout makes this a look without waiting. It also answers true when the other side has
// closed, since reading the end of the stream does not block either.
bool readable(PGconn* conn) {
    pollfd p{PQsocket(conn), POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

// Dates as the readers parse them; a row lock held elsewhere is waited for this long, then
// the statement gives up (SQLite's busy timeout is the same). Compiling a plan costs more
// than these short statements ever gain from it: a broad search's first page took 40 ms
// longer with it.
const char* const SessionSettings =
    "SET DateStyle = 'ISO, MDY'; SET lock_timeout = '5s'; SET jit = off";
const char* const DateStyleSetting = "SET DateStyle = 'ISO, MDY'";
// The same for one transaction, where a pooler hands each one another server connection.
const char* const TransactionSettings =
    "SELECT set_config('lock_timeout', '5s', true), set_config('jit', 'off', true)";

// A paged read holds its transaction open while the clerk looks at the first page; the
// idle limit a site gives the workstations (countwell-db grant) is meant for the row locks
// of a posting, which a read holds none of.
const char* const ReadSettings =
    "SELECT set_config('idle_in_transaction_session_timeout', '15min', true)";

// Statements that PostgreSQL runs only outside a transaction block, pipelines included.
bool refusesTransaction(const QByteArray& sql) {
    static const QRegularExpression words(
        QStringLiteral(R"(\b(DATABASE|TABLESPACE|VACUUM|CONCURRENTLY|SYSTEM|SUBSCRIPTION)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    return words.match(QString::fromUtf8(sql)).hasMatch();
}

// "host:port" of the server in use (of several listed, the one that answered).
QString serverName(PGconn* c) {
    const QString host = QString::fromUtf8(PQhost(c));
    const QString port = QString::fromUtf8(PQport(c));
    return port.isEmpty() ? host : host + u':' + port;
}

// A pooler (pgbouncer) passes the statements on over a connection of its own, so the port
// the server sees is not the one connected to, or one side is a local socket and the other
// is not. A pooler on the server's own port on another machine goes unseen: the
// connection string then says so (see PostgresBackend).
bool behindPooler(PGconn* c, const PGresult* ports) {
    const bool viaSocket = PQhost(c)[0] == '/' || PQhost(c)[0] == '@';
    const bool serverSocket = PQgetisnull(ports, 0, 0);
    if (viaSocket != serverSocket) return true;
    if (viaSocket) return false;
    const char* port = PQport(c);
    const int connected = port && *port ? std::atoi(port) : 5432;
    return connected != std::atoi(PQgetvalue(ports, 0, 0));
}

} // namespace

std::unique_ptr<Backend> PostgresBackend::open(const ConnectionInfo& info) {
    std::unique_ptr<PostgresBackend> b(new PostgresBackend(
        info.target.toUtf8(), info.password.toUtf8(), info.answerTimeoutSeconds));
    b->m_alwaysUnnamed = info.behindPooler;
    b->connectWithin(info.connectWaitSeconds);
    return b;
}

PostgresBackend::PostgresBackend(QByteArray conninfo, QByteArray password, int answerSeconds)
    : m_conninfo(std::move(conninfo)), m_password(std::move(password)),
      m_answerSeconds(answerSeconds) {
    m_beginRead.sql = "BEGIN READ ONLY";
    m_localSettings.sql = TransactionSettings;
    m_readSettings.sql = ReadSettings;
    m_commit.sql = "COMMIT";
    m_rollback.sql = "ROLLBACK";
}

PostgresBackend::~PostgresBackend() {
    // Calls still held back are dropped unsent, and the server undoes a transaction left open when
    // the session ends.
    m_pending.clear();
    if (m_conn) PQfinish(m_conn);
}

void PostgresBackend::connect() {
    if (m_conn) PQfinish(m_conn);
    m_conn = nullptr;
    // A link that goes silent (a pulled cable, a NAT that forgot the connection) is noticed
    // within seconds instead of never; the connection string may say otherwise, since its
    // keys (expanded from dbname) come after these.
    const char* keys[] = {"connect_timeout",  "keepalives",
                          "keepalives_idle",  "keepalives_interval",
                          "keepalives_count", "tcp_user_timeout",
                          "dbname",           "password",
                          "client_encoding",  nullptr};
    const char* values[] = {"15",
                            "1",
                            "10",
                            "5",
                            "3",
                            "20000",
                            m_conninfo.constData(),
                            m_password.isEmpty() ? nullptr : m_password.constData(),
                            "UTF8",
                            nullptr};
    PGconn* c = PQconnectdbParams(keys, values, /*expand_dbname=*/1);
    if (PQstatus(c) != CONNECTION_OK) {
        QString text = QString::fromUtf8(PQerrorMessage(c)).trimmed();
        PQfinish(c);
        if (text.isEmpty()) text = QStringLiteral("The server could not be reached.");
        throw Error(Error::DatabaseError, source(), withCertificateHint(text));
    }
    m_serverEnded = false;
    PQsetNoticeReceiver(c, onNotice, &m_serverEnded);
    auto fail = [&](PGresult* r) {
        Error e = engineError(r, c);
        PQclear(r);
        PQfinish(c);
        throw e;
    };
    PGresult* r = PQexec(c, "SELECT inet_server_port(), pg_is_in_recovery()");
    if (PQresultStatus(r) != PGRES_TUPLES_OK) fail(r);
    m_where = serverName(c);
    m_pooled = m_alwaysUnnamed || behindPooler(c, r);
    m_standby = PQntuples(r) > 0 && PQgetvalue(r, 0, 1)[0] == 't';
    PQclear(r);
    // Behind a pooler a session setting would stay on whichever server connection took it;
    // the pooler carries DateStyle over itself, the rest goes with every transaction.
    r = PQexec(c, m_pooled ? DateStyleSetting : SessionSettings);
    if (PQresultStatus(r) != PGRES_COMMAND_OK) fail(r);
    PQclear(r);
    m_conn = c;
    ++m_generation;
    m_openCursors = 0;
    m_readTransaction = false;
    m_settingsInTransaction = false;
}

Error PostgresBackend::lostError() const {
    if (m_timedOut)
        return Error(Error::DatabaseError, source(),
                     noAnswerText() + QStringLiteral(" The server undoes the transaction, so "
                                                     "nothing of it was saved."));
    return Error(Error::DatabaseError, source(),
                 QStringLiteral("The connection to the database server was lost during a "
                                "transaction. The server undid the transaction, so nothing of "
                                "it was saved."));
}

// Statements prepared until now stay on the server connection that took them, and so do the
// session settings: nothing on this side can take them back from a pooled connection. From
// now on every statement is unnamed and the settings go with each transaction.
void PostgresBackend::setLink(int answerTimeoutSeconds, bool behindPooler) {
    m_answerSeconds = answerTimeoutSeconds;
    if (!behindPooler || m_pooled) return;
    m_alwaysUnnamed = true;
    m_pooled = true;
    m_settingsInTransaction = m_conn && PQtransactionStatus(m_conn) != PQTRANS_IDLE;
}

bool PostgresBackend::isBroken() const {
    return !m_conn || PQstatus(m_conn) != CONNECTION_OK || m_lostTransaction;
}

LinkFacts PostgresBackend::linkFacts() const {
    LinkFacts f;
    f.server = m_where;
    f.pooled = m_pooled;
    f.standby = m_standby;
    if (!m_conn) return f;
    f.encrypted = PQsslInUse(m_conn) == 1;
    if (const char* p = PQsslAttribute(m_conn, "protocol")) f.protocol = QString::fromUtf8(p);
    if (PQconninfoOption* options = PQconninfo(m_conn)) {
        for (PQconninfoOption* o = options; o->keyword; ++o)
            if (qstrcmp(o->keyword, "sslmode") == 0 && o->val)
                f.sslmode = QString::fromUtf8(o->val);
        PQconninfoFree(options);
    }
    return f;
}

QString PostgresBackend::noAnswerText() const {
    const QString span = m_answerSeconds == 1 ? QStringLiteral("1 second")
                                              : QStringLiteral("%1 seconds").arg(m_answerSeconds);
    return QStringLiteral("The database server %1 did not answer within %2, so the "
                          "connection to it was closed.")
        .arg(m_where, span);
}

bool PostgresBackend::awaitAnswer() {
    if (m_answerSeconds <= 0) return true;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds(m_answerSeconds);
    while (PQisBusy(m_conn)) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        pollfd p{PQsocket(m_conn), POLLIN, 0};
        const int n = ::poll(&p, 1, int(left.count()));
        if (n < 0 && errno == EINTR) continue; // a first Ctrl+C: the caller stops later
        if (n != 0 && PQconsumeInput(m_conn) == 0) return true; // broken: the result says so
    }
    return true;
}

// The server's words, with what a site does about the two refusals that come from its
// setup rather than from the data.
Error PostgresBackend::failureOf(const PGresult* result) const {
    Error e = engineError(result, m_conn);
    const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    if (qstrcmp(state, "25006") == 0) // read_only_sql_transaction
        return Error(e.number(), e.source(),
                     m_standby ? QStringLiteral("The server %1 is a read-only standby; connect to "
                                                "the primary, or list both with "
                                                "target_session_attrs=read-write (%2).")
                                     .arg(m_where, e.description())
                               : QStringLiteral("The server %1 takes no changes: its "
                                                "transactions are read-only (%2).")
                                     .arg(m_where, e.description()));
    if (qstrcmp(state, "42501") == 0) // insufficient_privilege
        return Error(e.number(), e.source(),
                     e.description() +
                         QStringLiteral("\nThe login lacks a right the system needs: run "
                                        "countwell-db grant again as the schema's owner."));
    return e;
}

// A server that shuts down says so before it closes the connection; reading what came
// meanwhile notices that without a round trip.
void PostgresBackend::ensureOpen() {
    if (m_lostTransaction) throw lostError();
    // What came meanwhile, up to the end of the connection.
    for (int reads = 0;
         reads < 4 && m_conn && PQstatus(m_conn) == CONNECTION_OK && readable(m_conn); ++reads)
        PQconsumeInput(m_conn);
    if (m_conn && PQstatus(m_conn) == CONNECTION_OK && !m_serverEnded) return;
    m_pending.clear();
    if (m_userTransaction) {
        m_lostTransaction = true;
        m_lostAfterSending = false;
        throw lostError();
    }
    // Once, or while a failover's gap lasts for a program that may wait; after that the next
    // statement tries again.
    try {
        connectWithin(m_reconnectSeconds);
    } catch (const Error& e) {
        throw Error(Error::DatabaseError, source(),
                    QStringLiteral("No connection to the database server: ") + e.description());
    }
}

void PostgresBackend::connectWithin(int seconds) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        try {
            connect();
            return;
        } catch (const Error&) {
            if (std::chrono::steady_clock::now() >= giveUp) throw;
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
}

std::vector<PGresult*> PostgresBackend::exchange(std::vector<PostgresCall>& calls) {
    m_answerLost = false;
    ensureOpen();
    std::vector<PostgresCall> given = std::move(m_pending);
    m_pending.clear();
    const size_t held = given.size();
    for (PostgresCall& c : calls)
        given.push_back(std::move(c));

    // Behind a pooler each transaction may run on another server connection: the settings
    // go with its first statement (after its BEGIN), for it alone, in every transaction the
    // pipeline holds (a read's COMMIT may be followed by the next BEGIN). A lone statement
    // that refuses to share its implicit transaction (CREATE DATABASE) goes without them, and
    // so does a lone procedure call: the kit's functions set for themselves what they need
    // (the posting its lock limit), which saves a statement on the way there.
    std::vector<PostgresCall> all;
    std::vector<char> answered; // the result goes back to the caller
    all.reserve(given.size() + 2);
    const bool alone = given.size() == 1 && !m_userTransaction && !m_readTransaction;
    bool covered =
        !m_pooled || m_settingsInTransaction ||
        (alone && (given[0].text->ownSettings || refusesTransaction(given[0].text->sql)));
    for (size_t i = 0; i < given.size(); ++i) {
        const PostgresText* t = given[i].text;
        const bool begins = t == &m_begin || t == &m_beginRead;
        if (!covered && !begins) {
            all.push_back(callOf(m_localSettings, {}));
            answered.push_back(0);
            covered = true;
        }
        if (m_pooled && (begins || t == &m_commit || t == &m_rollback)) covered = false;
        all.push_back(std::move(given[i]));
        answered.push_back(i >= held);
    }

    std::vector<char> preparing(all.size(), 0);
    bool sent = PQenterPipelineMode(m_conn) == 1;
    std::vector<const char*> values;
    for (size_t i = 0; sent && i < all.size(); ++i) {
        PostgresText& t = *all[i].text;
        if (m_pooled) { // the unnamed statement: nothing is left on the server connection
            values.clear();
            for (size_t v = 0; v < all[i].values.size(); ++v)
                values.push_back(all[i].isNull[v] ? nullptr : all[i].values[v].constData());
            sent = PQsendQueryParams(m_conn, t.sql.constData(), int(values.size()), nullptr,
                                     values.data(), nullptr, nullptr, 0) == 1;
            continue;
        }
        if (t.generation != m_generation) {
            if (t.name.isEmpty()) t.name = newName("cw_");
            sent = PQsendPrepare(m_conn, t.name.constData(), t.sql.constData(), 0, nullptr) == 1;
            if (!sent) break;
            t.generation = m_generation; // undone below when the server refuses it
            preparing[i] = 1;
        }
        values.clear();
        for (size_t v = 0; v < all[i].values.size(); ++v)
            values.push_back(all[i].isNull[v] ? nullptr : all[i].values[v].constData());
        sent = PQsendQueryPrepared(m_conn, t.name.constData(), int(values.size()), values.data(),
                                   nullptr, nullptr, 0) == 1;
    }
    if (sent) sent = PQpipelineSync(m_conn) == 1;
    ++m_roundTrips;

    std::optional<Error> failure;
    std::vector<PGresult*> results;
    bool broken = !sent;
    m_timedOut = false;
    auto next = [&]() -> PGresult* {
        if (!broken && !awaitAnswer()) m_timedOut = true;
        PGresult* r = broken || m_timedOut ? nullptr : PQgetResult(m_conn);
        if (!r || PQstatus(m_conn) != CONNECTION_OK) broken = true;
        return r;
    };
    auto endOfCommand = [&] {
        if (broken) return;
        if (PGresult* extra = PQgetResult(m_conn)) PQclear(extra);
    };
    for (size_t i = 0; i < all.size() && !broken; ++i) {
        if (preparing[i]) {
            PGresult* r = next();
            if (PQresultStatus(r) != PGRES_COMMAND_OK) {
                all[i].text->generation = 0;
                if (!failure && r && PQresultStatus(r) != PGRES_PIPELINE_ABORTED)
                    failure = failureOf(r);
            }
            PQclear(r);
            endOfCommand();
        }
        PGresult* r = next();
        const ExecStatusType status = PQresultStatus(r);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK && !failure && r &&
            status != PGRES_PIPELINE_ABORTED)
            failure = failureOf(r);
        endOfCommand();
        if (answered[i] && !broken)
            results.push_back(r);
        else
            PQclear(r);
    }
    if (!broken) {
        PGresult* sync = next();
        PQclear(sync);
    }
    if (!broken && PQexitPipelineMode(m_conn) != 1) broken = true;

    if (broken) {
        // Handed to the client library, so it may have reached the server and run there.
        m_answerLost = !all.empty();
        for (PGresult* r : results)
            PQclear(r);
        const QString text =
            m_timedOut ? noAnswerText() : QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
        for (PostgresCall& c : all)
            c.text->generation = 0;
        PQfinish(m_conn);
        m_conn = nullptr;
        m_openCursors = 0;
        m_readTransaction = false;
        m_settingsInTransaction = false;
        if (m_userTransaction) {
            m_lostTransaction = true;
            m_lostAfterSending = true;
            throw lostError();
        }
        if (m_timedOut) throw Error(Error::DatabaseError, source(), text);
        throw Error(Error::DatabaseError, source(),
                    QStringLiteral("The connection to the database server was lost: ") + text);
    }
    m_settingsInTransaction = covered && PQtransactionStatus(m_conn) != PQTRANS_IDLE;
    if (failure) {
        for (PGresult* r : results)
            PQclear(r);
        throw *failure;
    }
    return results;
}

// An error in a held-back call is thrown by the exchange that sends it, and so may surface under a
// later statement.
void PostgresBackend::defer(PostgresCall call) {
    m_pending.push_back(std::move(call));
}

// Statements and cursors draw on one counter that a reconnect does not reset, giving names such as
// cw_1 and cw_cursor_2 without repeats.
QByteArray PostgresBackend::newName(const char* prefix) {
    return prefix + QByteArray::number(++m_names);
}

void PostgresBackend::cursorOpened() {
    if (!m_readTransaction) {
        defer(callOf(m_beginRead, {}));
        defer(callOf(m_readSettings, {}));
        m_readTransaction = true;
    }
    ++m_openCursors;
}

void PostgresBackend::cursorClosed() {
    // Open cursors share one read transaction. With two open, the first to close lowers the count
    // to 1 and nothing is sent; the second brings it to 0 and queues the commit. After a failed
    // statement that COMMIT makes the server roll back, which ends the transaction just as well.
    if (m_openCursors > 0 && --m_openCursors == 0 && m_readTransaction) {
        defer(callOf(m_commit, {}));
        m_readTransaction = false;
    }
}

// The statement keeps a bare pointer to this backend, so it must be finalized before the backend
// goes.
std::shared_ptr<Statement> PostgresBackend::prepare(const QString& sql) {
    return std::make_shared<PostgresStatement>(this, sql);
}

std::shared_ptr<Statement> PostgresBackend::prepareCall(const QString& sql) {
    return std::make_shared<PostgresStatement>(this, sql, /*ownSettings=*/true);
}

std::shared_ptr<Statement> PostgresBackend::preparePaged(const QString& sql, bool wholeResult) {
    return std::make_shared<PagedStatement>(this, sql, wholeResult);
}

std::shared_ptr<Statement> PostgresBackend::prepareNamed(const QString&, const QStringList&) {
    throw Error(Error::DatabaseError, source(),
                QStringLiteral("Procedures run as functions on this engine."));
}

void PostgresBackend::runScript(const QString& script) {
    // What was held back has to reach the server before the script; an exchange without new calls
    // sends just that.
    if (!m_pending.empty()) {
        std::vector<PostgresCall> none;
        exchange(none);
    }
    ensureOpen();
    // The simple protocol accepts several statements in one text, which a prepared statement
    // cannot. It stops at the first error and returns the last result.
    PGresult* r = PQexec(m_conn, script.toUtf8().constData());
    ++m_roundTrips;
    const ExecStatusType status = PQresultStatus(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY) {
        Error e = engineError(r, m_conn);
        PQclear(r);
        if (PQstatus(m_conn) != CONNECTION_OK) {
            PQfinish(m_conn);
            m_conn = nullptr;
            if (m_userTransaction) {
                m_lostTransaction = true;
                throw lostError();
            }
        }
        throw e;
    }
    PQclear(r);
}

void PostgresBackend::runFixed(PostgresText& text) {
    std::vector<PostgresCall> calls;
    // The text is a member of the backend and outlives the call, so nothing needs to be kept alive
    // for it.
    calls.push_back(callOf(text, {}));
    PQclear(exchange(calls).front());
}

// Sent with the transaction's first statement.
void PostgresBackend::begin(const QString& sql) {
    // A dead connection is replaced here, while there is no transaction to lose. Once the flag
    // below is set, the same loss is an error.
    ensureOpen();
    const QByteArray text = sql.toUtf8();
    // The same opening text keeps its prepared statement; a different one starts afresh, without a
    // name and with generation 0.
    if (m_begin.sql != text) m_begin = PostgresText{text, {}, 0};
    defer(callOf(m_begin, {}));
    m_userTransaction = true;
}

void PostgresBackend::commit() {
    if (m_lostTransaction) throw lostError();
    try {
        runFixed(m_commit);
    } catch (const Error& e) {
        // The server may have committed before the connection went: say what is known.
        if (m_lostTransaction && m_lostAfterSending)
            throw Error(e.number(), e.source(),
                        QStringLiteral("The connection to the database server was lost while "
                                       "the transaction was being committed, so whether it was "
                                       "saved is not known."));
        // A statement held back failed: the transaction stays open, in error, until the
        // rollback.
        const PGTransactionStatusType s = m_conn ? PQtransactionStatus(m_conn) : PQTRANS_UNKNOWN;
        // The server's view decides. If it still has the transaction, a rollback is due; if it is
        // idle, as after a deferred constraint failed at the commit, the transaction is already
        // over.
        m_userTransaction = m_lostTransaction || s == PQTRANS_INTRANS || s == PQTRANS_INERROR;
        throw;
    }
    m_userTransaction = false;
}

void PostgresBackend::rollback() {
    m_pending.clear(); // undone anyway
    // With the session gone the server has undone the work itself, so clearing the flags is
    // enough, and the next statement may connect again.
    if (m_lostTransaction || !m_conn || PQstatus(m_conn) != CONNECTION_OK) {
        m_lostTransaction = false;
        m_userTransaction = false;
        return;
    }
    // Cleared before sending, so that a connection lost during the ROLLBACK is not recorded as a
    // lost transaction that needs another one.
    m_userTransaction = false;
    runFixed(m_rollback);
}

// A lost transaction still counts, because it takes a rollback to clear that state.
bool PostgresBackend::inTransaction() const {
    return m_userTransaction || m_lostTransaction;
}

// Numbers the question marks from left to right, leaving those in literals, quoted names, comments
// and dollar-quoted bodies alone: "a = ? and b = '?' and c = ?" becomes "a = $1 and b = '?' and c
// = $2".
QString PostgresBackend::numberedMarkers(const QString& sql) {
    if (!sql.contains(u'?')) return sql;
    QString out;
    out.reserve(sql.size() + 16);
    int number = 0;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        // A literal such as 'it''s ?' is taken as two that touch, 'it' and 's ?', and both are
        // copied unchanged.
        if (c == u'\'' || c == u'"') { // literal or quoted name, doubled quotes included
            const qsizetype end = sql.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? n : end + 1;
            out += QStringView(sql).sliced(i, stop - i);
            i = stop - 1;
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            const qsizetype end = sql.indexOf(u'\n', i);
            const qsizetype stop = end < 0 ? n : end;
            out += QStringView(sql).sliced(i, stop - i);
            i = stop - 1;
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            out += QStringView(sql).sliced(i, stop - i);
            i = stop - 1;
        } else if (c == u'$' &&
                   (i == 0 || !(sql.at(i - 1).isLetterOrNumber() || sql.at(i - 1) == u'_'))) {
            // A dollar-quoted body: $tag$ ... $tag$ ($1 and the like are no tags).
            qsizetype j = i + 1;
            while (j < n && (sql.at(j).isLetter() || sql.at(j) == u'_' ||
                             (j > i + 1 && sql.at(j).isDigit())))
                ++j;
            // In "$f$ ? $f$" the scan stops at the second dollar sign, the tag is "$f$", and the
            // text up to its next occurrence is copied whole. In "$1" the digit cannot begin a
            // tag, so just the dollar sign is copied and the scan goes on.
            if (j < n && sql.at(j) == u'$') {
                const QString tag = sql.sliced(i, j - i + 1);
                const qsizetype end = sql.indexOf(tag, j + 1);
                const qsizetype stop = end < 0 ? n : end + tag.size();
                out += QStringView(sql).sliced(i, stop - i);
                i = stop - 1;
            } else {
                out += c;
            }
        } else if (c == u'?') {
            out += u'$' + QString::number(++number);
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace platform::db
