#pragma once
// A client on the login screen in a headless 960 x 640 window, in a working folder of its own and on
// the driven clock, for tests that run the frame loop.

#include "core/Game.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

namespace kovrane::test {

struct LoopGame : ::testing::Test {
    TempDir dir;
    ScopedCwd cwd{dir.path};
    HeadlessSdl sdl{960, 640};
    DrivenClock clock;
    Game game;
    explicit LoopGame(bool vsync) {
        game.window = sdl.window;
        game.renderer = sdl.renderer;
        game.windowW = 960;
        game.windowH = 640;
        game.vsyncOn = vsync;
    }
    ~LoopGame() override {
        game.window = nullptr;
        game.renderer = nullptr;
    }
};

}  // namespace kovrane::test
