#include "content/ContentFixture.h"
#include "content/Module.h"
#include "content/Progress.h"
#include "core/Game.h"
#include "core/Prefs.h"
#include "net/FakeGameProcess.h"
#include "net/ServerList.h"
#include "net/ServerListScreen.h"
#include "ui/frame_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

// The world gate end to end: the README's account enters the local test world with a sample
// character, and the frames of the real update and render raise the gate, load map 1, open it
// and write its one "[gate]" line to client.log.
namespace kovrane {
namespace {

using test::FakeGameProcess;

struct GateEndToEnd : ::testing::Test {
    test::HeadlessSdl sdl;
    test::TempDir prefs, store, world;
    test::ScopedEnv prefsEnv{"KOVRANE_PREFS", (prefs.path + "/").c_str()};
    test::ScopedCwd cwd{store.path};
    Game g;
    int32_t m() const { return serverLayoutMargin(std::max(960, g.logicalW)); }

    GateEndToEnd() { resetPrefsFolderForTest(); }
    ~GateEndToEnd() override {
        g.net.link.close();
        g.renderer = nullptr;
        phone::resetRun();
        resetPrefsFolderForTest();
    }
    void frame() {
        std::vector<uint8_t> message;
        while (g.pollMessage(message)) g.onPacket(message);
        g.ui.tapBoxes.clear();
        g.drawLoginScene();
    }
    bool framesUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
        return test::waitUntil(
            [&] {
                frame();
                return done();
            },
            timeoutMs);
    }
    void tap(int32_t x, int32_t y) {
        frame();
        g.onLoginSceneTap(x, y);
    }
    void type(const std::string& text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::strncpy(e.text.text, text.c_str(), sizeof e.text.text - 1);
        g.onLoginSceneKey(e);
    }
    std::vector<std::string> gateLines() const {
        std::vector<std::string> lines;
        for (const std::string& l : test::readLines(store.file("client.log")))
            if (l.rfind("[gate] ", 0) == 0) lines.push_back(l);
        return lines;
    }
};

// Runs once the client handles the world entry (screen 3 after the EnterWorldNotice); until then the
// client stays on the character list and this test stops at the entry.
TEST_F(GateEndToEnd, EnteringTheLocalWorldOpensTheGateWithOneLine) {
    test::ProgramRun gen = test::runProgram({KOVRANE_CONTENTGEN, world.file("content")}, {}, world.path, 120);
    ASSERT_EQ(gen.exitCode, 0) << gen.output;
    test::ContentServerProcess content(world.file("content"));
    test::setUpContent(store.path, content.port);
    ASSERT_EQ(test::runWorker(), phone::stateDone);

    FakeGameProcess fake;
    g.renderer = sdl.renderer;
    g.assets.renderer = sdl.renderer;
    g.host = "127.0.0.1";
    g.port = fake.port;
    g.initServerSelect();

    g.screen = 0;
    tap(m() + 500, 240);
    type("tester");
    tap(m() + 500, 310);
    type("test1234");
    tap(m() + 560, 460);
    ASSERT_TRUE(framesUntil([&] { return g.screen == 4 && g.net.serverLoggedIn; })) << g.statusText;
    tap(m() + 600, 470);
    ASSERT_TRUE(framesUntil([&] { return g.screen == 1; })) << g.statusText;
    tap(100, 150);  // start with the first sample character
    ASSERT_TRUE(framesUntil([&] { return g.screen == 3; }, 10000)) << g.statusText;
    EXPECT_TRUE(g.world.worldGate.active || !gateLines().empty());

    // The real frames until the world shows.
    ASSERT_TRUE(test::waitUntil(
        [&] {
            g.update(0.016f);
            g.render();
            return !gateLines().empty();
        },
        40000));
    const std::vector<std::string> lines = gateLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(" the entry: the world shows after "), std::string::npos) << lines[0];
    EXPECT_TRUE(g.world.map.loaded);
    EXPECT_EQ(g.world.map.mapId, 1u);
    // The fade runs out and no second line follows.
    test::waitUntil(
        [&] {
            g.update(0.016f);
            g.render();
            return g.world.worldGate.alpha == 0;
        },
        3000);
    EXPECT_FLOAT_EQ(g.world.worldGate.alpha, 0.0f);
    EXPECT_EQ(gateLines().size(), 1u);
}

}  // namespace
}  // namespace kovrane
