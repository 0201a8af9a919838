#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// TCP client sockets: bounded connect, sends that never raise SIGPIPE, reads
// that retry on interruption. One descriptor per Socket; moving transfers it.
namespace kovrane::platform {

enum class ConnectResult { ok, unresolved, refused, timedOut, failed };

enum class AddressFamily { any, ipv4 };

class Socket {
public:
    Socket() = default;
    ~Socket();
    Socket(Socket&& other) noexcept;
    Socket& operator=(Socket&& other) noexcept;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    // Takes over an open descriptor (an accepted connection, for instance).
    static Socket adopt(int fd);

    // Resolves host (IPv4 or IPv6, or IPv4 only) and connects within timeoutMs in all,
    // trying the resolved addresses in order. The socket is blocking afterwards.
    ConnectResult connect(const std::string& host, uint16_t port, int timeoutMs,
                          AddressFamily family = AddressFamily::any);
    // Writes all n bytes; false on any error (including the send time-out).
    bool sendAll(const void* data, size_t n);
    // Reads up to n bytes: >0 bytes read, 0 the peer closed, -1 error, -2 timed out (timeoutMs >= 0).
    long receive(void* data, size_t n, int timeoutMs = -1);
    // Reads what is already waiting, without waiting: like receive, -2 when nothing is.
    long receiveWaiting(void* data, size_t n);
    // Stops both directions so a blocked receive returns; the descriptor stays open.
    void shutdown();
    // Closes the descriptor. Call only after every thread using it has stopped.
    void close();
    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }

    // Small requests leave at once.
    bool setNoDelay(bool on);
    // A send blocked longer than ms fails (0 = wait forever).
    bool setSendTimeout(int ms);

private:
    int fd_ = -1;
};

}  // namespace kovrane::platform
