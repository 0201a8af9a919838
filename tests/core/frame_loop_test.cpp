#include "core/Game.h"
#include "platform/Files.h"
#include "support/Harness.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <regex>

#include <algorithm>

namespace kovrane {
namespace {

struct LoopFixture : ::testing::Test {
    test::TempDir dir;
    test::ScopedCwd cwd{dir.path};
    test::HeadlessSdl sdl{960, 640};
    test::DrivenClock clock;
    Game game;
    LoopFixture() {
        game.window = sdl.window;
        game.renderer = sdl.renderer;
        game.windowW = 960;
        game.windowH = 640;
        game.vsyncOn = false;  // the no-vsync pacing sleeps on the driven clock
    }
    ~LoopFixture() override {
        game.window = nullptr;
        game.renderer = nullptr;
    }
    std::vector<std::string> logLines(const char* prefix) {
        std::vector<std::string> out;
        for (const auto& line : test::readLines("client.log"))
            if (line.rfind(prefix, 0) == 0) out.push_back(line);
        return out;
    }
};

TEST_F(LoopFixture, ScreenshotRunSavesOneFrameAndEnds) {
    game.shotPath = dir.file("shot.png");
    game.shotAt = 0.1f;
    game.run();
    EXPECT_TRUE(game.quitRequested);
    EXPECT_GT(game.now, 0.1f);
    EXPECT_LT(game.now, 0.2f);  // the first frame past the time, not a later one
    SDL_Surface* png = IMG_Load(game.shotPath.c_str());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, 960);
    EXPECT_EQ(png->h, 640);
    SDL_FreeSurface(png);
    auto stats = test::readLines(game.shotPath + ".txt");
    ASSERT_EQ(stats.size(), 2u);
    EXPECT_EQ(stats[0], "map 0 animT 0.00 animFrame 0 animCells 0 drawn 0 noTex 0");
    EXPECT_EQ(stats[1].rfind("layersHeld 0 layersSkipped 0 skipFrames 0 layersWaiting 0 time 0.1", 0), 0u);
}

TEST_F(LoopFixture, FpsLineAfter120FramesOfShortRenders) {
    game.fpsLog = true;
    game.shotPath = dir.file("shot.png");
    game.shotAt = 125 * 0.015f;  // about 125 paced frames of 15 ms
    game.run();
    auto fps = logLines("[fps] ");
    ASSERT_EQ(fps.size(), 1u);
    EXPECT_NE(fps[0].find("vsync 0, 960x640"), std::string::npos);
    // The login screen's pictures count; no entities or items before the world.
    EXPECT_TRUE(std::regex_search(fps[0], std::regex(R"(\| \d+ textures \d+ MB, 0 entities, 0 items \|)"))) << fps[0];
}

TEST_F(LoopFixture, StallLineAtExactlyTheThreshold) {
    // On the driven clock a frame's busy time is 0 ms: a threshold of 0 is met exactly, 1 is not.
    game.stallMs = 0;
    game.shotPath = dir.file("a.png");
    game.run();
    auto stalls = logLines("[stall] ");
    ASSERT_FALSE(stalls.empty());
    EXPECT_NE(stalls[0].find("the loop took 0 ms (events 0, update 0, pump 0, render 0; way-finding 0 ms, 0 nodes)"),
              std::string::npos)
        << stalls[0];
    EXPECT_TRUE(std::regex_search(stalls[0], std::regex(R"(\| screen 0, map 0, \d+ textures \d+ MB)"))) << stalls[0];
    EXPECT_EQ(game.stallCount, static_cast<int>(stalls.size()));

    platform::deleteFile("client.log");
    Game calm;
    calm.window = sdl.window;
    calm.renderer = sdl.renderer;
    calm.vsyncOn = false;
    calm.windowW = 960;
    calm.windowH = 640;
    calm.stallMs = 1;
    calm.shotPath = dir.file("b.png");
    calm.run();
    EXPECT_TRUE(logLines("[stall] ").empty());
    calm.window = nullptr;
    calm.renderer = nullptr;
}

TEST_F(LoopFixture, QuitEventEndsTheLoop) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    sdl.pushEvent(quit);
    game.run();
    EXPECT_TRUE(game.quitRequested);
    EXPECT_LT(game.now, 0.1f);
}

}  // namespace
}  // namespace kovrane
