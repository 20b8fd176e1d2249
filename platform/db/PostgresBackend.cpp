#include "platform/db/PostgresBackend.h"

#include "platform/db/CanonicalText.h"
#include "platform/value/Error.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <limits>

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

Error engineError(const PGresult* result, PGconn* conn) {
    QString text;
    if (result) {
        text = QString::fromUtf8(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY));
        const char* detail = PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL);
        if (!text.isEmpty() && detail && *detail) text += u'\n' + QString::fromUtf8(detail);
    }
    if (text.isEmpty()) text = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    if (text.isEmpty()) text = QStringLiteral("The server gave no reason.");
    return Error(Error::DatabaseError, PostgresBackend::source(), text);
}

Value integerValue(qint64 v) {
    if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
        return Value(int32_t(v));
    return Value(int64_t(v));
}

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
                    length = i;
                    break;
                }
        DateTime d;
        if (parseCanonicalDate(p, length, d)) return Value(d);
        break; // infinity, BC dates: as text
    }
    case TimeOid: {
        DateTime d;
        const QByteArray withDay = QByteArray("1899-12-30 ") + QByteArray(p, n);
        if (parseCanonicalDate(withDay.constData(), withDay.size(), d)) return Value(d);
        break;
    }
    default:
        break;
    }
    return Value(QString::fromUtf8(p, n));
}

struct Shape {
    std::shared_ptr<const Columns> columns;
    std::vector<Oid> types;
};

class PostgresCursor final : public Cursor {
public:
    PostgresCursor(PGresult* result, std::shared_ptr<const Shape> shape)
        : m_result(result), m_shape(std::move(shape)), m_rows(PQntuples(result)) {}
    ~PostgresCursor() override { PQclear(m_result); }

    bool fetch(std::vector<Value>& cells) override {
        if (m_row >= m_rows) return false;
        const int n = int(m_shape->types.size());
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

class PostgresStatement final : public Statement {
public:
    PostgresStatement(PGconn* conn, QByteArray name) : m_conn(conn), m_name(std::move(name)) {}

    // The result rows live in the client library's memory, so the statement is free
    // again as soon as it has run.
    bool isIdle() const override { return true; }

    Outcome run(const Parameters& params, bool wantRows) override {
        if (!m_conn)
            throw Error(Error::DatabaseError, PostgresBackend::source(),
                        QStringLiteral("The connection is closed."));
        std::vector<QByteArray> texts(size_t(params.size()));
        std::vector<const char*> values(size_t(params.size()), nullptr);
        for (int i = 0; i < params.size(); ++i) {
            if (textOf(params.at(i), texts[size_t(i)]))
                values[size_t(i)] = texts[size_t(i)].constData();
        }
        PGresult* r = PQexecPrepared(m_conn, m_name.constData(), int(values.size()), values.data(),
                                     nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(r);
        Outcome out;
        if (status == PGRES_TUPLES_OK && wantRows) {
            out.columns = shapeOf(r)->columns;
            out.cursor = std::make_unique<PostgresCursor>(r, m_shape);
            return out;
        }
        if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) {
            out.rowsAffected = std::atoi(PQcmdTuples(r));
            PQclear(r);
            return out;
        }
        Error e = engineError(r, m_conn);
        PQclear(r);
        throw e;
    }

    void finalize() override { m_conn = nullptr; }

private:
    // The server's text form of a value; false for NULL.
    static bool textOf(const Value& v, QByteArray& out) {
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

    // A prepared statement's result shape never changes (the server refuses a plan
    // whose result type changed), so it is worked out once.
    const std::shared_ptr<const Shape>& shapeOf(const PGresult* r) {
        if (!m_shape) {
            auto shape = std::make_shared<Shape>();
            auto columns = std::make_shared<Columns>();
            for (int i = 0; i < PQnfields(r); ++i) {
                columns->names.append(QString::fromUtf8(PQfname(r, i)));
                shape->types.push_back(PQftype(r, i));
            }
            shape->columns = std::move(columns);
            m_shape = std::move(shape);
        }
        return m_shape;
    }

    PGconn* m_conn;
    QByteArray m_name;
    std::shared_ptr<const Shape> m_shape;
};

void ignoreNotice(void*, const char*) {}

} // namespace

PostgresBackend::PostgresBackend(pg_conn* handle) : m_conn(handle) {
    // Notices (a ROLLBACK outside a transaction, say) are not errors; the client
    // library would print them on the standard error of the host.
    PQsetNoticeProcessor(m_conn, ignoreNotice, nullptr);
}

std::shared_ptr<Statement> PostgresBackend::prepare(const QString& sql) {
    const QByteArray name = "cw_" + QByteArray::number(++m_prepared);
    PGresult* r =
        PQprepare(m_conn, name.constData(), numberedMarkers(sql).toUtf8().constData(), 0, nullptr);
    if (PQresultStatus(r) != PGRES_COMMAND_OK) {
        Error e = engineError(r, m_conn);
        PQclear(r);
        throw e;
    }
    PQclear(r);
    return std::make_shared<PostgresStatement>(m_conn, name);
}

std::shared_ptr<Statement> PostgresBackend::prepareNamed(const QString&, const QStringList&) {
    throw Error(Error::DatabaseError, source(),
                QStringLiteral("Procedures run as functions on this engine."));
}

void PostgresBackend::runScript(const QString& script) {
    PGresult* r = PQexec(m_conn, script.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY) {
        Error e = engineError(r, m_conn);
        PQclear(r);
        throw e;
    }
    PQclear(r);
}

bool PostgresBackend::inTransaction() const {
    const PGTransactionStatusType s = PQtransactionStatus(m_conn);
    return s == PQTRANS_INTRANS || s == PQTRANS_INERROR || s == PQTRANS_ACTIVE;
}

QString PostgresBackend::numberedMarkers(const QString& sql) {
    if (!sql.contains(u'?')) return sql;
    QString out;
    out.reserve(sql.size() + 16);
    int number = 0;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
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
