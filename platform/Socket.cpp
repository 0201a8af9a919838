/*
 * Wraps one TCP descriptor, with -1 standing for none, so that moving or closing never releases it
 * twice. connect() resolves the host and tries address after address without blocking, all against
 * a single steady-clock deadline, then puts the winner back into blocking mode for the transfer
 * calls. waitFor() is the poll loop shared by connecting and timed reads. Sending and receiving
 * need a descriptor from connect() or adopt() and fail at once without one.
 */
#include "platform/Socket.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace kovrane::platform {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Never negative, because poll() takes a negative timeout as waiting forever. The cast truncates,
// so 0.9 ms left already counts as 0.
int msLeft(SteadyClock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for events on fd until the deadline; retries after signals. >0 ready, 0 timed out, -1 error.
int waitFor(int fd, short events, SteadyClock::time_point deadline, short* revents) {
    for (;;) {
        pollfd p{fd, events, 0};
        int r = ::poll(&p, 1, msLeft(deadline));
        // The next turn asks msLeft() anew, so signals cannot stretch the wait: 500 ms interrupted
        // after 200 goes on with about 300.
        if (r < 0 && errno == EINTR) continue;
        if (r > 0 && revents) *revents = p.revents;
        return r;
    }
}

bool setBlocking(int fd, bool blocking) {
    int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags < 0) return false;
    flags = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    return ::fcntl(fd, F_SETFL, flags) == 0;
}

// One non-blocking connect attempt. ok, refused, timedOut or failed.
ConnectResult connectOne(int fd, const addrinfo* ai, SteadyClock::time_point deadline) {
    // An interrupted non-blocking connect goes on in the background, like EINPROGRESS.
    if (::connect(fd, ai->ai_addr, ai->ai_addrlen) == 0) return ConnectResult::ok;
    if (errno == ECONNREFUSED) return ConnectResult::refused;
    if (errno != EINPROGRESS && errno != EINTR) return ConnectResult::failed;
    short revents = 0;
    int w = waitFor(fd, POLLOUT, deadline, &revents);
    if (w == 0) return ConnectResult::timedOut;
    if (w < 0) return ConnectResult::failed;
    // A failed connect also reports writable here: the outcome is in SO_ERROR.
    int err = 0;
    socklen_t len = sizeof err;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) return ConnectResult::failed;
    if (err == 0) return ConnectResult::ok;
    return err == ECONNREFUSED ? ConnectResult::refused : ConnectResult::failed;
}

}  // namespace

Socket::~Socket() { close(); }

// The source is left at -1, so its destructor closes nothing.
Socket::Socket(Socket&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

Socket& Socket::operator=(Socket&& other) noexcept {
    // Without this test a self-move would close the very descriptor it has to keep.
    if (this != &other) {
        close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

Socket Socket::adopt(int fd) {
    Socket s;
    s.fd_ = fd;
    return s;
}

ConnectResult Socket::connect(const std::string& host, uint16_t port, int timeoutMs, AddressFamily family) {
    close();
    // One deadline serves the whole address list: if the first address uses 2 of 5 seconds, the
    // others share 3. A timeout of zero or less has already expired, so a host that resolves gives
    // timedOut.
    auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0);
    addrinfo hints{};
    hints.ai_family = family == AddressFamily::ipv4 ? AF_INET : AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* list = nullptr;
    std::string service = std::to_string(port);
    if (host.empty() || ::getaddrinfo(host.c_str(), service.c_str(), &hints, &list) != 0 || !list)
        return ConnectResult::unresolved;

    ConnectResult result = ConnectResult::failed;
    for (const addrinfo* ai = list; ai; ai = ai->ai_next) {
        if (msLeft(deadline) == 0) {
            result = ConnectResult::timedOut;
            break;
        }
        int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, ai->ai_protocol);
        // Leaves result as the previous address set it and moves on, for instance when the system
        // lacks this address family.
        if (fd < 0) continue;
        result = connectOne(fd, ai, deadline);
        // Success needs both the connection and the return to blocking mode; otherwise fd_ stays
        // -1 and fd is closed below.
        if (result == ConnectResult::ok && setBlocking(fd, true)) {
            fd_ = fd;
            break;
        }
        if (result == ConnectResult::ok) result = ConnectResult::failed;
        ::close(fd);
    }
    ::freeaddrinfo(list);
    return result;
}

bool Socket::sendAll(const void* data, size_t n) {
    if (fd_ < 0) return false;
    const auto* p = static_cast<const uint8_t*>(data);
    while (n > 0) {
        // send() may take only part of the data: of 1000 bytes it may accept 600, and the next
        // turn offers the remaining 400. MSG_NOSIGNAL makes a closed peer an EPIPE error instead
        // of a signal that would end the process.
        ssize_t sent = ::send(fd_, p, n, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        p += sent;
        n -= static_cast<size_t>(sent);
    }
    return true;
}

long Socket::receive(void* data, size_t n, int timeoutMs) {
    if (fd_ < 0) return -1;
    if (timeoutMs >= 0) {
        auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
        // The events are not needed: a hang-up or error also makes poll() return above 0, and
        // recv() then reports it.
        int w = waitFor(fd_, POLLIN, deadline, nullptr);
        if (w == 0) return -2;
        if (w < 0) return -1;
    }
    for (;;) {
        ssize_t got = ::recv(fd_, data, n, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        return static_cast<long>(got);
    }
}

long Socket::receiveWaiting(void* data, size_t n) {
    if (fd_ < 0) return -1;
    for (;;) {
        // The flag makes just this call non-blocking; the socket's own mode stays as the other
        // calls expect it.
        ssize_t got = ::recv(fd_, data, n, MSG_DONTWAIT);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno == EAGAIN || errno == EWOULDBLOCK ? -2 : -1;
        return static_cast<long>(got);
    }
}

void Socket::shutdown() {
    if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
}

void Socket::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

bool Socket::setNoDelay(bool on) {
    int v = on ? 1 : 0;
    return fd_ >= 0 && ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &v, sizeof v) == 0;
}

bool Socket::setSendTimeout(int ms) {
    if (fd_ < 0) return false;
    timeval tv{};
    tv.tv_sec = ms / 1000;
    tv.tv_usec = (ms % 1000) * 1000;
    return ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) == 0;
}

}  // namespace kovrane::platform
