#pragma once
// Ports on 127.0.0.1 that refuse connections for as long as this lives: each is bound and never
// listened on. A port only closed again is free for the next server of any test process that asks
// for one, which would then take the connections meant to be refused.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace kovrane::test {

struct ClosedPorts {
    uint16_t port = 0;  // the first; 0 when none could be held
    std::vector<int> fds;

    // Also holds port + each offset (the other ports of a server list for base port `port`).
    explicit ClosedPorts(const std::vector<uint16_t>& offsets = {}) {
        for (int attempt = 0; attempt < 50 && port == 0; ++attempt) {
            uint16_t base = 0;
            int fd = hold(0, base);
            if (fd < 0) continue;
            fds.push_back(fd);
            bool all = true;
            for (uint16_t offset : offsets) {
                uint16_t got = 0;
                const int other = base + offset <= 65535 ? hold(static_cast<uint16_t>(base + offset), got) : -1;
                if (other < 0) {
                    all = false;
                    break;
                }
                fds.push_back(other);
            }
            if (all) port = base;
            else release();
        }
    }
    ~ClosedPorts() { release(); }
    ClosedPorts(const ClosedPorts&) = delete;
    ClosedPorts& operator=(const ClosedPorts&) = delete;

private:
    // No SO_REUSEADDR: no other socket may bind the port, with the option or without.
    static int hold(uint16_t wanted, uint16_t& got) {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return -1;
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(wanted);
        socklen_t len = sizeof addr;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
            ::close(fd);
            return -1;
        }
        got = ntohs(addr.sin_port);
        return fd;
    }
    void release() {
        for (int fd : fds) ::close(fd);
        fds.clear();
    }
};

}  // namespace kovrane::test
