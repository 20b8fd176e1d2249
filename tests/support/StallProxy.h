#pragma once

// A TCP proxy on the loopback that can go silent, as a link does when a cable is pulled or
// a NAT forgets the connection: after stall() it still takes every byte sent to it, so the
// sender's system sees them delivered, and passes none on, either way. Or it drops every
// link for a while, as a server does in a failover.

#include <QByteArray>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace countwell::testing {

class StallProxy {
public:
    // Forwards to 127.0.0.1:targetPort; listens on a free loopback port.
    explicit StallProxy(int targetPort);
    ~StallProxy();
    int port() const { return m_port; }
    void stall() { m_stalled = true; }
    // Until restored, every link is closed and every new one closed as it comes: a server
    // that went away (a failover's gap).
    void drop() { m_dropped = true; }
    void restore() { m_dropped = false; }
    // The next request a client sends ends its link, once: lost on the way (the server never
    // sees it), or passed on and its answer lost (the server runs it to its end, the client
    // never hears; the link closes as the answer comes). With thenDrop every link is
    // dropped from then on, until restored.
    enum class Cut { None, RequestLost, AnswerLost };
    void cutNextRequest(Cut how, bool thenDrop = false) {
        m_dropAfterCut = thenDrop;
        m_cut = how;
    }
    // The first request that holds `text` (a statement's words, in any case; links without
    // TLS only) is
    // lost on the way, and every link is dropped for `seconds` from then on, once.
    void dropAtRequest(const QByteArray& text, int seconds);
    // The same when the `n`th link (from 1) comes: it is closed as it comes.
    void dropAtLink(int n, int seconds);
    bool dropped() const { return m_droppedAtRequest; }

    StallProxy(const StallProxy&) = delete;
    StallProxy& operator=(const StallProxy&) = delete;

private:
    void run();
    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    int m_port = 0;
    int m_target;
    std::atomic<bool> m_stalled{false};
    std::atomic<bool> m_dropped{false};
    std::atomic<Cut> m_cut{Cut::None};
    std::atomic<bool> m_dropAfterCut{false};
    std::mutex m_lock; // the two below
    QByteArray m_dropText;
    std::chrono::milliseconds m_dropFor{0};
    int m_dropAtLink = 0;
    std::atomic<bool> m_droppedAtRequest{false};
    std::thread m_thread;
};

} // namespace countwell::testing
