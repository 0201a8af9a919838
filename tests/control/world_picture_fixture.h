#pragma once
// A Game on the world screen drawing into a headless 960 x 640 software renderer with the
// generated fonts, at UI scale 1: for tests that look at what a HUD overlay draws.

#include "core/Game.h"
#include "tests/assets/text_draw_fixture.h"
#include "tests/ui/frame_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kovrane::test {

struct WorldPictureTest : ::testing::Test {
    HeadlessSdl sdl{960, 640};
    std::string savedAssets = phone::module().assetsFolder;
    MetricsGuard guard;
    std::unique_ptr<Game> game;

    void SetUp() override {
        ASSERT_NE(sdl.renderer, nullptr);
        ASSERT_EQ(TTF_Init(), 0);
        phone::module().assetsFolder = generatedFontFolder();
        ScreenMetrics::width = 960;
        ScreenMetrics::height = 640;
        ScreenMetrics::uiScale = 1.0f;
        game = std::make_unique<Game>();
        game->renderer = sdl.renderer;
        game->assets.renderer = sdl.renderer;
        game->screen = 3;
    }
    void TearDown() override {
        game.reset();
        phone::module().assetsFolder = savedAssets;
    }
};

}  // namespace kovrane::test
