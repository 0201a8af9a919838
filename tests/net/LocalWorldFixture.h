#pragma once
// The local test world as the README's run command starts it: the generated content on the content
// server, the fake game server, and the client's own pre-game screens driven by taps and typing.

#include "content/ContentFixture.h"
#include "content/Module.h"
#include "content/Progress.h"
#include "core/Game.h"
#include "core/Prefs.h"
#include "net/FakeGameProcess.h"
#include "net/ServerList.h"
#include "net/ServerListScreen.h"
#include "support/GeneratedWorld.h"
#include "ui/frame_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kovrane::test {

struct LocalWorldFixture : ::testing::Test {
    HeadlessSdl sdl;
    TempDir prefs, store, world;
    ScopedEnv prefsEnv{"KOVRANE_PREFS", (prefs.path + "/").c_str()};
    ScopedCwd cwd{store.path};
    std::unique_ptr<ContentServerProcess> content;
    Game g;
    // The screens' layout follows the view width, which the first drawn frame sets.
    int32_t width() const { return std::max(960, g.logicalW); }
    int32_t m() const { return serverLayoutMargin(width()); }

    // The headless window's size; the client draws for a window of its own size (see useFakeGame).
    explicit LocalWorldFixture(int width = 960, int height = 640) : sdl(width, height) { resetPrefsFolderForTest(); }
    ~LocalWorldFixture() override {
        g.net.link.close();
        g.renderer = nullptr;
        phone::resetRun();
        resetPrefsFolderForTest();
    }

    // The window pixel of a point of the inventory's own layout (page 0 the plate, 1 the bag), through the side
    // panel the inventory is drawn in when it is.
    SDL_Point inventoryPixelOf(Point p, int32_t page) const {
        Point v = p;
        if (g.sidePanelsAllowed()) {
            const Rect target = g.sidePanelRect(page), source = g.equipPanelRect(page);
            v = {target.x + static_cast<int32_t>((p.x - source.x) * 0.8f) + 1,
                 target.y + static_cast<int32_t>((p.y - source.y) * 0.8f) + 1};
        }
        return {g.viewOffsetX + static_cast<int>(static_cast<float>(v.x) * g.uiScale) + 1,
                g.viewOffsetY + static_cast<int>(static_cast<float>(v.y) * g.uiScale) + 1};
    }

    // The generated world, served by the content server and brought in by the start-up.
    void bringInGeneratedContent() {
        ASSERT_TRUE(copyGeneratedWorld(world.file("content")));
        content = std::make_unique<ContentServerProcess>(world.file("content"));
        setUpContent(store.path, content->port);
        ASSERT_EQ(runWorker(), phone::stateDone);
    }
    // The client on the headless renderer with its picture decoders started as the program's start-up
    // starts them, its server list pointing at the fake game server.
    void useFakeGame(const FakeGameProcess& fake) {
        g.renderer = sdl.renderer;
        g.assets.start(sdl.renderer, phone::contentFolder());
        g.host = "127.0.0.1";
        g.port = fake.port;
        g.initServerSelect();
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
        return waitUntil(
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
    void type(const std::string& text) { g.onLoginSceneKey(textInput(text.c_str())); }

    // The login screen: the account and password typed into their fields, then the login button.
    void logIn(const std::string& account, const std::string& password) {
        g.screen = 0;
        tap(m() + 500, 240);
        ASSERT_TRUE(g.net.loginFields[0].focused);
        type(account);
        tap(m() + 500, 310);
        ASSERT_TRUE(g.net.loginFields[1].focused);
        type(password);
        tap(m() + 560, 460);
        ASSERT_TRUE(framesUntil([&] { return g.screen == 4 && g.net.serverLoggedIn; })) << g.statusText;
    }
    // From the server select, started on the preselected server, to its character list.
    void startOnServer() {
        tap(m() + 600, 470);
        ASSERT_TRUE(framesUntil([&] { return g.screen == 1; }))
            << g.statusText << " connected " << g.net.connectedServer << " index " << g.net.serverIndex << " link "
            << g.linkConnected();
    }

    // One frame of the world as the program's loop runs it: the update, the picture upload pump, the render.
    void worldFrame() {
        g.update(0.016f);
        g.assets.pump(3.0);
        g.render();
    }

    // A mouse click, press and release, at a point of the world screen's view, through the program's event
    // handler, then a world frame.
    void clickAt(int32_t x, int32_t y) {
        const SDL_Point at{g.viewOffsetX + static_cast<int>(static_cast<float>(x) * g.uiScale) + 1,
                           g.viewOffsetY + static_cast<int>(static_cast<float>(y) * g.uiScale) + 1};
        g.handleEvent(mouseButton(true, at.x, at.y));
        g.handleEvent(mouseButton(false, at.x, at.y));
        worldFrame();
    }

    bool worldFramesUntil(const std::function<bool()>& done, int timeoutMs) {
        return waitUntil(
            [&] {
                worldFrame();
                return done();
            },
            timeoutMs);
    }

    // Into the world with the first sample character on the given fake game server, the gate open and
    // its overlay faded; the generated content is brought in first unless a test already did (to tell the fake
    // game server the content server's port).
    void enterWorld(const FakeGameProcess& fake) {
        if (!content) {
            ASSERT_NO_FATAL_FAILURE(bringInGeneratedContent());
        }
        useFakeGame(fake);
        ASSERT_NO_FATAL_FAILURE(logIn("tester", "test1234"));
        ASSERT_NO_FATAL_FAILURE(startOnServer());
        tap(100, 150);
        ASSERT_TRUE(framesUntil([&] { return g.screen == 3; }, 10000)) << g.statusText;
        ASSERT_TRUE(worldFramesUntil([&] { return !logLines("[gate] ").empty() && g.world.worldGate.alpha == 0; },
                                     15000));
        ASSERT_TRUE(g.entities.count(g.ownId));
    }

    // The lines of the client's log that start with prefix.
    std::vector<std::string> logLines(const std::string& prefix) const {
        std::vector<std::string> lines;
        for (const std::string& l : readLines(store.file("client.log")))
            if (l.rfind(prefix, 0) == 0) lines.push_back(l);
        return lines;
    }
};

}  // namespace kovrane::test
