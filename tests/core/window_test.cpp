/*
 * Starts a Game on SDL's dummy video driver and checks how the environment, the saved text files
 * and fields set beforehand settle its first state. The fixture gives each test its own prefs and
 * work folders. Files and fields have to be in place before init, or before loadWindowAssets,
 * which the language cases call directly.
 */
#include "core/Game.h"
#include "core/Prefs.h"
#include "support/Harness.h"
#include "ui/frame_support.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace kovrane {
namespace {

// Member order matters: prefs must exist before prefsEnv takes its path, and both before the
// constructor body resets the prefs folder. The destructor body resets it again while the
// variables are still set.
struct InitFixture : ::testing::Test {
    test::TempDir prefs, work;
    test::ScopedEnv video{"SDL_VIDEODRIVER", "dummy"};
    test::ScopedEnv prefsEnv{"KOVRANE_PREFS", (prefs.path + "/").c_str()};
    test::ScopedCwd cwd{work.path};
    InitFixture() { resetPrefsFolderForTest(); }
    ~InitFixture() override { resetPrefsFolderForTest(); }
};

// The destructor body runs before game is destroyed, so both handles are still readable; the null
// checks cover an init that failed early.
struct WindowGame {
    Game game;
    ~WindowGame() {
        if (game.renderer) SDL_DestroyRenderer(game.renderer);
        if (game.window) SDL_DestroyWindow(game.window);
    }
};

TEST_F(InitFixture, WindowPositionFromTheEnvironment) {
    struct Case {
        const char* value;
        bool moved;
    } cases[] = {{"100,50", true}, {"100", false}, {"a,b", false}};
    for (const Case& c : cases) {
        test::ScopedEnv pos("TORVANEX_TEST_WINPOS", c.value);
        WindowGame w;
        ASSERT_TRUE(w.game.init(work.path, {work.path}, 640, 480));
        int x = 0, y = 0;
        SDL_GetWindowPosition(w.game.window, &x, &y);
        // One comparison serves both outcomes: "100" and "a,b" must leave the window anywhere but
        // (100, 50), with init still succeeding.
        EXPECT_EQ(x == 100 && y == 50, c.moved) << c.value;
        int width = 0, height = 0;
        SDL_GetWindowSize(w.game.window, &width, &height);
        EXPECT_EQ(width, 640);
        EXPECT_EQ(height, 480);
    }
}

TEST_F(InitFixture, BudgetOptionsAndLoginFields) {
    prefs.write("options.txt", "view 0\nsaver 0\n");
    prefs.write("last_login.txt", "someone\nsecond line\n");
    {
        WindowGame w;
        // These fields contradict the saved view 0 and saver 0, and win over them. A budget of 0
        // turns into 1024 MiB.
        w.game.viewOption = 2;
        w.game.powerSaver = true;
        w.game.textureBudgetMb = 0;
        ASSERT_TRUE(w.game.init(work.path, {work.path, "/extra"}, 640, 480));
        EXPECT_EQ(w.game.assets.budgetBytes, 1024ll << 20);
        EXPECT_EQ(w.game.options.zoom, 2);
        EXPECT_TRUE(w.game.options.saver);
        EXPECT_EQ(w.game.assets.searchFolders, (std::vector<std::string>{work.path, "/extra"}));
        EXPECT_EQ(w.game.net.loginFields[0].text, "someone");
        // The login screen opens with the account field taking the keys.
        EXPECT_TRUE(SDL_IsTextInputActive());
        w.game.handleEvent(test::textInput("2"));
        EXPECT_EQ(w.game.net.loginFields[0].text, "someone2");
        EXPECT_TRUE(w.game.net.loginFields[1].text.empty());
        EXPECT_TRUE(w.game.net.loginFields[1].masked);
        EXPECT_EQ(w.game.net.loginFields[2].text, w.game.host);
        EXPECT_EQ(w.game.social.chatInput.byteLimit, 240);
        EXPECT_EQ(w.game.windowW, 640);
    }
    // An empty first line leaves the account empty; the second line must not move up into it.
    prefs.write("last_login.txt", "\nsecond line\n");
    WindowGame w;
    w.game.textureBudgetMb = 64;
    ASSERT_TRUE(w.game.init(work.path, {}, 640, 480));
    EXPECT_EQ(w.game.assets.budgetBytes, 64ll << 20);
    EXPECT_EQ(w.game.options.zoom, 0);
    EXPECT_TRUE(w.game.net.loginFields[0].text.empty());
}

TEST_F(InitFixture, LanguageChoice) {
    struct Case {
        int langOption;
        const char* saved;
        int language;
        bool traditional;
    } cases[] = {{-1, "lang 2\n", 1, true}, {0, "lang 2\n", 0, false}, {1, "", 1, false}, {2, "lang 0\n", 1, true}};
    // An option of -1 leaves the choice to the saved lang. Value 2 gives language 1 plus the
    // traditional flag, so language alone cannot tell 1 from 2.
    for (const Case& c : cases) {
        prefs.write("options.txt", c.saved);
        Game g;
        g.langOption = c.langOption;
        g.loadWindowAssets();
        EXPECT_EQ(g.language, c.language) << c.langOption << " " << c.saved;
        EXPECT_EQ(g.traditional, c.traditional) << c.langOption << " " << c.saved;
    }
}

}  // namespace
}  // namespace kovrane
