#pragma once

// A TCP proxy on the loopback that holds every chunk of bytes for a fixed time in each
// direction, as a link to a server across a network does.

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace countwell::bench {

class DelayProxy {
public:
    // Forwards to 127.0.0.1:targetPort; listens on a free loopback port.
    DelayProxy(int targetPort, std::chrono::milliseconds delay);
    ~DelayProxy();
    int port() const { return m_port; }

private:
    void acceptLoop();
    int m_listener = -1;
    int m_port = 0;
    int m_target;
    std::chrono::milliseconds m_delay;
    std::atomic<bool> m_stop{false};
    std::thread m_acceptor;
    struct Link;
    std::vector<std::unique_ptr<Link>> m_links;
};

} // namespace countwell::bench
