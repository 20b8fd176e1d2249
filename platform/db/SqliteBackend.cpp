#include "platform/db/SqliteBackend.h"

#include "platform/db/CanonicalText.h"
#include "platform/db/SqliteErrors.h"
#include "platform/db/SqliteFunctions.h"
#include "platform/value/Error.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <limits>
#include <optional>
#include <unistd.h>

namespace platform::db {

namespace {

// How a column's values are read, from the type the table declares for it.
enum class Kind { Plain, Date, Money, Boolean };

// Matches parts of the name, so SMALLDATETIME and TIMESTAMP are dates and SMALLMONEY is money; BIT
// must match whole.
Kind kindOf(const char* declared) {
    if (!declared) return Kind::Plain; // an expression: its storage class decides
    const QByteArray t = QByteArray(declared).toUpper();
    if (t.contains("DATE") || t.contains("TIME")) return Kind::Date;
    if (t.contains("MONEY") || t.contains("CURRENCY")) return Kind::Money;
    if (t.contains("BOOL") || t == "BIT") return Kind::Boolean;
    return Kind::Plain;
}

// Picks the narrower type that fits: 2147483647 stays 32-bit, 2147483648 becomes 64-bit.
Value integerValue(sqlite3_int64 v) {
    if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
        return Value(int32_t(v));
    return Value(int64_t(v));
}

Value textValue(sqlite3_value* cell) {
    const char* p = reinterpret_cast<const char*>(sqlite3_value_text(cell));
    return Value(QString::fromUtf8(p, sqlite3_value_bytes(cell)));
}

// One call into the engine per cell: the value's own accessors take no lock, and a
// statement is read by the one thread that runs its connection.
Value readCell(sqlite3_stmt* st, int i, Kind kind) {
    sqlite3_value* cell = sqlite3_column_value(st, i);
    const int storage = sqlite3_value_type(cell);
    if (storage == SQLITE_NULL) return Value::null();
    switch (kind) {
    case Kind::Date:
        if (storage == SQLITE_TEXT) {
            DateTime d;
            const char* p = reinterpret_cast<const char*>(sqlite3_value_text(cell));
            if (parseCanonicalDate(p, sqlite3_value_bytes(cell), d)) return Value(d);
            return textValue(cell); // not a date after all: hand out what is there
        }
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)
            return Value(DateTime(sqlite3_value_double(cell)));
        break;
    case Kind::Money:
        if (storage == SQLITE_INTEGER) {
            const sqlite3_int64 whole = sqlite3_value_int64(cell);
            constexpr sqlite3_int64 limit = std::numeric_limits<int64_t>::max() / Currency::Scale;
            if (whole > limit || whole < -limit)
                throw Error::standard(Error::Overflow, SqliteBackend::source());
            return Value(Currency::fromScaled(whole * Currency::Scale));
        }
        if (storage == SQLITE_FLOAT) return Value(Currency::fromDouble(sqlite3_value_double(cell)));
        if (storage == SQLITE_TEXT) {
            Currency c;
            const char* p = reinterpret_cast<const char*>(sqlite3_value_text(cell));
            if (parseDecimalCurrency(p, sqlite3_value_bytes(cell), c)) return Value(c);
            return textValue(cell);
        }
        break;
    case Kind::Boolean:
        if (storage == SQLITE_INTEGER) return Value(sqlite3_value_int64(cell) != 0);
        break;
    case Kind::Plain:
        break;
    }
    switch (storage) {
    case SQLITE_INTEGER:
        return integerValue(sqlite3_value_int64(cell));
    case SQLITE_FLOAT:
        return Value(sqlite3_value_double(cell));
    default:
        return textValue(cell); // text, and blobs as their bytes read as text
    }
}

// Into a buffer that keeps its room from the last run: ASCII is copied as it is.
void writeUtf8(const QString& text, QByteArray& out) {
    out.resize(text.size());
    char* p = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80) {
            out = text.toUtf8();
            return;
        }
        p[i] = char(c);
    }
}

class SqliteStatement;

class SqliteCursor final : public Cursor {
public:
    SqliteCursor(std::shared_ptr<SqliteStatement> statement, quint64 run, bool hasRow)
        : m_statement(std::move(statement)), m_run(run), m_hasRow(hasRow) {}
    ~SqliteCursor() override;
    bool fetch(std::vector<Value>& cells) override;
    // A value is converted only when it is read: a date is parsed, a text decoded, only
    // for the columns a caller looks at.
    bool readsLazily() const override { return true; }
    Value read(int column) override;
    // The connection closes: the row handed out is converted while the engine still has it.
    void keepRow();

private:
    struct Kept {
        Value value;
        std::optional<Error> failure;
    };
    std::shared_ptr<SqliteStatement> m_statement; // null once the rows are all read
    quint64 m_run;
    bool m_hasRow; // the engine stands on a row not handed out yet
    std::vector<Kept> m_kept;
};

class SqliteStatement final : public Statement,
                              public std::enable_shared_from_this<SqliteStatement> {
public:
    // With `named`, markers[i] is the engine's index of the i-th value (0: unused).
    // `control`: a BEGIN or COMMIT, which the engine counts as read-only.
    SqliteStatement(sqlite3* db, sqlite3_stmt* st, bool named, std::vector<int> markers,
                    bool control = false)
        : m_db(db), m_stmt(st), m_named(named), m_markers(std::move(markers)) {
        readShape();
        m_readOnly = sqlite3_stmt_readonly(st) != 0;
        m_writes = control || !m_readOnly;
    }
    ~SqliteStatement() override { finalize(); }

    bool isIdle() const override { return !m_busy; }

    Outcome run(const Parameters& params, bool wantRows) override {
        if (!m_stmt)
            throw Error(Error::DatabaseError, SqliteBackend::source(),
                        QStringLiteral("The connection is closed."));
        sqlite3_reset(m_stmt);
        // A failure inside a transaction loses it too, even when this statement only reads.
        m_saving = m_writes || sqlite3_get_autocommit(m_db) == 0;
        bind(params);
        ++m_run;
        Outcome out;
        const bool hasRow = step();
        // The engine prepares a statement again after a schema change; "SELECT *" may
        // then have other columns.
        if (sqlite3_column_count(m_stmt) != int(m_kinds.size())) readShape();
        if (wantRows && m_columns) {
            out.columns = m_columns;
            if (hasRow) {
                m_busy = true;
                auto cursor = std::make_unique<SqliteCursor>(shared_from_this(), m_run, true);
                m_reader = cursor.get();
                out.cursor = std::move(cursor);
            } else {
                release(m_run);
                out.cursor = std::make_unique<SqliteCursor>(nullptr, 0, false);
            }
            return out;
        }
        if (hasRow)
            while (step()) {
            }
        out.rowsAffected = m_readOnly ? 0 : sqlite3_changes(m_db);
        release(m_run);
        return out;
    }

    void finalize() override {
        if (m_busy && m_reader) m_reader->keepRow();
        m_reader = nullptr;
        if (m_stmt) sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        m_busy = false;
        m_texts.clear();
    }

    // For the cursor of run `run`: whether it still owns the engine's position.
    bool owns(quint64 run) const { return m_stmt && m_busy && run == m_run; }

    int columnCount() const { return int(m_kinds.size()); }
    Value readColumn(int column) { return readCell(m_stmt, column, m_kinds[size_t(column)]); }

    // Advances; true on a row. An engine error ends the run and reaches the caller.
    bool step() {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        Error e = sqliteError(m_db, m_saving);
        release(m_run);
        throw e;
    }

    void release(quint64 run) {
        if (run != m_run || !m_stmt) return;
        sqlite3_reset(m_stmt);
        m_busy = false;
        m_reader = nullptr;
        // Short texts keep their buffers for the next run; a long one is not held.
        if (std::any_of(m_texts.begin(), m_texts.end(),
                        [](const QByteArray& b) { return b.capacity() > 1024; }))
            m_texts.clear();
    }

private:
    // Keeps m_kinds and the column names in step, one entry per column. A new Columns object is
    // made each time because earlier results may still share the old one.
    void readShape() {
        m_kinds.clear();
        m_columns.reset();
        const int n = sqlite3_column_count(m_stmt);
        if (n == 0) return;
        auto columns = std::make_shared<Columns>();
        for (int i = 0; i < n; ++i) {
            columns->names.append(QString::fromUtf8(sqlite3_column_name(m_stmt, i)));
            m_kinds.push_back(kindOf(sqlite3_column_decltype(m_stmt, i)));
        }
        m_columns = std::move(columns);
    }

    void bind(const Parameters& params) {
        const int expected = m_named ? int(m_markers.size()) : sqlite3_bind_parameter_count(m_stmt);
        if (params.size() != expected)
            throw Error(Error::DatabaseError, SqliteBackend::source(),
                        QStringLiteral("The statement takes %1 values; %2 were given.")
                            .arg(expected)
                            .arg(params.size()));
        // Every marker is bound again below, so old bindings need no clearing.
        m_textsBound = 0;
        for (int i = 0; i < params.size(); ++i) {
            const int slot = m_named ? m_markers[size_t(i)] : i + 1;
            if (slot > 0) bindOne(slot, params.at(i));
        }
    }

    void bindOne(int slot, const Value& v) {
        int rc = SQLITE_OK;
        switch (v.type()) {
        case Value::Type::Empty:
        case Value::Type::Null:
            rc = sqlite3_bind_null(m_stmt, slot);
            break;
        case Value::Type::Bool:
            rc = sqlite3_bind_int(m_stmt, slot, *v.getIf<bool>() ? 1 : 0);
            break;
        case Value::Type::Int16:
            rc = sqlite3_bind_int(m_stmt, slot, *v.getIf<int16_t>());
            break;
        case Value::Type::Int32:
            rc = sqlite3_bind_int(m_stmt, slot, *v.getIf<int32_t>());
            break;
        case Value::Type::Int64:
            rc = sqlite3_bind_int64(m_stmt, slot, *v.getIf<int64_t>());
            break;
        case Value::Type::Double:
            rc = sqlite3_bind_double(m_stmt, slot, *v.getIf<double>());
            break;
        case Value::Type::Currency:
            rc = sqlite3_bind_double(m_stmt, slot, v.getIf<Currency>()->toDouble());
            break;
        case Value::Type::Date:
            rc = bindText(slot, canonicalDateText(*v.getIf<DateTime>()));
            break;
        case Value::Type::Text:
            rc = bindText(slot, *v.getIf<QString>());
            break;
        }
        if (rc != SQLITE_OK) throw sqliteError(m_db, m_saving);
    }

    // The engine keeps text as UTF-8: converting here is cheaper than its own
    // conversion from UTF-16. The bytes live until the next reset. Given without a
    // length, a text is known to end in a NUL, so a function that needs one (rtrim)
    // uses it in place instead of copying it on every run; a text with a NUL inside
    // needs its length.
    int bindText(int slot, const QString& text) {
        if (m_textsBound == m_texts.size()) m_texts.emplace_back();
        QByteArray& bytes = m_texts[m_textsBound++];
        writeUtf8(text, bytes);
        const int length = bytes.contains('\0') ? int(bytes.size()) : -1;
        return sqlite3_bind_text(m_stmt, slot, bytes.constData(), length, SQLITE_STATIC);
    }

    sqlite3* m_db;
    sqlite3_stmt* m_stmt;
    bool m_named;
    std::vector<int> m_markers;
    std::vector<Kind> m_kinds;
    std::shared_ptr<const Columns> m_columns;
    std::vector<QByteArray> m_texts; // the first m_textsBound are bound
    size_t m_textsBound = 0;
    quint64 m_run = 0;
    SqliteCursor* m_reader = nullptr; // of the current run, while it is busy
    bool m_busy = false;
    bool m_readOnly = false;
    bool m_writes = false;
    bool m_saving = false; // of the current run: its failure means nothing was saved
};

SqliteCursor::~SqliteCursor() {
    // A cursor dropped halfway frees the statement for its next run.
    if (m_statement) m_statement->release(m_run);
}

static Error closedBeforeRead() {
    return Error(Error::DatabaseError, SqliteBackend::source(),
                 QStringLiteral("The connection was closed before all rows were read."));
}

bool SqliteCursor::fetch(std::vector<Value>& cells) {
    m_kept.clear();
    if (!m_statement) return false;
    if (!m_statement->owns(m_run)) {
        m_statement.reset();
        throw closedBeforeRead();
    }
    if (!m_hasRow && !m_statement->step()) {
        m_statement->release(m_run);
        m_statement.reset();
        return false;
    }
    cells.resize(cells.size() + size_t(m_statement->columnCount()));
    m_hasRow = false;
    return true;
}

Value SqliteCursor::read(int column) {
    if (!m_kept.empty()) {
        const Kept& k = m_kept[size_t(column)];
        if (k.failure) throw *k.failure;
        return k.value;
    }
    if (!m_statement || !m_statement->owns(m_run)) throw closedBeforeRead();
    return m_statement->readColumn(column);
}

void SqliteCursor::keepRow() {
    if (m_hasRow) return; // not handed out: reading it is refused, as for the rows after it
    for (int column = 0; column < m_statement->columnCount(); ++column) {
        Kept k;
        try {
            k.value = m_statement->readColumn(column);
        } catch (const Error& e) {
            k.failure = e;
        }
        m_kept.push_back(std::move(k));
    }
}

sqlite3_stmt* prepareRaw(sqlite3* db, const QString& sql) {
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v3(db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &st,
                           &tail) != SQLITE_OK) {
        Error e = sqliteError(db, sqlite3_get_autocommit(db) == 0);
        sqlite3_finalize(st);
        throw e;
    }
    if (!st) // only blanks or a comment
        throw Error(Error::DatabaseError, SqliteBackend::source(),
                    QStringLiteral("The statement is empty."));
    // The engine would quietly skip whatever follows the first statement.
    for (; tail && *tail; ++tail)
        if (*tail != ';' && !std::isspace(static_cast<unsigned char>(*tail))) {
            sqlite3_finalize(st);
            throw Error(
                Error::DatabaseError, SqliteBackend::source(),
                QStringLiteral("cannot insert multiple commands into a prepared statement"));
        }
    return st;
}

} // namespace

namespace {

sqlite3* openHandle(const QByteArray& name, int flags) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(name.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        Error e = db ? sqliteError(db, false)
                     : Error(Error::DatabaseError, SqliteBackend::source(),
                             QString::fromUtf8(sqlite3_errstr(rc)));
        sqlite3_close_v2(db);
        throw e;
    }
    sqlite3_busy_timeout(db, kSqliteBusyTimeoutMs);
    return db;
}

// Readers and one writer side by side, and the kit's foreign keys enforced. A file the
// engine could open for reading only keeps its journal and is read once, to learn whether
// its wal index can be had.
int setUp(sqlite3* db) {
    const char* script = sqlite3_db_readonly(db, "main") == 1
                             ? "PRAGMA foreign_keys=ON; SELECT count(*) FROM sqlite_master;"
                             : "PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON;";
    return sqlite3_exec(db, script, nullptr, nullptr, nullptr);
}

// Asked of the system (not read from the mode bits), so that a read-only mount and an
// immutable file or folder count, for root too.
bool writable(const QString& path) {
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

bool fileOrFolderReadOnly(const QString& file) {
    const QFileInfo f(file);
    return !writable(f.absoluteFilePath()) || !writable(f.absolutePath());
}

// The file read as it stands, without the wal index the engine would make beside it.
QByteArray immutableUri(const QString& file) {
    return "file:" + QUrl::toPercentEncoding(QFileInfo(file).absoluteFilePath(), "/") +
           "?immutable=1";
}

} // namespace

std::unique_ptr<Backend> SqliteBackend::open(const ConnectionInfo& info) {
    sqlite3* db = openHandle(info.target.toUtf8(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    int rc = setUp(db);
    // The file or its folder may not be written, so no wal index can be made beside it.
    // With no wal file left to read, nothing writes the file now (a writer keeps one
    // while it has the file open) and it is read as it stands.
    if ((rc == SQLITE_CANTOPEN || (rc & 0xff) == SQLITE_READONLY) &&
        info.target != QStringLiteral(":memory:") && fileOrFolderReadOnly(info.target)) {
        if (QFileInfo(info.target + QStringLiteral("-wal")).size() > 0) {
            sqlite3_close_v2(db);
            throw Error(
                Error::DatabaseError, source(),
                QStringLiteral("The database file '%1' cannot be read here: changes are left in "
                               "'%1-wal', and reading them needs a file made beside "
                               "them, in a folder that may not be written. Open it once "
                               "where its folder may be written, then try again.")
                    .arg(info.target));
        }
        sqlite3_close_v2(db);
        db = openHandle(immutableUri(info.target), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
        rc = setUp(db);
    }
    if (rc != SQLITE_OK) {
        Error e = sqliteError(db, false);
        sqlite3_close_v2(db);
        throw e;
    }
    return std::make_unique<SqliteBackend>(db);
}

SqliteBackend::SqliteBackend(sqlite3* handle) : m_db(handle) {
    registerSqliteFunctions(handle);
}

SqliteBackend::~SqliteBackend() {
    // Finalized explicitly because the members outlive this body and would otherwise still hold
    // the connection when it is closed.
    for (auto* s : {&m_begin, &m_commit, &m_rollback})
        if (*s) (*s)->finalize();
    sqlite3_close_v2(m_db); // waits for statements a record set may still hold
}

void SqliteBackend::runFixed(std::shared_ptr<Statement>& cached, const QString& sql) {
    if (!cached)
        cached = std::make_shared<SqliteStatement>(m_db, prepareRaw(m_db, sql), false,
                                                   std::vector<int>{}, /*control=*/true);
    cached->run({}, false);
}

void SqliteBackend::begin(const QString& sql) {
    // The cached statement fits one text. When "BEGIN" is followed by "BEGIN IMMEDIATE", the old
    // one is finalized and runFixed() prepares the new.
    if (sql != m_beginSql && m_begin) {
        m_begin->finalize();
        m_begin.reset();
    }
    m_beginSql = sql;
    runFixed(m_begin, sql);
}

void SqliteBackend::commit() {
    runFixed(m_commit, QStringLiteral("COMMIT"));
}

void SqliteBackend::rollback() {
    runFixed(m_rollback, QStringLiteral("ROLLBACK"));
}

std::shared_ptr<Statement> SqliteBackend::prepare(const QString& sql) {
    return std::make_shared<SqliteStatement>(m_db, prepareRaw(m_db, sql), false,
                                             std::vector<int>{});
}

// Values are later given in the order of `names`, whatever order the markers have in the text.
std::shared_ptr<Statement> SqliteBackend::prepareNamed(const QString& sql,
                                                       const QStringList& names) {
    sqlite3_stmt* st = prepareRaw(m_db, sql);
    std::vector<int> markers;
    for (const QString& name : names) {
        QByteArray bare = name.trimmed().toUtf8();
        // A name may come with or without its prefix: "@Id" becomes "Id" and is then looked up as
        // ":Id", "@Id" and "$Id" until one is found.
        if (bare.startsWith(':') || bare.startsWith('@') || bare.startsWith('$')) bare.remove(0, 1);
        int slot = 0;
        for (const char* prefix : {":", "@", "$"}) {
            slot = sqlite3_bind_parameter_index(st, (QByteArray(prefix) + bare).constData());
            if (slot > 0) break;
        }
        markers.push_back(slot); // 0: the body does not use that value
    }
    return std::make_shared<SqliteStatement>(m_db, st, true, std::move(markers));
}

void SqliteBackend::runScript(const QString& script) {
    // Outside a transaction the statements before the failing one stay: only inside one
    // is nothing of it saved.
    const bool inside = inTransaction();
    char* message = nullptr;
    if (sqlite3_exec(m_db, script.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text =
            message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_free(message);
        throw sqliteError(m_db, inside, text);
    }
}

bool SqliteBackend::isReadOnly() const {
    return sqlite3_db_readonly(m_db, "main") == 1;
}

bool SqliteBackend::inTransaction() const {
    // Autocommit is off between BEGIN and its end. Asking the engine stays right even when an
    // error made SQLite roll back by itself.
    return sqlite3_get_autocommit(m_db) == 0;
}

} // namespace platform::db
