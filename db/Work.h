#pragma once

#include "platform/db/Connection.h"

namespace countwell::kit {

// The kit's writes run in one transaction: its own, or the caller's when one is open
// (the caller then decides whether all of it stays).
class Work {
public:
    explicit Work(platform::db::Connection& c) : m_connection(c), m_own(!c.inTransaction()) {
        if (m_own) m_connection.begin();
    }
    ~Work() {
        if (m_own && !m_done) {
            try {
                m_connection.rollback();
            } catch (...) {
                // Already failing; the engine drops the transaction with the connection.
            }
        }
    }
    void commit() {
        if (m_own) m_connection.commit();
        m_done = true;
    }
    Work(const Work&) = delete;
    Work& operator=(const Work&) = delete;

private:
    platform::db::Connection& m_connection;
    bool m_own;
    bool m_done = false;
};

} // namespace countwell::kit
