/*
 * Runs a real ServerLink over loopback TCP, mostly against a fake game server process whose start
 * options pick its greeting, its key or a fault. A test sets time-outs and expected keys before
 * connect, because connect performs the whole handshake and leaves its verdict in status. Messages
 * then arrive in the background, so tests poll inside waitUntil instead of expecting them at once.
 * The client's side (status, queue, client.log) is compared with the "request" and "event" lines
 * the fake reports. A link that has ended still hands out what it had queued, and several tests
 * rely on polling after isConnected has turned false.
 */
#include "core/BuildConfig.h"
#include "net/FakeGameProcess.h"
#include "net/Messages.h"
#include "net/PacketReader.h"
#include "net/ServerLink.h"
#include "support/ClosedPorts.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cctype>
#include <chrono>
#include <memory>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// The link against the fake game server running as a process of its own.
namespace kovrane {
namespace {

using test::FakeGameProcess;
using test::waitUntil;
using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

// The cast to unsigned char matters: toupper is undefined for negative values other than EOF,
// which a signed char can hold.
std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The count includes "." and ".." and the descriptor opendir itself holds, so only the difference
// between two calls means anything. It is 0 when the directory cannot be opened.
int openDescriptors() {
    int n = 0;
    if (DIR* d = ::opendir("/proc/self/fd")) {
        while (::readdir(d)) ++n;
        ::closedir(d);
    }
    return n;
}

// The client's log goes to client.log in a folder of the test's own.
class ServerLinkTest : public ::testing::Test {
protected:
    // Has to stay above cwd: members are built in declaration order and cwd takes its path from
    // here. On destruction cwd goes first, while the folder still exists.
    test::TempDir work;
    test::ScopedCwd cwd{work.path};

    // Reads the file afresh on each call and returns the lines in file order, so a test that
    // connects several times sees the lines of its earlier links too.
    std::vector<std::string> netLog() {
        std::vector<std::string> out;
        for (const auto& l : test::readLines(work.file("client.log")))
            if (l.find("[net]") != std::string::npos) out.push_back(l);
        return out;
    }
    static std::string where(const FakeGameProcess& fake) { return "127.0.0.1:" + std::to_string(fake.port); }
};

// An EventNotice from the fake server's greeting: code 1000 + i, value i.
Bytes greeting(int i) {
    // One type byte, two bytes of code and four of value: 7 bytes in all.
    Bytes m{msg::EventNotice};
    packetPutU16(m, static_cast<uint16_t>(1000 + i));
    packetPutU32(m, static_cast<uint32_t>(i));
    return m;
}

TEST_F(ServerLinkTest, ConnectsAndCarriesMessagesBothWays) {
    FakeGameProcess fake({"--greet", "2"});
    ServerLink link;
    // A marker value: if it is still there after the greeting has arrived, the link never stamped
    // the time of a receive.
    link.lastReceiveTicks = 0xFFFFFFFF;
    ASSERT_TRUE(link.connect("127.0.0.1", fake.port));
    EXPECT_EQ(link.status, ServerLink::statusOk);
    EXPECT_TRUE(link.isConnected());
    EXPECT_TRUE(netLog().empty());

    std::vector<Bytes> got;
    // waitUntil may call this many times and poll removes what it returns, so the messages collect
    // in got, outside the lambda. The inner loop drains whatever has arrived so far.
    ASSERT_TRUE(waitUntil([&] {
        Bytes m;
        while (link.poll(m)) got.push_back(m);
        return got.size() >= 2;
    }));
    EXPECT_EQ(got, (std::vector<Bytes>{greeting(0), greeting(1)}));
    EXPECT_NE(link.lastReceiveTicks.load(), 0xFFFFFFFFu);

    EXPECT_TRUE(link.send(makeEmptyPacket(msg::KeepAliveRequest)));
    EXPECT_TRUE(link.send(makePacket(msg::CrashReportChunk, Bytes{0, 1, 2, 0, 'h', 'i'})));
    EXPECT_TRUE(link.send(makePacket(msg::LoginRequest, Bytes(3000, 0x5A))));
    auto requests = fake.waitFor("request", 3);
    // Each line is the message type in decimal, a blank and the payload in hex. An empty payload
    // leaves the trailing blank, as in "request 4 ", and the 3000 bytes of 0x5A become 6000 hex
    // digits.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0], "request 4 ");
    EXPECT_EQ(requests[1], "request 29 000102006869");
    std::string login = "request 16 ";
    for (int i = 0; i < 3000; ++i) login += "5a";
    EXPECT_EQ(requests[2], login);
    EXPECT_TRUE(link.isConnected());
}

// Three greetings are expected, so that a reader which loses its place after the split reply, or
// drops frames that came in together with its end, shows up as a missing or damaged message.
TEST_F(ServerLinkTest, ReplySplitOverSegmentsWithFramesBehindIt) {
    FakeGameProcess fake({"--fault", "split", "--greet", "3"});
    ServerLink link;
    ASSERT_TRUE(link.connect("127.0.0.1", fake.port));
    std::vector<Bytes> got;
    ASSERT_TRUE(waitUntil([&] {
        Bytes m;
        while (link.poll(m)) got.push_back(m);
        return got.size() >= 3;
    }));
    EXPECT_EQ(got, (std::vector<Bytes>{greeting(0), greeting(1), greeting(2)}));
    EXPECT_TRUE(link.send(makeEmptyPacket(msg::KeepAliveRequest)));
    EXPECT_EQ(fake.waitFor("request", 1), std::vector<std::string>{"request 4 "});
}

TEST_F(ServerLinkTest, BusyServerIsRecognisedAtTheTimeOut) {
    FakeGameProcess fake({"--fault", "busy"});
    ServerLink link;
    // Shortened to keep the test quick. The lower bound of 750 ms leaves 50 ms of tolerance and
    // shows that connect really waited; the upper one catches a wait that ignores this setting.
    link.handshakeTimeoutMs = 800;
    auto start = Clock::now();
    EXPECT_FALSE(link.connect("127.0.0.1", fake.port));
    auto took = Clock::now() - start;
    EXPECT_EQ(link.status, ServerLink::statusBusy);
    EXPECT_FALSE(link.isConnected());
    EXPECT_GE(took, std::chrono::milliseconds(750));  // it keeps the connection open
    EXPECT_LT(took, std::chrono::milliseconds(3000));
    EXPECT_EQ(netLog(), std::vector<std::string>{"[net] " + where(fake) + ": the server is busy"});
}

TEST_F(ServerLinkTest, SilentOrClosingServerGivesNoEncryptedLink) {
    for (const char* fault : {"silent", "close"}) {
        FakeGameProcess fake({"--fault", fault});
        ServerLink link;
        link.handshakeTimeoutMs = 600;
        auto start = Clock::now();
        EXPECT_FALSE(link.connect("127.0.0.1", fake.port)) << fault;
        auto took = Clock::now() - start;
        EXPECT_EQ(link.status, ServerLink::statusNoEncryptedLink) << fault;
        EXPECT_LT(took, std::chrono::milliseconds(2500)) << fault;
        // Only the silent server makes connect wait out its 600 ms; a closing one may end the
        // handshake sooner, so it gets no lower bound.
        if (std::string(fault) == "silent") {
            EXPECT_GE(took, std::chrono::milliseconds(550));
        }
        // Both rounds write to the same client.log, so only the last line belongs to this server.
        auto log = netLog();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), "[net] " + where(fake) + ": no encrypted link but its key is known: refused");
    }
}

TEST_F(ServerLinkTest, ChangedKeyIsRefused) {
    FakeGameProcess fake({"--key", "changed"});
    ServerLink link;
    EXPECT_FALSE(link.connect("127.0.0.1", fake.port));
    EXPECT_EQ(link.status, ServerLink::statusKeyChanged);
    EXPECT_FALSE(link.isConnected());
    // The refusal has to reach further than status: the cipher may not count as established or
    // keep a send key from the abandoned handshake.
    EXPECT_EQ(link.cipher.established, 0);
    EXPECT_EQ(Bytes(link.cipher.sendKey, link.cipher.sendKey + 32), Bytes(32, 0));
    EXPECT_EQ(netLog(), std::vector<std::string>{"[net] " + where(fake) + ": the server's key changed (" + fake.k2 +
                                                 ", expected " + build::linkKey + "): refused"});
    EXPECT_FALSE(link.send(makeEmptyPacket(msg::KeepAliveRequest)));
}

TEST_F(ServerLinkTest, SpareKeyIsTrustedWithItsLogLine) {
    FakeGameProcess fake({"--key", "spare", "--greet", "1"});
    // Checked first, so that a fake and a build that disagree about the spare key fail here and
    // not as a puzzling connect error.
    ASSERT_EQ(fake.k2, build::linkSpareKey);
    ServerLink link;
    ASSERT_TRUE(link.connect("127.0.0.1", fake.port));
    EXPECT_EQ(netLog(),
              std::vector<std::string>{"[net] " + where(fake) + ": the server uses the spare link key (rotated): trusted"});
    Bytes m;
    EXPECT_TRUE(waitUntil([&] { return link.poll(m); }));
    EXPECT_EQ(m, greeting(0));
}

TEST_F(ServerLinkTest, OwnExpectedKeyReplacesBothBuiltInKeys) {
    FakeGameProcess main;
    FakeGameProcess spare({"--key", "spare"});
    // Each row holds a reference to one of the two fakes, which keep running while every row
    // connects with a link of its own. trusted gives both the expected result of connect and the
    // expected status.
    struct Case {
        const char* what;
        FakeGameProcess& server;
        std::string expected, spareKey;
        bool trusted;
    } cases[] = {
        {"own key matches", main, main.k2, "", true},
        {"own spare matches", spare, main.k2, spare.k2, true},
        {"built-in spare not used with an own key", spare, main.k2, "", false},
        {"upper-case hex never matches", main, upper(main.k2), "", false},
        {"upper-case spare never matches", spare, main.k2, upper(spare.k2), false},
    };
    // The keys are compared as exact text: the upper-case rows name the same bytes as the server's
    // key and are still refused with statusKeyChanged.
    for (auto& c : cases) {
        ServerLink link;
        link.expectedKey = c.expected;
        link.spareKey = c.spareKey;
        EXPECT_EQ(link.connect("127.0.0.1", c.server.port), c.trusted) << c.what;
        EXPECT_EQ(link.status, c.trusted ? ServerLink::statusOk : ServerLink::statusKeyChanged) << c.what;
    }
}

// Such a key ends as a failed handshake, statusNoEncryptedLink, and not as statusKeyChanged.
TEST_F(ServerLinkTest, LowOrderServerKeyBreaksTheHandshake) {
    FakeGameProcess fake({"--key", "low-order"});
    ServerLink link;
    EXPECT_FALSE(link.connect("127.0.0.1", fake.port));
    EXPECT_EQ(link.status, ServerLink::statusNoEncryptedLink);
    EXPECT_EQ(link.cipher.established, 0);
}

TEST_F(ServerLinkTest, UnreachableServerFailsFastWithoutALogLine) {
    test::ClosedPorts closed;
    ServerLink link;
    EXPECT_FALSE(link.connect("127.0.0.1", closed.port));
    EXPECT_EQ(link.status, ServerLink::statusNoConnection);
    // The top-level name "invalid" is reserved and never resolves, so this covers a failed name
    // lookup. It gives the same status as the closed port.
    EXPECT_FALSE(link.connect("no-such-host.invalid", 7777));
    EXPECT_EQ(link.status, ServerLink::statusNoConnection);
    EXPECT_TRUE(netLog().empty());
}

TEST_F(ServerLinkTest, ConnectToADeadHostGivesUpAtItsTimeOut) {
    // A listener whose accept queue is full drops connection requests, like a dead host.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0, so bind lets the system pick a free one; getsockname below writes it back
    // into this struct.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(fd, 0), 0);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    std::vector<std::unique_ptr<ServerLink>> links;
    bool timedOut = false;
    // How many connections fit the queue is up to the system, hence up to 8 tries. While there is
    // room, TCP connects but nobody answers the handshake, which ends after 100 ms with another
    // status. Once it is full, connect itself runs into its 300 ms and gives statusNoConnection,
    // which stops the loop.
    for (int i = 0; i < 8 && !timedOut; ++i) {
        links.push_back(std::make_unique<ServerLink>());
        ServerLink& link = *links.back();
        link.connectTimeoutMs = 300;
        link.handshakeTimeoutMs = 100;
        auto start = Clock::now();
        link.connect("127.0.0.1", ntohs(a.sin_port));
        // Well above the 300 ms and 100 ms together, so a slow machine passes but a wait on the
        // system's own, far longer connect time-out does not.
        EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1500));
        timedOut = link.status == ServerLink::statusNoConnection;
    }
    EXPECT_TRUE(timedOut);
    links.clear();
    ::close(fd);
}

TEST_F(ServerLinkTest, FlippedBitEndsTheLink) {
    FakeGameProcess fake({"--fault", "bad-tag"});
    ServerLink link;
    ASSERT_TRUE(link.connect("127.0.0.1", fake.port));
    // Waiting for the end before the first poll makes the queue final: nothing can be added while
    // it is counted.
    ASSERT_TRUE(waitUntil([&] { return !link.isConnected(); }));
    std::vector<Bytes> got;
    Bytes m;
    while (link.poll(m)) got.push_back(m);
    // The good first message only: the third, which would open had the bad one been skipped, never arrives.
    ASSERT_EQ(got.size(), 1u);
    PacketReader r = PacketReader::ofMessage(got[0]);
    EXPECT_EQ(r.readU16(), 1);
    EXPECT_FALSE(link.send(makeEmptyPacket(msg::KeepAliveRequest)));
    // The test never calls close(), yet the server sees the connection end: the link drops it by
    // itself.
    EXPECT_EQ(fake.waitFor("event closed", 1).size(), 1u);
}

TEST_F(ServerLinkTest, ZeroFrameLengthEndsTheLink) {
    FakeGameProcess fake({"--fault", "bad-length"});
    ServerLink link;
    ASSERT_TRUE(link.connect("127.0.0.1", fake.port));
    ASSERT_TRUE(waitUntil([&] { return !link.isConnected(); }));
    Bytes m;
    // The message that came before the bad length is still delivered; the next poll finds nothing.
    ASSERT_TRUE(link.poll(m));
    EXPECT_EQ(m[0], msg::EventNotice);
    EXPECT_FALSE(link.poll(m));
}

TEST_F(ServerLinkTest, LargestSealedFrameIsAccepted) {
    FakeGameProcess fake({"--fault", "big"});
    ServerLink link;
    ASSERT_TRUE(link.connect("127.0.0.1", fake.port));
    std::vector<Bytes> got;
    ASSERT_TRUE(waitUntil([&] {
        Bytes m;
        while (link.poll(m)) got.push_back(m);
        return got.size() >= 2;
    }));
    ASSERT_EQ(got[0].size(), 65519u);  // length field 65535 less the tag
    bool same = true;
    // Byte 0 is the type; after it, byte i holds (i - 1) * 7 cut to 8 bits, so i = 38 gives 259,
    // stored as 3. Lost or shifted bytes break the pattern. Collecting one flag avoids up to 65518
    // separate failure messages.
    for (size_t i = 1; i < got[0].size(); ++i) same = same && got[0][i] == static_cast<uint8_t>((i - 1) * 7);
    EXPECT_TRUE(same);
    // An ordinary 7-byte notice behind the big frame shows that the reader found the next frame
    // boundary.
    EXPECT_EQ(got[1].size(), 7u);
    EXPECT_TRUE(link.isConnected());
}

TEST_F(ServerLinkTest, FloodBeyondTheQueueLimitEndsTheLinkAndKeepsTheQueue) {
    FakeGameProcess fake({"--fault", "flood"});
    ServerLink link;
    ASSERT_TRUE(link.connect("127.0.0.1", fake.port));
    ASSERT_TRUE(waitUntil([&] { return !link.isConnected(); }, 10000));
    size_t count = 0;
    Bytes m;
    uint32_t last = 0;
    while (link.poll(m)) {
        PacketReader r = PacketReader::ofMessage(m);
        // Skips the notice's code to reach its value, the running number.
        r.readU16();
        last = r.readU32();
        ++count;
    }
    // The message that goes over the limit is still kept, hence the extra one. With values counted
    // from 0, the last of maxQueued + 1 messages carries maxQueued.
    EXPECT_EQ(count, ServerLink::maxQueued + 1);
    EXPECT_EQ(last, ServerLink::maxQueued);  // in arrival order
}

TEST_F(ServerLinkTest, ItemHoldAndNarrowFormOnTheWire) {
    FakeGameProcess fake;
    ServerLink link;
    ASSERT_TRUE(link.connect("127.0.0.1", fake.port));
    auto use = [](uint16_t cell) {
        Bytes p;
        packetPutU16(p, cell);
        return makePacket(msg::UseItemRequest, p);
    };
    // A type 44 payload: the byte 5, two strings and a closing bag cell, where 0xFFFF stands for
    // no attachment.
    Bytes mail{5};
    packetPutString(mail, "bob");
    packetPutString(mail, "hi");
    packetPutU16(mail, 0xFFFF);

    link.itemOpLock = true;
    EXPECT_TRUE(link.send(use(0xFF05)));    // taking off worn slot 5 passes, narrowed to 105
    EXPECT_FALSE(link.send(use(12)));       // a bag item is held back
    EXPECT_TRUE(link.send(makePacket(msg::MailRequest, mail)));  // no attachment: passes
    link.itemOpLock = false;
    EXPECT_FALSE(link.send(use(96)));       // cannot be said narrow
    EXPECT_TRUE(link.send(use(12)));
    link.wideProtocol = true;
    EXPECT_TRUE(link.send(use(96)));
    // The two refused sends leave no line. Narrow cells take one byte: 105 is 69, 12 is 0c and the
    // mail's 0xFFFF shrinks to ff. Wide cells take two, low byte first, so 96 is 6000. Each string
    // in the mail has a two-byte length before it, "bob" being 0300 626f62.
    EXPECT_EQ(fake.waitFor("request", 4),
              (std::vector<std::string>{"request 6 69", "request 44 050300626f6202006869ff", "request 6 0c",
                                        "request 6 6000"}));
}

TEST_F(ServerLinkTest, CloseEndsTheLinkAndReconnectStartsOver) {
    FakeGameProcess fake({"--greet", "3"});
    // Counted after the fake has started, so that descriptors opened for running it do not show up
    // as a leak of the link.
    int before = openDescriptors();
    ServerLink link;
    ASSERT_TRUE(link.connect("127.0.0.1", fake.port));
    // Takes a single message on purpose: the rest of the greeting may still be queued or on its
    // way when the link is closed.
    ASSERT_TRUE(waitUntil([&] {
        Bytes m;
        return link.poll(m);
    }));
    link.close();
    EXPECT_FALSE(link.isConnected());
    // close() leaves this flag set, so it cannot tell whether the link is usable; isConnected()
    // can.
    EXPECT_TRUE(link.connected.load());
    EXPECT_FALSE(link.send(makeEmptyPacket(msg::KeepAliveRequest)));
    EXPECT_EQ(fake.waitFor("event closed", 1).size(), 1u);
    EXPECT_EQ(openDescriptors(), before);  // joined and closed

    // A new connect empties the queue and starts over with fresh keys and counters.
    link.wideProtocol = true;
    // connect also puts wideProtocol back to false, so the wide form has to be chosen anew after
    // each connect.
    ASSERT_TRUE(link.connect("127.0.0.1", fake.port));
    EXPECT_FALSE(link.wideProtocol);
    std::vector<Bytes> got;
    ASSERT_TRUE(waitUntil([&] {
        Bytes m;
        while (link.poll(m)) got.push_back(m);
        return got.size() >= 3;
    }));
    // Exactly one greeting: anything left over from the first connection would stand in front of
    // it.
    EXPECT_EQ(got, (std::vector<Bytes>{greeting(0), greeting(1), greeting(2)}));
    EXPECT_TRUE(link.send(makeEmptyPacket(msg::KeepAliveRequest)));
    EXPECT_EQ(fake.waitFor("request", 1).size(), 1u);
}

TEST_F(ServerLinkTest, DestroyingAConnectedLinkJoinsAndClosesIt) {
    FakeGameProcess fake;
    int before = openDescriptors();
    {
        // The inner scope runs the destructor, with no close() before it, ahead of the checks
        // below.
        ServerLink link;
        ASSERT_TRUE(link.connect("127.0.0.1", fake.port));
    }
    EXPECT_EQ(fake.waitFor("event closed", 1).size(), 1u);
    EXPECT_EQ(openDescriptors(), before);
}

TEST_F(ServerLinkTest, ServerHangingUpEndsTheLinkAndKeepsWhatArrived) {
    FakeGameProcess fake({"--fault", "hangup", "--greet", "2"});
    ServerLink link;
    ASSERT_TRUE(link.connect("127.0.0.1", fake.port));
    ASSERT_TRUE(waitUntil([&] { return !link.isConnected(); }));
    std::vector<Bytes> got;
    Bytes m;
    while (link.poll(m)) got.push_back(m);
    EXPECT_EQ(got, (std::vector<Bytes>{greeting(0), greeting(1)}));
    // Sending again and again on a dead link has to keep returning false, without the process
    // being ended by a broken-pipe signal.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(link.send(makeEmptyPacket(msg::KeepAliveRequest)));
}

// Uses no fixture, as a link that never connects needs no folder for its log. The values checked
// are the defaults before any connect.
TEST(ServerLinkNew, StartsEmptyAndTouchesNoNetwork) {
    ServerLink link;
    EXPECT_EQ(link.status, 0);
    EXPECT_FALSE(link.isConnected());
    EXPECT_FALSE(link.itemOpLock);
    EXPECT_FALSE(link.wideProtocol);
    EXPECT_EQ(link.maxFrameLength, 60000u);
    EXPECT_EQ(link.cipher.established, 0);
    Bytes m;
    EXPECT_FALSE(link.poll(m));
    EXPECT_FALSE(link.send(makeEmptyPacket(msg::KeepAliveRequest)));
    // Closing a link that was never connected has to be harmless, and the destructor follows right
    // after it.
    link.close();
}

}  // namespace
}  // namespace kovrane
