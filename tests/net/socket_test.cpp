/*
 * Exercises Socket over real loopback TCP, covering connecting, sending, receiving, time-outs,
 * shutdown and moves. A test typically opens a Listener, connects a client to its port and then
 * accepts the server end, all on one thread. That order works because the kernel completes the
 * handshake into the listen queue before accept is called. Elapsed-time checks use the steady
 * clock with wide margins, so a slow machine does not fail them.
 */
#include "platform/Socket.h"
#include "support/ClosedPorts.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace kovrane::platform {
namespace {

// A listening socket on 127.0.0.1 with a kernel-chosen port.
struct Listener {
    int fd = -1;
    uint16_t port = 0;
    explicit Listener(int backlog = 4) {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd, backlog);
        // The port was bound as 0, so the number the kernel picked has to be read back before a
        // client can connect.
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~Listener() { ::close(fd); }
    // Blocks until a connection is queued, so call it after a successful connect.
    Socket accept() { return Socket::adopt(::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC)); }
};

TEST(Socket, ConnectSendAndReceiveBothWays) {
    Listener l;
    Socket client;
    ASSERT_EQ(client.connect("127.0.0.1", l.port, 2000, AddressFamily::ipv4), ConnectResult::ok);
    EXPECT_TRUE(client.setNoDelay(true));
    Socket server = l.accept();
    ASSERT_TRUE(server.isOpen());
    ASSERT_TRUE(client.sendAll("hello", 5));
    char buf[16] = {};
    long got = 0;
    // TCP keeps no message boundaries, so the five bytes may come in several pieces, each appended
    // after the last.
    while (got < 5) {
        long r = server.receive(buf + got, sizeof buf - got, 2000);
        ASSERT_GT(r, 0);
        got += r;
    }
    EXPECT_EQ(std::string(buf, 5), "hello");
    ASSERT_TRUE(server.sendAll("ok", 2));
    EXPECT_EQ(client.receive(buf, sizeof buf, 2000), 2);
}

TEST(Socket, ClosedPortIsRefusedAndBadNameUnresolved) {
    test::ClosedPorts closed;
    Socket s;
    EXPECT_EQ(s.connect("127.0.0.1", closed.port, 2000), ConnectResult::refused);
    EXPECT_FALSE(s.isOpen());
    EXPECT_EQ(s.connect("no-such-host.invalid", 80, 2000), ConnectResult::unresolved);
    EXPECT_EQ(s.connect("", 80, 2000), ConnectResult::unresolved);
}

TEST(Socket, ConnectGivesUpAtItsTimeOut) {
    // A full accept queue drops further connection requests, like a dead host.
    Listener l(0);
    // Sockets that do connect stay open here and are never accepted, so they keep filling the
    // queue. Even a backlog of 0 lets some in, hence several attempts.
    std::vector<Socket> held(8);
    bool timedOut = false;
    for (auto& s : held) {
        auto start = std::chrono::steady_clock::now();
        ConnectResult r = s.connect("127.0.0.1", l.port, 300);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
        if (r == ConnectResult::timedOut) {
            timedOut = true;
            EXPECT_FALSE(s.isOpen());
            break;
        }
    }
    EXPECT_TRUE(timedOut);
}

TEST(Socket, ReceiveTimesOutThenSeesTheClose) {
    Listener l;
    Socket client;
    ASSERT_EQ(client.connect("127.0.0.1", l.port, 2000), ConnectResult::ok);
    Socket server = l.accept();
    char b;
    auto start = std::chrono::steady_clock::now();
    // A time-out gives -2, distinct from the 0 that reports the peer's close below.
    EXPECT_EQ(client.receive(&b, 1, 100), -2);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(90));
    server.close();
    EXPECT_EQ(client.receive(&b, 1, 2000), 0);
}

TEST(Socket, ShutdownWakesABlockedReceive) {
    Listener l;
    Socket client;
    ASSERT_EQ(client.connect("127.0.0.1", l.port, 2000), ConnectResult::ok);
    Socket server = l.accept();
    // A one-byte receive cannot return 99, so the 0 checked later must have come from the thread.
    long result = 99;
    std::thread t([&] {
        char b;
        result = client.receive(&b, 1);
    });
    // Gives the thread time to block inside receive before the shutdown.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    client.shutdown();
    // The join must come before result is read, as the thread writes it without a lock.
    t.join();
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(client.isOpen());  // the descriptor stays until close()
    client.close();
    EXPECT_FALSE(client.isOpen());
}

TEST(Socket, SendToAClosedPeerFailsWithoutSignal) {
    Listener l;
    Socket client;
    ASSERT_EQ(client.connect("127.0.0.1", l.port, 2000), ConnectResult::ok);
    { Socket server = l.accept(); }
    std::vector<char> big(1 << 16, 'x');
    bool ok = true;
    // The first sends can succeed, since the kernel accepts bytes before the peer's reset arrives;
    // up to 64 sends of 64 KiB give the error time to surface.
    for (int i = 0; i < 64 && ok; ++i) ok = client.sendAll(big.data(), big.size());
    EXPECT_FALSE(ok);  // EPIPE or reset, never SIGPIPE
}

TEST(Socket, SendTimeOutEndsABlockedWrite) {
    Listener l;
    Socket client;
    ASSERT_EQ(client.connect("127.0.0.1", l.port, 2000), ConnectResult::ok);
    Socket server = l.accept();  // never reads
    ASSERT_TRUE(client.setSendTimeout(200));
    std::vector<char> big(1 << 20, 'x');
    bool ok = true;
    auto start = std::chrono::steady_clock::now();
    // Up to 256 MiB in total, far more than the socket buffers normally hold, so a send must block
    // and hit the 200 ms limit.
    for (int i = 0; i < 256 && ok; ++i) ok = client.sendAll(big.data(), big.size());
    EXPECT_FALSE(ok);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(Socket, MoveTransfersTheDescriptor) {
    Listener l;
    Socket a;
    ASSERT_EQ(a.connect("127.0.0.1", l.port, 2000), ConnectResult::ok);
    // Saved before the move, which leaves a closed.
    int fd = a.fd();
    Socket b(std::move(a));
    EXPECT_FALSE(a.isOpen());
    EXPECT_EQ(b.fd(), fd);
    Socket c;
    c = std::move(b);
    EXPECT_EQ(c.fd(), fd);
    EXPECT_FALSE(b.isOpen());
}

}  // namespace
}  // namespace kovrane::platform
