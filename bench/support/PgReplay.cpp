/*
 * Turns libpq's own trace of a connection into a list of rounds, and plays such a list back over a
 * second connection. PgCapture has the library write its trace to a temporary file; each take()
 * reads on from where the last one stopped, picks the Bind lines apart with Fields and ends a
 * round at each Sync. PgReplay prepares the named statements once, then run() sends each round as
 * one pipeline and reads all its results before the next.
 */
#include "bench/support/PgReplay.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace countwell::bench {

namespace {

// Reads the fields of a traced Bind message: "portal" "statement" nformats formats...
// nparams (length 'bytes' | -1)... nresults results...
class Fields {
public:
    // Only a reference is kept, so the string must outlive the reader; take() holds it in a local.
    explicit Fields(const std::string& s) : m_s(s) {}
    void blanks() {
        while (m_i < m_s.size() && (m_s[m_i] == ' ' || m_s[m_i] == '\t'))
            ++m_i;
    }
    std::string quoted() {
        blanks();
        const size_t end = m_s.find('"', m_i + 1);
        std::string out = m_s.substr(m_i + 1, end - m_i - 1);
        m_i = end + 1;
        return out;
    }
    long number() {
        blanks();
        char* end = nullptr;
        const long n = std::strtol(m_s.c_str() + m_i, &end, 10);
        m_i = size_t(end - m_s.c_str());
        return n;
    }
    // `length` bytes between single quotes; the trace writes unprintable bytes as \xNN.
    std::string bytes(long length) {
        // The data may itself hold a quote, so the end is found by counting decoded bytes: with
        // length 3, 'a\x00b' yields a, a zero byte and b.
        blanks();
        ++m_i; // '
        std::string out;
        while (long(out.size()) < length && m_i < m_s.size()) {
            if (m_s[m_i] == '\\' && m_i + 3 < m_s.size() && m_s[m_i + 1] == 'x') {
                out += char(std::strtol(m_s.substr(m_i + 2, 2).c_str(), nullptr, 16));
                m_i += 4;
            } else {
                out += m_s[m_i++];
            }
        }
        ++m_i; // '
        return out;
    }

private:
    const std::string& m_s;
    size_t m_i = 0;
};

} // namespace

PgCapture::PgCapture(pg_conn* conn) : m_conn(conn) {
    // mkstemp writes the real name over the Xs, so this must be a writable array, and m_file is
    // set only afterwards.
    char name[] = "/tmp/countwell-pgtrace-XXXXXX";
    const int fd = mkstemp(name);
    m_file = name;
    m_stream = fdopen(fd, "w+");
    PQtrace(m_conn, static_cast<FILE*>(m_stream));
    // Must follow PQtrace, which resets the flags. With timestamps on, no line would start with
    // its direction and take() would skip them all.
    PQsetTraceFlags(m_conn, PQTRACE_SUPPRESS_TIMESTAMPS);
}

PgCapture::~PgCapture() {
    // Detached before the stream closes, so that the connection cannot write to a closed file; the
    // connection must therefore outlive the capture.
    PQuntrace(m_conn);
    std::fclose(static_cast<FILE*>(m_stream));
    std::remove(m_file.c_str());
}

std::vector<PgRound> PgCapture::take() {
    FILE* f = static_cast<FILE*>(m_stream);
    std::fflush(f);
    std::fseek(f, m_read, SEEK_SET);
    std::vector<PgRound> rounds;
    PgRound round;
    char* line = nullptr;
    size_t capacity = 0;
    ssize_t n;
    while ((n = getline(&line, &capacity, f)) > 0) {
        std::string s(line, size_t(n));
        if (!s.empty() && s.back() == '\n') s.pop_back();
        // direction, length, message, fields
        const size_t t1 = s.find('\t'), t2 = s.find('\t', t1 + 1), t3 = s.find('\t', t2 + 1);
        if (s.compare(0, 1, "F") != 0 || t2 == std::string::npos) continue;
        const std::string message =
            s.substr(t2 + 1, t3 == std::string::npos ? std::string::npos : t3 - t2 - 1);
        if (message == "Sync") {
            // A Sync with no Bind before it adds no round.
            if (!round.empty()) rounds.push_back(std::move(round));
            round.clear();
            continue;
        }
        if (message != "Bind" || t3 == std::string::npos) continue;
        const std::string rest = s.substr(t3 + 1);
        Fields fields(rest);
        PgCall call;
        fields.quoted(); // portal
        call.statement = fields.quoted();
        for (long i = 0, formats = fields.number(); i < formats; ++i)
            fields.number();
        for (long i = 0, params = fields.number(); i < params; ++i) {
            const long length = fields.number();
            // A negative length is SQL NULL and has no quoted bytes after it.
            if (length < 0)
                call.params.emplace_back(std::nullopt);
            else
                call.params.emplace_back(fields.bytes(length));
        }
        round.push_back(std::move(call));
    }
    std::free(line);
    m_read = std::ftell(f);
    // Reading moved the position shared with the trace, so it goes back to the end for the next
    // lines to be appended.
    std::fseek(f, 0, SEEK_END);
    return rounds;
}

PgReplay::PgReplay(const std::string& conninfo,
                   const std::vector<std::pair<std::string, std::string>>& statements) {
    m_conn = PQconnectdb(conninfo.c_str());
    if (PQstatus(m_conn) != CONNECTION_OK) {
        m_error = PQerrorMessage(m_conn);
        return;
    }
    // What our connection sets for itself, so that the server does the same work.
    PQclear(PQexec(m_conn, "SET DateStyle = 'ISO, MDY'; SET lock_timeout = '5s'; SET jit = off"));
    for (const auto& [name, sql] : statements) {
        PGresult* r = PQprepare(m_conn, name.c_str(), sql.c_str(), 0, nullptr);
        // A failure here stays in m_error, so run() returns false even when its own statements
        // succeed.
        if (PQresultStatus(r) != PGRES_COMMAND_OK) m_error = name + ": " + PQresultErrorMessage(r);
        PQclear(r);
    }
}

PgReplay::~PgReplay() {
    PQfinish(m_conn);
}

bool PgReplay::run(const std::vector<PgRound>& rounds) {
    std::vector<const char*> values;
    for (const PgRound& round : rounds) {
        PQenterPipelineMode(m_conn);
        for (const PgCall& call : round) {
            values.clear();
            for (const auto& p : call.params)
                values.push_back(p ? p->c_str() : nullptr);
            // The values point into the caller's rounds. A null pointer sends SQL NULL; null
            // lengths and formats mean zero-terminated text.
            PQsendQueryPrepared(m_conn, call.statement.c_str(), int(values.size()), values.data(),
                                nullptr, nullptr, 0);
        }
        PQpipelineSync(m_conn);
        // Statements after a failed one still give one result each, marked as aborted, so the
        // count holds up to the sync. Only the first error is kept.
        for (size_t i = 0; i < round.size(); ++i) {
            PGresult* r = PQgetResult(m_conn);
            const ExecStatusType status = PQresultStatus(r);
            if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK && m_error.empty())
                m_error = PQresultErrorMessage(r);
            const int rows = PQntuples(r), columns = PQnfields(r);
            for (int row = 0; row < rows; ++row)
                for (int c = 0; c < columns; ++c)
                    benchmark::DoNotOptimize(PQgetvalue(r, row, c));
            PQclear(r);
            PQclear(PQgetResult(m_conn)); // the end of this statement's results
        }
        PQclear(PQgetResult(m_conn)); // the sync
        PQexitPipelineMode(m_conn);
    }
    return m_error.empty();
}

} // namespace countwell::bench
