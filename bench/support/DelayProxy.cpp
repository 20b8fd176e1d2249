/*
 * Forwards loopback TCP connections to a target port and holds back the bytes by a fixed delay in
 * each direction, so a local server answers as if it were farther away. One thread accepts clients
 * and opens a matching connection to the target. Each pair becomes a link with two pipes, and each
 * pipe has a reader and a writer thread sharing a queue. Links stay in the list until the proxy is
 * destroyed, even when their connections have ended.
 */
#include "bench/support/DelayProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <mutex>

namespace countwell::bench {

namespace {

using Clock = std::chrono::steady_clock;

// One direction: a reader stamps each chunk, a writer sends it when its time has come.
class Pipe {
public:
    Pipe(int from, int to, std::chrono::milliseconds delay)
        : m_from(from), m_to(to), m_delay(delay) {
        m_reader = std::thread([this] { read(); });
        m_writer = std::thread([this] { write(); });
    }
    ~Pipe() {
        // Wakes the reader if it is blocked in recv, which then returns 0 or less. Without this
        // the join below could wait for ever.
        shutdown(m_from, SHUT_RDWR);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        m_reader.join();
        m_writer.join();
    }

private:
    void read() {
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::recv(m_from, buffer, sizeof buffer, 0);
            // Taken only after recv returns, so the writer can use the queue while the reader
            // waits for data.
            std::lock_guard<std::mutex> lock(m_mutex);
            if (n <= 0) {
                m_done = true;
                m_wake.notify_all();
                return;
            }
            m_chunks.push_back({Clock::now() + m_delay, std::string(buffer, size_t(n))});
            m_wake.notify_all();
        }
    }
    void write() {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_done || !m_chunks.empty(); });
            // Reached only when the reader is done and the queue is empty, so chunks already read
            // are still sent before the end of the stream is passed on.
            if (m_chunks.empty()) {
                ::shutdown(m_to, SHUT_WR);
                return;
            }
            auto [due, bytes] = std::move(m_chunks.front());
            m_chunks.pop_front();
            lock.unlock();
            // Sleeps without the lock, so the reader goes on stamping arrivals and delays don't
            // add up. With a 5 ms delay, chunks read at 0 and 1 ms are due at 5 and 6 ms, not 5
            // and 10.
            std::this_thread::sleep_until(due);
            for (size_t sent = 0; sent < bytes.size();) {
                const ssize_t n =
                    ::send(m_to, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += size_t(n);
            }
            lock.lock();
        }
    }

    int m_from, m_to;
    std::chrono::milliseconds m_delay;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::pair<Clock::time_point, std::string>> m_chunks;
    bool m_done = false;
    std::thread m_reader, m_writer;
};

// Turns off Nagle's algorithm, which could hold back small packets and add waiting of its own to
// the set delay.
void noDelay(int fd) {
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

} // namespace

struct DelayProxy::Link {
    int client, server;
    std::unique_ptr<Pipe> up, down;
    // The pipes go first because their threads use both descriptors. Closing earlier would let a
    // thread act on a number the system had already given to another file.
    ~Link() {
        up.reset();
        down.reset();
        ::close(client);
        ::close(server);
    }
};

DelayProxy::DelayProxy(int targetPort, std::chrono::milliseconds delay)
    : m_target(targetPort), m_delay(delay) {
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, so the system picks a free one. getsockname then reads back which.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(m_listener, 8);
    socklen_t length = sizeof a;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&a), &length);
    m_port = ntohs(a.sin_port);
    m_acceptor = std::thread([this] { acceptLoop(); });
}

DelayProxy::~DelayProxy() {
    m_stop = true;
    // The accept thread adds to m_links without a lock, so it must have ended before the list is
    // cleared.
    m_acceptor.join();
    m_links.clear();
    ::close(m_listener);
}

void DelayProxy::acceptLoop() {
    while (!m_stop) {
        pollfd p{m_listener, POLLIN, 0};
        // Waits at most 50 ms at a time, so the loop soon notices m_stop even when no client
        // connects.
        if (::poll(&p, 1, 50) <= 0) continue;
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client < 0) continue;
        const int server = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(uint16_t(m_target));
        if (::connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(client);
            ::close(server);
            continue;
        }
        noDelay(client);
        noDelay(server);
        auto link = std::make_unique<Link>();
        link->client = client;
        link->server = server;
        link->up = std::make_unique<Pipe>(client, server, m_delay);
        link->down = std::make_unique<Pipe>(server, client, m_delay);
        m_links.push_back(std::move(link));
    }
}

} // namespace countwell::bench
