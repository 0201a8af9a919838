#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// TCP client sockets: bounded connect, sends that never raise SIGPIPE, reads
// that retry on interruption. One descriptor per Socket; moving transfers it.
namespace kovrane::platform {

enum class ConnectResult { ok, unresolved, refused, timedOut, failed };

class Socket {
public:
    Socket() = default;
    ~Socket();
    Socket(Socket&& other) noexcept;
    Socket& operator=(Socket&& other) noexcept;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    // Resolves host (IPv4 or IPv6) and connects within timeoutMs.
    ConnectResult connect(const std::string& host, uint16_t port, int timeoutMs);
    // Writes all n bytes; false on any error.
    bool sendAll(const void* data, size_t n);
    // Reads up to n bytes: >0 bytes read, 0 the peer closed, -1 error, -2 timed out (timeoutMs >= 0).
    long receive(void* data, size_t n, int timeoutMs = -1);
    // Stops both directions so a blocked receive returns; the descriptor stays open.
    void shutdown();
    // Closes the descriptor. Call only after every thread using it has stopped.
    void close();
    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }

private:
    int fd_ = -1;
};

}  // namespace kovrane::platform
