/*
 * Exercises the server table, its status slots and the TCP probes that fill them. The probe tests
 * open a loopback listener or start a fake game process, write its port into an entry, start the
 * probe and poll until a status other than checking appears, because probes run in the background.
 * Table, slots and listen window are shared by the whole process, so tests that read the table
 * rebuild it first, and several wait for the probing flag to clear before they end.
 */
#include "net/FakeGameProcess.h"
#include "net/ServerList.h"
#include "support/ClosedPorts.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

// The built-in server list and the status probes against small local listeners.
namespace kovrane {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(ServerListTest, BuildsTheTwoEntriesFromHostAndBasePort) {
    // Plants a status other than checking, so the last expectation can tell a reset by the rebuild
    // from a slot that was never written.
    setServerStatus(0, serverDown);
    // Of these five extra hosts, the empty one, the repeat of the main host and the second
    // b.example drop out; the rest follow the main host in first-seen order.
    buildServerList("10.0.0.5", 7000, {"", "b.example", "10.0.0.5", "c.example", "b.example"});
    ASSERT_EQ(serverCount(), 2);
    const ServerEntry& z1 = serverAt(0);
    const ServerEntry& test = serverAt(1);
    EXPECT_EQ(z1.key, "z1");
    EXPECT_EQ(z1.port, 7010);
    EXPECT_EQ(z1.names[1], "开放测试服");
    EXPECT_EQ(z1.tags[2], "刪檔");
    EXPECT_EQ(test.key, "test");
    EXPECT_EQ(test.port, 7000);
    EXPECT_EQ(test.tags[0], "");
    const std::vector<std::string> hosts{"10.0.0.5", "b.example", "c.example"};
    EXPECT_EQ(z1.hosts, hosts);
    EXPECT_EQ(test.hosts, hosts);
    EXPECT_TRUE(z1.expectedKey.empty() && z1.spareKey.empty() && z1.savedHost.empty());
    EXPECT_EQ(serverStatus(0), serverChecking) << "a rebuilt list starts unchecked";
}

TEST(ServerListTest, LookupsClampAndMatchWholeKeys) {
    buildServerList("h", 100, {});
    EXPECT_EQ(serverAt(-1).key, "z1");
    EXPECT_EQ(serverAt(99).key, "test");
    EXPECT_EQ(serverIndexOf(""), -1);
    EXPECT_EQ(serverIndexOf("z"), -1);
    EXPECT_EQ(serverIndexOf("test "), -1);
    EXPECT_EQ(serverIndexOf("test"), 1);
}

TEST(ServerListTest, PreferredHostMovesToTheFront) {
    struct Case {
        int32_t index;
        std::string host;
        std::vector<std::string> expected;
    };
    // The chosen host is moved, not swapped: c taken from a, b, c gives c, a, b, where a swap
    // would give c, b, a. Indexes outside the list change nothing here, while serverAt clamps
    // them.
    const std::vector<Case> cases = {
        {0, "a", {"a", "b", "c"}},   // already first
        {0, "x", {"a", "b", "c"}},   // not in the list
        {0, "c", {"c", "a", "b"}},   // the third of three
        {0, "b", {"b", "a", "c"}},
        {5, "c", {"a", "b", "c"}},   // no such entry
        {-1, "c", {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        buildServerList("a", 100, {"b", "c"});
        preferServerHost(c.index, c.host);
        EXPECT_EQ(serverAt(0).hosts, c.expected) << c.host << " at " << c.index;
        EXPECT_EQ(serverAt(1).hosts, (std::vector<std::string>{"a", "b", "c"})) << "other entries keep their order";
    }
}

TEST(ServerListTest, SlotsOutsideTheRangeReadCheckingAndIgnoreWrites) {
    setServerStatus(16, serverBusy);
    setServerStatus(-1, serverBusy);
    EXPECT_EQ(serverStatus(16), serverChecking);
    EXPECT_EQ(serverStatus(-1), serverChecking);
    setServerStatus(15, serverBusy);
    EXPECT_EQ(serverStatus(15), serverBusy);
    setServerStatus(15, serverChecking);
}

TEST(ServerListTest, StatusTextsByLanguage) {
    struct Case {
        int32_t status, language;
        bool traditional;
        const char* text;
    };
    // Codes 1, 2 and 3 have their own texts; 0 and unknown codes such as 7 or -2 fall back to the
    // checking text. The traditional flag matters for language 1, while the Korean rows that set
    // it still read Korean.
    const Case cases[] = {
        {1, 0, false, "원활"},   {1, 1, false, "流畅"},  {1, 1, true, "流暢"},     {2, 0, true, "혼잡"},
        {2, 1, true, "繁忙"},    {3, 0, false, "점검 중"}, {3, 1, false, "维护中"}, {0, 1, true, "檢測中…"},
        {7, 0, false, "확인 중…"}, {-2, 1, false, "检测中…"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(serverStatusText(c.status, c.language, c.traditional), c.text) << c.status << "/" << c.language;
}

// A listener on 127.0.0.1 that does one thing with every connection it accepts.
struct Listener {
    int fd = -1;
    uint16_t port = 0;
    std::atomic<int> accepted{0};
    std::atomic<bool> stop{false};
    std::thread thread;
    explicit Listener(Bytes answer, bool closeAtOnce = false) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // Zeroed, so the port is 0 and bind picks a free one; getsockname then reads the chosen
        // port back into the same struct.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd, 8);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        thread = std::thread([this, answer, closeAtOnce] {
            // Accepted sockets stay open here until the thread ends; closing them earlier would
            // turn a silent server into one that hangs up.
            std::vector<int> open;
            while (!stop) {
                // The 20 ms timeout lets the loop look at stop even when nobody connects. select
                // may alter both timeout and set, so they are built anew on each pass.
                timeval tv{0, 20000};
                fd_set set;
                FD_ZERO(&set);
                FD_SET(fd, &set);
                if (::select(fd + 1, &set, nullptr, nullptr, &tv) <= 0) continue;
                int c = ::accept(fd, nullptr, nullptr);
                if (c < 0) continue;
                ++accepted;
                if (!answer.empty()) (void)!::write(c, answer.data(), answer.size());
                if (closeAtOnce) ::close(c);
                else open.push_back(c);
            }
            for (int c : open) ::close(c);
        });
    }
    ~Listener() {
        // The thread is joined before fd is closed, because its loop passes fd to select and
        // accept until it sees stop.
        stop = true;
        thread.join();
        ::close(fd);
    }
};

TEST(ServerProbeTest, HostAnswersGiveTheirStatus) {
    struct Case {
        const char* what;
        Bytes answer;
        bool closeAtOnce;
        int32_t expected;
    };
    // Silence for the whole window counts as smooth. Busy takes exactly the bytes 1, 0, 0x7A; a
    // different last byte or a longer frame reads down, as does a connection that ends early.
    const Case cases[] = {
        {"silent", {}, false, serverSmooth},
        {"closes at once", {}, true, serverDown},
        {"busy frame", {1, 0, 0x7A}, false, serverBusy},
        {"longer frame", {2, 0, 0x7A, 0}, false, serverDown},
        {"other bytes", {1, 0, 0x79}, false, serverDown},
        {"short frame", {1, 0}, true, serverDown},
    };
    for (const Case& c : cases) {
        Listener l(c.answer, c.closeAtOnce);
        EXPECT_EQ(probeHost("127.0.0.1", l.port, 2500), c.expected) << c.what;
        EXPECT_EQ(l.accepted.load(), 1) << c.what;
    }
    test::ClosedPorts closed;
    EXPECT_EQ(probeHost("127.0.0.1", closed.port, 2500), serverDown) << "refused";
    EXPECT_EQ(probeHost("", 1, 2500), serverDown) << "unresolved";
}

// The probes' listen window for the scope.
struct ListenWindow {
    int old = probeListenMs.load();
    explicit ListenWindow(int ms) { probeListenMs = ms; }
    ~ListenWindow() { probeListenMs = old; }
};

TEST(ServerProbeTest, ProbeTriesTheNextHostAfterADownOne) {
    Listener l({});
    ListenWindow window(50);  // a silent listener reads smooth after any window
    buildServerList("", 0, {"127.0.0.1"});
    serverList()[1].port = l.port;
    startServerProbes(1);
    ASSERT_TRUE(test::waitUntil([] { return serverStatus(1) != serverChecking; }));
    EXPECT_EQ(serverStatus(1), serverSmooth);
    // A settled status does not prove that the probe has ended, so the flag is awaited before the
    // window and the listener are destroyed.
    EXPECT_TRUE(test::waitUntil([] { return !serverStatusSlots()[1].probing.load(); }));
}

TEST(ServerProbeTest, ABusyServerReadsBusy) {
    test::FakeGameProcess fake({"--fault", "busy-at-once"});
    buildServerList("127.0.0.1", 0, {});
    serverList()[0].port = fake.port;
    startServerProbes(0);
    ASSERT_TRUE(test::waitUntil([] { return serverStatus(0) != serverChecking; }));
    EXPECT_EQ(serverStatus(0), serverBusy);
}

TEST(ServerProbeTest, ARunningProbeIsNotStartedTwice) {
    Listener l({});
    ListenWindow window(600);
    buildServerList("127.0.0.1", 0, {});
    serverList()[0].port = l.port;
    startServerProbes(0);
    // Comes while the first probe still listens in its 600 ms window; a second probe would push
    // accepted to 2.
    startServerProbes(0);
    ASSERT_TRUE(test::waitUntil([] { return serverStatus(0) == serverSmooth && !serverStatusSlots()[0].probing; }));
    EXPECT_EQ(l.accepted.load(), 1);
    probeListenMs = 50;  // the long wait only had to outlast the second start
    startServerProbes(0);  // finished: a new one may start
    EXPECT_TRUE(test::waitUntil([&] { return l.accepted.load() == 2; }));
    test::waitUntil([] { return !serverStatusSlots()[0].probing; });
}

TEST(ServerProbeTest, EntriesThatCannotBeProbedStartNothing) {
    buildServerList("127.0.0.1", 0, {});  // "test" has port 0
    startServerProbes(1);
    // Indexes 2 and -1 are refused, not clamped to a neighbour as serverAt would do.
    startServerProbes(2);
    startServerProbes(-1);
    EXPECT_FALSE(serverStatusSlots()[1].probing.load());
    EXPECT_EQ(serverStatus(1), serverChecking);
}

}  // namespace
}  // namespace kovrane
