#include "loop_fixture.h"
#include "platform/Files.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <fcntl.h>
#include <regex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <algorithm>

namespace kovrane {
namespace {

struct LoopFixture : test::LoopGame {
    LoopFixture() : LoopGame(false) {}  // the no-vsync pacing sleeps on the driven clock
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

// Reads a FIFO to its end once a writer opens it.
std::string drainFifo(const std::string& path) {
    std::string out;
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return out;
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        out.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return out;
}

TEST_F(LoopFixture, StallLineForAHundredMsFrameLeavesTheScreenshotOut) {
    // The link poll of the first update takes 99.9 ms (below the threshold), that of the second exactly 100.
    int polls = 0;
    game.net.linkHooks.poll = [&](std::vector<uint8_t>&) {
        ++polls;
        if (polls == 1) clock.advanceMs(99.9);
        if (polls == 2) clock.advanceMs(100);
        return false;
    };
    // The screenshot goes into two FIFOs; their reader holds the stats file's open until 150 ms have
    // passed inside the screenshot, so the shot's frame took 150 ms of which none counts.
    game.shotAt = 0.2f;
    game.shotPath = dir.file("shot.png");
    const std::string stats = game.shotPath + ".txt";
    ASSERT_EQ(::mkfifo(game.shotPath.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(stats.c_str(), 0600), 0);
    std::atomic<bool> drained{false};
    std::string png, text;
    std::thread reader([&] {
        int pngFd = ::open(game.shotPath.c_str(), O_RDONLY);  // returns once the screenshot opens it
        clock.advanceMs(150);
        char buffer[65536];
        for (ssize_t n; pngFd >= 0 && (n = ::read(pngFd, buffer, sizeof buffer)) != 0;) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) break;
            png.append(buffer, static_cast<size_t>(n));
        }
        if (pngFd >= 0) ::close(pngFd);
        text = drainFifo(stats);
        drained = true;
    });
    game.run();
    for (int i = 0; i < 500 && !drained; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const bool shotThroughFifos = drained;
    while (!drained) {
        // The screenshot never came: let the reader go.
        for (const std::string& path : {game.shotPath, stats})
            if (int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) ::close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    reader.join();
    ASSERT_TRUE(shotThroughFifos);
    EXPECT_EQ(png.compare(1, 3, "PNG"), 0) << "the frame went through the FIFO";
    EXPECT_EQ(text.rfind("map 0 animT", 0), 0u) << text;

    auto stalls = logLines("[stall] ");
    ASSERT_EQ(stalls.size(), 1u);
    EXPECT_NE(stalls[0].find("the loop took 100 ms (events 0, update 100, pump 0, render 0; way-finding 0 ms, 0 "
                             "nodes)"),
              std::string::npos)
        << stalls[0];
    EXPECT_TRUE(std::regex_search(stalls[0], std::regex(R"(\| screen 0, map 0, \d+ textures \d+ MB)"))) << stalls[0];
    EXPECT_EQ(game.stallCount, 1);
    EXPECT_DOUBLE_EQ(game.runMaxMs, 100.0);
}

TEST_F(LoopFixture, FramesOfNoTimeWriteNoStallLine) {
    game.stallMs = 1;
    game.shotPath = dir.file("b.png");
    game.run();
    EXPECT_TRUE(logLines("[stall] ").empty());
    EXPECT_EQ(game.stallCount, 0);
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
