#pragma once
// A client started as the program starts it: Game::init on the generated world in its store, its own window on
// the dummy video driver, dummy audio, logged in on a fake game server through the real link. Its frames are the
// program's: update, picture pump, render.

#include "content/Module.h"
#include "core/Game.h"
#include "core/Prefs.h"
#include "net/FakeGameProcess.h"
#include "sound/Audio.h"
#include "support/GeneratedWorld.h"
#include "support/Harness.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace kovrane::test {

struct ProgramWorld : ::testing::Test {
    TempDir prefs, store;
    ScopedEnv video{"SDL_VIDEODRIVER", "dummy"};
    ScopedEnv audio{"SDL_AUDIODRIVER", "dummy"};
    ScopedEnv prefsEnv{"KOVRANE_PREFS", (prefs.path + "/").c_str()};
    ScopedCwd cwd{store.path};
    std::string savedFolder = phone::module().contentFolder;
    Game g;

    ProgramWorld() { resetPrefsFolderForTest(); }
    ~ProgramWorld() override {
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
    std::vector<std::string> logLinesWith(const std::string& text) const {
        std::vector<std::string> found;
        for (const std::string& l : readLines(store.file("client.log")))
            if (l.find(text) != std::string::npos) found.push_back(l);
        return found;
    }

    // The generated world copied into the store's content folder, which the content layer then serves from.
    std::string useGeneratedWorld() {
        const std::string content = store.file("content");
        if (!copyGeneratedWorld(content)) return {};
        phone::module().contentFolder = content;
        return content;
    }
    // Game::init on that world, then the README's account logged in on the fake game server (the server
    // select shown).
    void logIn(const std::string& content, const FakeGameProcess& fake) {
        g.host = "127.0.0.1";
        g.port = fake.port;
        ASSERT_TRUE(g.init(content, {content + "/_assets"}, 960, 640));
        g.initServerSelect();
        g.net.loginFields[0].text = "tester";
        g.net.loginFields[1].text = "test1234";
        g.connectAndLogin();
        ASSERT_TRUE(framesUntil([&] { return g.screen == 4 && g.net.serverLoggedIn; }, 15)) << g.statusText;
    }
    // From the server select to the character list, then into the world with the first character.
    void enterWorld(const std::function<bool()>& entered) {
        g.enterSelectedServer();
        ASSERT_TRUE(framesUntil([&] { return g.screen == 1; }, 15)) << g.statusText;
        g.sendEnterGame();
        ASSERT_TRUE(framesUntil([&] { return g.screen == 3 && entered(); }, 15)) << g.statusText;
    }
};

}  // namespace kovrane::test
