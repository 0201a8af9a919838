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

// The local test world as the README's run command starts it: the generated content
// on the content server, the fake game server with its defaults, and the client's own
// screens driven by taps and typing, from the login with the README's account on the
// preselected server to the world entry of a newly made character.
namespace kovrane {
namespace {

using test::FakeGameProcess;

struct LocalWorld : ::testing::Test {
    test::HeadlessSdl sdl;
    test::TempDir prefs, store, world;
    test::ScopedEnv prefsEnv{"KOVRANE_PREFS", (prefs.path + "/").c_str()};
    test::ScopedCwd cwd{store.path};
    Game g;
    // The screens' layout follows the view width, which the first drawn frame sets.
    int32_t width() const { return std::max(960, g.logicalW); }
    int32_t m() const { return serverLayoutMargin(width()); }

    LocalWorld() { resetPrefsFolderForTest(); }
    ~LocalWorld() override {
        g.net.link.close();
        g.renderer = nullptr;
        phone::resetRun();
        resetPrefsFolderForTest();
    }
    // One frame of the pre-game screens: the messages that came, then the drawing
    // (which also places the fields the taps find).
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
};

TEST_F(LocalWorld, TheReadmeAccountLogsInOnThePreselectedServerAndEntersANewCharacter) {
    // The generated world, served by the content server and brought in by the start-up.
    test::ProgramRun gen = test::runProgram({KOVRANE_CONTENTGEN, world.file("content")}, {}, world.path, 120);
    ASSERT_EQ(gen.exitCode, 0) << gen.output;
    test::ContentServerProcess content(world.file("content"));
    test::setUpContent(store.path, content.port);
    ASSERT_EQ(test::runWorker(), phone::stateDone);

    FakeGameProcess fake;  // as tools/run-local.sh starts it, on a free port
    g.renderer = sdl.renderer;
    g.assets.renderer = sdl.renderer;
    g.host = "127.0.0.1";
    g.port = fake.port;
    g.initServerSelect();

    // Every server of the list answers.
    ASSERT_GE(serverCount(), 2);
    for (int32_t i = 0; i < serverCount(); ++i)
        EXPECT_EQ(probeHost("127.0.0.1", serverAt(i).port, 2000), serverSmooth) << serverAt(i).key;
    EXPECT_EQ(g.net.serverIndex, 0) << "the first server is preselected";

    // The login screen: the README's account and password, then the login button.
    g.screen = 0;
    tap(m() + 500, 240);
    ASSERT_TRUE(g.net.loginFields[0].focused);
    type("tester");
    tap(m() + 500, 310);
    ASSERT_TRUE(g.net.loginFields[1].focused);
    type("test1234");
    tap(m() + 560, 460);
    ASSERT_TRUE(framesUntil([&] { return g.screen == 4 && g.net.serverLoggedIn; })) << g.statusText;
    EXPECT_EQ(g.net.connectedServer, 0) << "logged in on the preselected server";
    EXPECT_EQ(fake.waitFor("event login tester", 1).size(), 1u);

    // The server select: start on the preselected server, straight to its character list.
    tap(m() + 600, 470);
    ASSERT_TRUE(framesUntil([&] { return g.screen == 1; }))
        << g.statusText << " connected " << g.net.connectedServer << " index " << g.net.serverIndex << " link "
        << g.linkConnected();
    ASSERT_EQ(g.net.characters.size(), 2u) << "the account's sample characters";

    // A new character: its screen rolls the abilities; a name, then create.
    tap(100, 350);
    ASSERT_EQ(g.screen, 2);
    ASSERT_TRUE(framesUntil([&] { return g.net.abilitiesRolled; }));
    tap(m() + 500, 375);
    ASSERT_TRUE(g.net.loginFields[3].focused);
    type("새별");
    tap(width() - 200, 500);
    ASSERT_TRUE(framesUntil([&] { return g.screen == 1 && g.net.characters.size() == 3; })) << g.statusText;
    EXPECT_EQ(g.net.characters[2].name, "새별");

    // Enter the world with it.
    while (g.net.selectedCharacter != 2) tap((width() - 137) / 2 + 120, 500);
    tap(100, 150);
    EXPECT_EQ(g.ownName, "새별");
    EXPECT_EQ(fake.waitFor("event enter known", 1).size(), 1u);
    // The world entry: the generated map 1, then the snapshots with the world around the new character.
    ASSERT_TRUE(framesUntil([&] { return g.screen == 3; })) << g.statusText;
    EXPECT_EQ(g.ownId, 1000);
    EXPECT_EQ(g.world.map.mapId, 1u);
    ASSERT_TRUE(test::waitUntil(
        [&] {
            g.update(0.016f);
            return g.entities.count(1000) && g.entities.count(3001);
        },
        5000));
    EXPECT_EQ(prefs.read("last_login.txt"), "tester\n127.0.0.1\nz1\n");
}

}  // namespace
}  // namespace kovrane
