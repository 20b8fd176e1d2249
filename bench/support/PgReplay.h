#pragma once

// The raw libpq side of a benchmark: what a connection of ours sent during a call,
// caught from the client library's protocol trace, and replayed on a plain libpq
// connection with the same prepared statements, in the same round trips.

#include <optional>
#include <string>
#include <vector>

struct pg_conn;

namespace countwell::bench {

struct PgCall {
    std::string statement; // the prepared statement's name
    std::vector<std::optional<std::string>> params;
};
using PgRound = std::vector<PgCall>; // sent together, up to one wait for the server

// Catches the statements run on `conn` (a connection of ours, by its native handle).
class PgCapture {
public:
    explicit PgCapture(pg_conn* conn);
    ~PgCapture();
    // The rounds sent since the last call (or since the capture began).
    std::vector<PgRound> take();

private:
    pg_conn* m_conn;
    std::string m_file;
    void* m_stream; // FILE*
    long m_read = 0;
};

class PgReplay {
public:
    // `statements`: name and text of every prepared statement the rounds use, as the
    // server lists them for the connection that sent them (pg_prepared_statements).
    PgReplay(const std::string& conninfo,
             const std::vector<std::pair<std::string, std::string>>& statements);
    ~PgReplay();
    const std::string& error() const { return m_error; }
    // Sends each round and reads every value of every row; false on an error.
    bool run(const std::vector<PgRound>& rounds);

private:
    pg_conn* m_conn = nullptr;
    std::string m_error;
};

} // namespace countwell::bench
