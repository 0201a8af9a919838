#pragma once
// A whole Game drawing on a headless software renderer, its content from a temporary folder: the
// world frame and the loading overlay start from here. Pictures load at once unless a test holds them.

#include "FakeContent.h"
#include "content/Module.h"
#include "core/Game.h"
#include "tests/assets/picture_fixture.h"
#include "world/Looks.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace kovrane::test {

struct GameFixture : ::testing::Test {
    HeadlessSdl sdl;
    FakeContent content{false};
    std::string savedContent = phone::module().contentFolder;
    std::unique_ptr<Game> g;

    GameFixture(int w, int h) : sdl{w, h} {}

    void SetUp() override {
        ASSERT_NE(sdl.renderer, nullptr);
        phone::module().contentFolder = content.dir.path;
        g = std::make_unique<Game>();
        g->renderer = sdl.renderer;
        g->assets.renderer = sdl.renderer;
        loadFreely();
        lookFrameStats = LookFrameStats{};
        drawingOwnLook = false;
    }
    void TearDown() override {
        g.reset();
        phone::module().contentFolder = savedContent;
        lookFrameStats = LookFrameStats{};
        drawingOwnLook = false;
    }

    // A w x h picture in the content, transparent above row top and filled with argb from there.
    void png(const std::string& name, int w, int h, int top, uint32_t argb) const {
        writePicture(content.dir.file(name), w, h, [&](int, int y) { return y >= top ? argb : 0u; });
    }
    void loadFreely() {
        g->assets.syncLoadTicks = 0;
        g->assets.syncLoadBudget = UINT64_MAX / 2;
    }
    void holdLoads() {
        g->assets.syncLoadTicks = 1;
        g->assets.syncLoadBudget = 0;
    }
};

}  // namespace kovrane::test
