/*
 * Refused requests are sent through Game::send and their reports are read back from client.log.
 * The fixture works in a temporary directory, so a test reads just its own log, and a driven clock
 * makes the one-second spacing exact. The first test has no link at all; the second connects to a
 * fake game process and is refused for two other reasons before a keep-alive gets through.
 */
#include "core/Game.h"
#include "net/FakeGameProcess.h"
#include "net/Messages.h"

#include <gtest/gtest.h>

// Requests the link refuses leave a "[net]" line, one a second at most.
namespace kovrane {
namespace {

struct GameSendTest : ::testing::Test {
    // Order matters: cwd needs work.path, and g is built last, so it starts inside the temporary
    // directory with the driven clock in place.
    test::TempDir work;
    test::ScopedCwd cwd{work.path};
    test::DrivenClock clock;
    Game g;

    GameSendTest() { clock.advanceMs(50000); }
    ~GameSendTest() override { g.net.link.close(); }
    std::vector<std::string> netLog() const {
        std::vector<std::string> out;
        for (const auto& l : test::readLines(work.file("client.log")))
            if (l.find("[net]") != std::string::npos) out.push_back(l);
        return out;
    }
    static bool ends(const std::string& line, const std::string& tail) {
        return line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
    }
};

TEST_F(GameSendTest, RefusalsWithoutALinkAreCountedIntoOneLineASecond) {
    for (int i = 0; i < 5; ++i) g.send(makeEmptyPacket(msg::KeepAliveRequest));
    auto lines = netLog();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(ends(lines[0], "[net] request 4 not sent: no link (0 more not sent since the last line)")) << lines[0];

    // At 999 ms the sixth request is still just counted. The next millisecond completes the
    // second, so the drop request gets its own line and reports the 4 + 1 = 5 swallowed since the
    // first.
    clock.advanceMs(999);
    g.send(makeEmptyPacket(msg::KeepAliveRequest));
    EXPECT_EQ(netLog().size(), 1u);
    clock.advanceMs(1);
    g.send(makePacket(msg::DropItemRequest, {5, 0}));
    lines = netLog();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(ends(lines[1], "[net] request 31 not sent: no link (5 more not sent since the last line)")) << lines[1];
}

TEST_F(GameSendTest, HeldAndUnnarrowableRequestsOnALiveLinkSayWhy) {
    test::FakeGameProcess fake;
    ASSERT_TRUE(g.net.link.connect("127.0.0.1", fake.port));
    ASSERT_EQ(fake.waitFor("event handshake", 1).size(), 1u);

    g.net.link.itemOpLock = true;
    g.send(makePacket(msg::DropItemRequest, {5, 0}));
    // A full second later the next refusal gets its own line, with a count of 0.
    clock.advanceMs(1000);
    g.net.link.itemOpLock = false;
    g.send(makePacket(msg::UseItemRequest, {200, 0}));  // bag cell 200 has no narrow form
    clock.advanceMs(1000);
    g.send(makeEmptyPacket(msg::KeepAliveRequest));

    auto lines = netLog();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(ends(lines[0], "[net] request 31 not sent: held during an item operation (0 more not sent since the last line)"))
        << lines[0];
    EXPECT_TRUE(ends(lines[1], "[net] request 6 not sent: no narrow form for this server (0 more not sent since the last line)"))
        << lines[1];
    EXPECT_TRUE(g.net.link.isConnected());
    EXPECT_EQ(fake.waitFor("request ", 1), std::vector<std::string>{"request 4 "}) << "only the keep-alive went out";
}

}  // namespace
}  // namespace kovrane
