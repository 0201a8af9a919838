// The real program, run as a child process, headless.
#include "content/ContentFixture.h"
#include "platform/Files.h"
#include "support/Harness.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace kovrane {
namespace {

// The program starts by bringing its start set, so every run gets a local content server.
struct LocalWorld {
    test::ContentTree tree{1};
    test::ContentServerProcess server{tree.dir.path};
};

std::map<std::string, std::string> headlessEnv(const LocalWorld& world, const test::TempDir& store,
                                               const test::TempDir& prefs) {
    return {{"SDL_VIDEODRIVER", "dummy"},
            {"SDL_AUDIODRIVER", "dummy"},
            {"TORVANEX_STORE", store.path},
            {"KOVRANE_PREFS", prefs.path + "/"},
            {"TORVANEX_TEST_CONTENT_PORT", std::to_string(world.server.port)},
            {"TORVANEX_APP_KEY", std::string(32, '7')}};
}

int countLines(const std::string& path, const std::string& prefix) {
    auto lines = test::readLines(path);
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

TEST(Program, ScreenshotRunWritesTheFrameAndEndsWithZero) {
    LocalWorld world;
    test::TempDir store, prefs, out;
    std::string shot = out.file("out.png");
    auto run = test::runProgram({KOVRANE_PROGRAM, "-fps", "-size", "800", "600", "-shot", shot, "-shotat", "5",
                                 "-host", "10.1.2.3"},
                                headlessEnv(world, store, prefs), out.path);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    SDL_Surface* png = IMG_Load(shot.c_str());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, 800);
    EXPECT_EQ(png->h, 600);
    SDL_FreeSurface(png);
    auto stats = test::readLines(shot + ".txt");
    ASSERT_EQ(stats.size(), 2u);
    EXPECT_EQ(stats[0].rfind("map 0 animT", 0), 0u);
    // The log lives in the storage folder, which became the working folder. Frames are paced to
    // 60 a second without vsync, so 5 s hold well over the 120 frames of one "[fps]" line, even
    // when a loaded machine makes the start slow.
    EXPECT_GE(countLines(store.file("client.log"), "[fps] frame avg "), 1);
    EXPECT_FALSE(platform::fileExists(out.file("client.log")));
}

TEST(Program, StartRotatesAnOversizedLog) {
    LocalWorld world;
    test::TempDir store, prefs, out;
    store.write("client.log", std::string(4194305, 'x'));
    store.write("client.old.log", "older");
    auto run = test::runProgram({KOVRANE_PROGRAM, "-size", "640", "480", "-shot", out.file("s.png")},
                                headlessEnv(world, store, prefs), out.path);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The content start-up logs before the rotation, so the moved log holds the old one and those lines.
    std::string old = store.read("client.old.log");
    EXPECT_GE(old.size(), 4194305u);
    EXPECT_EQ(old.substr(0, 4194305), std::string(4194305, 'x'));
    EXPECT_LT(platform::fileSize(store.file("client.log")), 4194305);
}

}  // namespace
}  // namespace kovrane
