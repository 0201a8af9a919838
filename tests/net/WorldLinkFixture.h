#pragma once
// A client that logs in on the fake game server through the real link and enters the world,
// driven by the frame update; its settings in a folder of its own.

#include "core/Game.h"
#include "core/Prefs.h"
#include "net/FakeGameProcess.h"
#include "net/Messages.h"
#include "net/Packet.h"
#include "net/ServerList.h"

#include <gtest/gtest.h>

#include <functional>

namespace kovrane::test {

struct WorldLinkFixture : ::testing::Test {
    HeadlessSdl sdl;  // the program's clock runs from SDL's start, as in the program
    TempDir prefs, work;
    ScopedEnv prefsEnv{"KOVRANE_PREFS", (prefs.path + "/").c_str()};
    ScopedCwd cwd{work.path};
    Game g;

    WorldLinkFixture() {
        resetPrefsFolderForTest();
        g.net.loginFields[0].text = "tester";
        g.net.loginFields[1].text = "test1234";
        g.net.link.handshakeTimeoutMs = 4000;
    }
    ~WorldLinkFixture() override {
        g.net.link.close();
        resetPrefsFolderForTest();
    }
    // Frame updates until done() holds.
    // Generous: the machine may be busy, and a wait ends as soon as its answer is there.
    bool updateUntil(const std::function<bool()>& done, int timeoutMs = 15000) {
        return waitUntil(
            [&] {
                g.update(0.016f);
                return done();
            },
            timeoutMs);
    }
    // Until the server has logged every request sent so far: it reads the link in order, so a
    // keep-alive sent now is logged after them. What the client did not send by now is not coming.
    void requestsTaken(const FakeGameProcess& fake) {
        const std::string keepAlive = "request " + std::to_string(msg::KeepAliveRequest) + " ";
        const size_t before = fake.waitFor(keepAlive, 0, 0).size();
        g.send(makeEmptyPacket(msg::KeepAliveRequest));
        ASSERT_EQ(fake.waitFor(keepAlive, before + 1).size(), before + 1);
    }
    // Logs in on the fake server's "test" entry and enters with its first character.
    void enter(const FakeGameProcess& fake) {
        buildServerList("127.0.0.1", fake.port, {});
        g.host = "127.0.0.1";
        g.net.serverIndex = 1;
        g.connectAndLogin();
        ASSERT_TRUE(updateUntil([&] { return g.screen == 4 && g.net.serverLoggedIn; }))
            << g.statusText;
        g.enterSelectedServer();
        ASSERT_TRUE(updateUntil([&] { return g.screen == 1; })) << g.statusText;
        g.sendEnterGame();
        ASSERT_TRUE(updateUntil([&] { return g.screen == 3; })) << g.statusText;
    }
};

}  // namespace kovrane::test
