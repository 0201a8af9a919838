// The window set-up at start: the nine classic windows get their base sizes and
// start closed, and a language saved in options.txt is in force when init returns.

#include "core/Game.h"
#include "core/Prefs.h"
#include "support/Harness.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace kovrane {
namespace {

struct WindowSetup : ::testing::Test {
    test::TempDir prefs, work;
    test::ScopedEnv video{"SDL_VIDEODRIVER", "dummy"};
    test::ScopedEnv prefsEnv{"KOVRANE_PREFS", (prefs.path + "/").c_str()};
    test::ScopedCwd cwd{work.path};
    WindowSetup() { resetPrefsFolderForTest(); }
    ~WindowSetup() override { resetPrefsFolderForTest(); }
};

struct WindowGame {
    Game game;
    ~WindowGame() {
        if (game.renderer) SDL_DestroyRenderer(game.renderer);
        if (game.window) SDL_DestroyWindow(game.window);
    }
};

std::vector<std::pair<const char*, ClassicWindow*>> nineWindows(Game& g) {
    return {{"quest", &g.travel.questWindow},    {"help", &g.travel.helpWindow},
            {"map", &g.travel.mapWindow},        {"menu", &g.travel.menuWindow},
            {"inventory", &g.items.inventoryWindow}, {"shop", &g.items.shopWindow},
            {"npc talk", &g.travel.npcTalkWindow}, {"status", &g.items.classicStatusWindow},
            {"bank", &g.items.bankWindow}};
}

TEST_F(WindowSetup, NineWindowsGetTheirBaseSizesClosed) {
    Game g;
    for (auto& [name, w] : nineWindows(g)) w->open = true;
    g.loadWindowAssets();
    const int sizes[][2] = {{273, 432}, {317, 499}, {273, 401}, {273, 432}, {275, 477},
                            {273, 433}, {317, 499}, {271, 435}, {273, 432}};
    int i = 0;
    for (auto& [name, w] : nineWindows(g)) {
        EXPECT_EQ(w->w, sizes[i][0]) << name;
        EXPECT_EQ(w->h, sizes[i][1]) << name;
        EXPECT_FALSE(w->open) << name;
        ++i;
    }
}

// The options are read before the language is chosen, so the saved language is the one of the first frame.
TEST_F(WindowSetup, SavedLanguageHoldsWhenInitReturns) {
    prefs.write("options.txt", "lang 1\n");
    WindowGame w;
    ASSERT_TRUE(w.game.init(work.path, {work.path}, 640, 480));
    EXPECT_EQ(w.game.options.lang, 1);
    EXPECT_EQ(w.game.language, 1);
    EXPECT_FALSE(w.game.traditional);
    EXPECT_EQ(w.game.items.shopWindow.h, 433);
}

}  // namespace
}  // namespace kovrane
