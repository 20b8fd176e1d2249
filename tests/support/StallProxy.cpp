/*
 * Passes bytes between clients and a server on the loopback, and breaks links on demand. The
 * constructor opens the listener, then starts one thread in run(), which polls and owns every
 * link's sockets. The test's calls only set flags, atomic or guarded by m_lock, that the thread
 * reads on its next turn or next bytes. Timed drops end by themselves; the others last until
 * restore().
 */
#include "tests/support/StallProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace countwell::testing {

namespace {

sockaddr_in loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

} // namespace

StallProxy::StallProxy(int targetPort) : m_target(targetPort) {
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // Port 0 lets the system choose a free one; getsockname() then reads it back for port().
    sockaddr_in a = loopback(0);
    ::bind(m_listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(m_listener, 16);
    socklen_t n = sizeof a;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&a), &n);
    m_port = ntohs(a.sin_port);
    if (::pipe(m_wake) != 0) m_wake[0] = m_wake[1] = -1;
    m_thread = std::thread([this] { run(); });
}

StallProxy::~StallProxy() {
    // The byte ends the poll loop. The join must come before the closes, because the thread still
    // uses these descriptors.
    if (m_wake[1] >= 0) (void)!::write(m_wake[1], "x", 1);
    m_thread.join();
    ::close(m_listener);
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

void StallProxy::dropAtRequest(const QByteArray& text, int seconds) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_dropText = text;
    m_dropFor = std::chrono::seconds(seconds);
}

// Shares m_dropFor with dropAtRequest(), so the later call sets the length for both.
void StallProxy::dropAtLink(int n, int seconds) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_dropAtLink = n;
    m_dropFor = std::chrono::seconds(seconds);
}

// One thread for every link: each socket's bytes go to its partner (fds[i] ^ 1), or
// nowhere once stalled.
void StallProxy::run() {
    // Client at an even index, server right after it: index 4 pairs with 5 and belongs to pair 2.
    // Closed entries stay as -1, since erasing one would shift the pairs.
    std::vector<int> ends;       // pairs: client, server
    std::vector<bool> answerCut; // per pair: its next answer closes it
    std::chrono::steady_clock::time_point backAt{};
    int links = 0;
    char buffer[65536];
    for (;;) {
        // Slots 0 and 1 are the wake pipe and the listener, so p[i] belongs to ends[i - 2].
        std::vector<pollfd> p{{m_wake[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
        for (int fd : ends)
            p.push_back({fd, POLLIN, 0});
        // The 100 ms limit lets a quiet proxy still notice drop() and the end of a timed drop.
        if (::poll(p.data(), p.size(), 100) < 0) continue;
        if (p[0].revents) break;
        // A zero backAt means no timed drop is running, so one made by drop() is not ended here.
        if (backAt != std::chrono::steady_clock::time_point{} &&
            std::chrono::steady_clock::now() >= backAt) {
            backAt = {};
            m_dropped = false;
        }
        if (m_dropped) {
            for (int& fd : ends)
                if (fd >= 0) ::close(std::exchange(fd, -1));
            // Accepted and closed at once, so the client connects and then sees its link end.
            if (p[1].revents & POLLIN) ::close(::accept(m_listener, nullptr, nullptr));
            continue;
        }
        if (p[1].revents & POLLIN) {
            const int client = ::accept(m_listener, nullptr, nullptr);
            std::lock_guard<std::mutex> hold(m_lock);
            // Links are counted only once a number is set: with three already open, n = 2 closes
            // the fifth. The count runs on past n, so it matches once.
            if (m_dropAtLink > 0 && ++links == m_dropAtLink) {
                ::close(client);
                backAt = std::chrono::steady_clock::now() + m_dropFor;
                m_dropped = true;
                m_droppedAtRequest = true;
                continue;
            }
            const int server = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a = loopback(m_target);
            if (client >= 0 && ::connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
                ends.push_back(client);
                ends.push_back(server);
                answerCut.push_back(false);
            } else {
                ::close(client);
                ::close(server);
            }
        }
        // Bounded by p, not ends: a link accepted this turn has not been polled yet.
        for (size_t i = 2; i < p.size(); ++i) {
            if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const size_t at = i - 2;
            const ssize_t n = ::recv(ends[at], buffer, sizeof buffer, 0);
            const bool fromClient = at % 2 == 0;
            if (n > 0 && fromClient) {
                std::lock_guard<std::mutex> hold(m_lock);
                if (!m_dropText.isEmpty() &&
                    QByteArray(buffer, n).toLower().contains(m_dropText.toLower())) {
                    // Cleared so that only the first match drops the links.
                    m_dropText.clear();
                    backAt = std::chrono::steady_clock::now() + m_dropFor;
                    m_dropped = true;
                    m_droppedAtRequest = true;
                    continue; // lost; the links close at the next turn
                }
            }
            if (n > 0 && fromClient && m_cut != Cut::None) {
                // The exchange takes the order and resets it in one step, so one request uses it
                // up. For AnswerLost the request is still forwarded below, and the pair is marked
                // for its answer.
                if (m_cut.exchange(Cut::None) == Cut::AnswerLost) {
                    answerCut[at / 2] = true;
                } else {
                    ::close(std::exchange(ends[at], -1));
                    ::close(std::exchange(ends[at + 1], -1));
                    m_dropped = m_dropAfterCut.load();
                    continue;
                }
            }
            // The first bytes back from the server on a marked pair are discarded and both ends
            // closed.
            if (n > 0 && !fromClient && answerCut[at / 2]) {
                ::close(std::exchange(ends[at], -1));
                ::close(std::exchange(ends[at - 1], -1));
                answerCut[at / 2] = false;
                m_dropped = m_dropAfterCut.load();
                continue;
            }
            if (n > 0) {
                // A stalled link is still read, so the sender's system sees its bytes taken.
                // MSG_NOSIGNAL turns a write to a closed partner into an error instead of a
                // SIGPIPE that would end the test.
                if (!m_stalled) (void)!::send(ends[at ^ 1], buffer, size_t(n), MSG_NOSIGNAL);
                continue;
            }
            // One end closed: so does the other, unless the link is silent.
            if (!m_stalled && ends[at ^ 1] >= 0) ::shutdown(ends[at ^ 1], SHUT_WR);
            ::close(ends[at]);
            ends[at] = -1; // poll ignores it from now on
        }
    }
    for (int fd : ends)
        if (fd >= 0) ::close(fd);
}

} // namespace countwell::testing
