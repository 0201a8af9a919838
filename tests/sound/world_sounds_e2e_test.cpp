// The sounds in the running program: a client started as the program starts it, on the generated world and
// the fake game server with dummy audio, enters the world. The mixer opens on the first frame, the zone
// grid of map 1 comes through the sound loader, the start cell's town zone picks the town tune, two cells
// further the field's tune is wanted, and the slime's hits are timed by its looks code's row.

#include "content/Module.h"
#include "core/Game.h"
#include "core/Prefs.h"
#include "net/FakeGameProcess.h"
#include "sound/Audio.h"
#include "sound/Music.h"
#include "support/GeneratedWorld.h"
#include "support/Harness.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace kovrane::test {
namespace {

LocalDate soundsE2eJune() { return {6, 1}; }

struct SoundsInTheWorld : ::testing::Test {
    TempDir prefs, store;
    ScopedEnv video{"SDL_VIDEODRIVER", "dummy"};
    ScopedEnv audio{"SDL_AUDIODRIVER", "dummy"};
    ScopedEnv prefsEnv{"KOVRANE_PREFS", (prefs.path + "/").c_str()};
    ScopedCwd cwd{store.path};
    std::string savedFolder = phone::module().contentFolder;
    Game g;

    SoundsInTheWorld() {
        resetPrefsFolderForTest();
        localDateSource = soundsE2eJune;
        Audio::openTried = false;  // this program opens its mixer on its first frame
    }
    ~SoundsInTheWorld() override {
        g.net.link.close();
        Audio::detachAssets();
        if (g.renderer) SDL_DestroyRenderer(g.renderer);
        if (g.window) SDL_DestroyWindow(g.window);
        g.renderer = nullptr;
        g.window = nullptr;
        phone::module().contentFolder = savedFolder;
        resetPrefsFolderForTest();
    }
    void frame() {
        g.update(1.0f / 60.0f);
        g.assets.pump(3.0);
        g.render();
    }
    bool framesUntil(const std::function<bool()>& done, int seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < end) {
            frame();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
};

TEST_F(SoundsInTheWorld, TheTownTuneFromTheGridAndTheFieldTuneAStepAway) {
    ASSERT_TRUE(copyGeneratedWorld(store.file("content")));
    const std::string content = store.file("content");
    phone::module().contentFolder = content;
    FakeGameProcess fake;
    g.host = "127.0.0.1";
    g.port = fake.port;
    ASSERT_TRUE(g.init(content, {content + "/_assets"}, 960, 640));
    g.initServerSelect();
    g.net.loginFields[0].text = "tester";
    g.net.loginFields[1].text = "test1234";
    g.connectAndLogin();
    ASSERT_TRUE(framesUntil([&] { return g.screen == 4 && g.net.serverLoggedIn; }, 15)) << g.statusText;
    ASSERT_TRUE(Audio::opened) << "the mixer opens on the first frame";
    EXPECT_EQ(Audio::wantedTune, "login_sound");
    g.enterSelectedServer();
    ASSERT_TRUE(framesUntil([&] { return g.screen == 1; }, 15)) << g.statusText;
    g.sendEnterGame();
    ASSERT_TRUE(framesUntil([&] { return g.screen == 3 && g.entities.count(g.ownId); }, 15)) << g.statusText;

    // The grid of map 1 arrives through the loader; the own cell (30, 24) is in the town.
    ASSERT_TRUE(framesUntil([&] { return Audio::gridLoadedId == 1 && Audio::zone == 4; }, 15))
        << "grid " << Audio::gridLoadedId << ", zone " << Audio::zone;
    EXPECT_EQ(Audio::wantedTune, "city");
    EXPECT_EQ(Audio::timingFirst(101), 450) << "the sound table's rows";
    EXPECT_EQ(g.hitDelayMs(2001), 450) << "the slime's swing-to-hit time, by its looks code 101";

    // Two cells further down the map's rows: the field. (The sound step alone: a whole frame would take
    // the server's next snapshot, which puts the character back.)
    Entity& own = g.entities[g.ownId];
    own.drawnX -= 1.0f;  // server cell (30, 26): x = (u - v) / 2, y = -(u + v) / 4
    own.drawnY -= 0.5f;
    g.updateSounds();
    EXPECT_EQ(Audio::zone, 3);
    EXPECT_EQ(Audio::wantedTune, "battle_field");
}

}  // namespace
}  // namespace kovrane::test
