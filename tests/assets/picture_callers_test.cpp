// Every picture the client decodes goes through the checked reading of assets/PictureFile.cpp, which
// weighs the size a header claims before taking any pixel memory: a 68-byte file claiming 60000 x 60000
// would otherwise take gigabytes. The pictures outside the content cache (the cursors, the loading
// screen's pictures) are refused with a log line like any other, and the frame goes on without them.

#include "content/LoadingKit.h"
#include "tests/hud/window_frame_fixture.h"
#include "tests/support/SourceScan.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace kovrane::test {
namespace {

// A new file: the copied content holds hard links of the shared generated world, never written through.
void callersWrite(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::filesystem::remove(path);
    std::ofstream(path, std::ios::binary) << bytes;
}

long callersPeakRssMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

size_t callersLinesStarting(const std::vector<std::string>& lines, const std::string& prefix) {
    return static_cast<size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(prefix); }));
}

TEST(PictureCallers, OnlyTheCheckedReadingDecodesPictureFiles) {
    const std::regex decode(R"(\b(IMG_Load\w*|IMG_Read\w*|SDL_LoadBMP\w*)\s*\()");
    int scanned = 0;
    const std::string offenders = kovrane::test::sourceLinesMatching(decode, {"IMG_", "SDL_LoadBMP"}, "assets/PictureFile.cpp", scanned);
    EXPECT_GT(scanned, 100) << "the source folders were not found";
    EXPECT_EQ(offenders, "") << "decode pictures with decodePictureFile or loadOnePicture";
}

struct CursorPictures : WindowFrame {};

TEST_F(CursorPictures, RefusedAndBrokenCursorPicturesAreLoggedAndTheFrameGoesOn) {
    ASSERT_NO_FATAL_FAILURE(open(960, 640, true));
    ASSERT_FALSE(g->control.cursorsMade);
    callersWrite(content.dir.file("ui/cursor/c0.png"), pngClaiming(60000, 60000));
    callersWrite(content.dir.file("ui/cursor/c1.png"), "not a picture at all");
    const long before = callersPeakRssMiB();
    g->update(0.016f);  // the first update makes the cursors
    ASSERT_TRUE(g->control.cursorsMade);
    EXPECT_EQ(g->control.cursors.size(), 114u);
    EXPECT_LT(callersPeakRssMiB() - before, 200) << "the claimed size was taken";

    const std::vector<std::string> log = content.log();
    // No texture limit is known here: the line gives the size claimed and the limit it broke.
    EXPECT_EQ(std::count(log.begin(), log.end(),
                         "[tex] ui/cursor/c0.png: 60000x60000 is more than a picture may hold (64 MiB of pixels), left out"),
              1);
    EXPECT_EQ(callersLinesStarting(log, "IMG_Load failed ui/cursor/c1.png: not a PNG or JPEG picture"), 1u);
    EXPECT_EQ(callersLinesStarting(log, "[tex] ui/cursor/c2.png"), 0u) << "the good pictures load without a line";
    EXPECT_EQ(callersLinesStarting(log, "IMG_Load failed ui/cursor/c2.png"), 0u);

    // The next frame is drawn whole over a marker colour.
    SDL_SetRenderDrawColor(sdl->renderer, 255, 0, 255, 255);
    SDL_RenderClear(sdl->renderer);
    render();
    const std::vector<uint32_t> pixels = sdl->readPixels();
    const auto marker = static_cast<size_t>(std::count(pixels.begin(), pixels.end(), 0xFFFF00FFu));
    EXPECT_LT(marker, pixels.size() / 100);
}

struct LoadingPictures : ::testing::Test {
    TempDir work;
    ScopedCwd cwd{work.path};
    HeadlessSdl sdl{320, 200};
    // The "not found" lines go to SDL's log.
    std::vector<std::string> sdlLog;
    SDL_LogOutputFunction savedLog = nullptr;
    void* savedLogData = nullptr;
    static void captureLog(void* self, int, SDL_LogPriority, const char* message) {
        static_cast<LoadingPictures*>(self)->sdlLog.emplace_back(message);
    }
    void SetUp() override {
        phone::setLoadingBackground(work.file("loading/loading_bg.jpg"));
        SDL_LogGetOutputFunction(&savedLog, &savedLogData);
        SDL_LogSetOutputFunction(&LoadingPictures::captureLog, this);
    }
    void TearDown() override {
        SDL_LogSetOutputFunction(savedLog, savedLogData);
        phone::setLoadingBackground("");
    }
    size_t sdlLines(const std::string& part) const {
        return static_cast<size_t>(std::count_if(sdlLog.begin(), sdlLog.end(), [&](const std::string& l) {
            return l.find(part) != std::string::npos;
        }));
    }
    std::string file(const std::string& name) const { return work.file("loading/" + name); }
};

TEST_F(LoadingPictures, AHugeClaimIsRefusedWithALineAndTheBaseColourIsDrawn) {
    callersWrite(file("loading_bg.jpg"), pngClaiming(60000, 60000));
    callersWrite(file("kit_panel.png"), pngClaiming(60000, 60000));
    callersWrite(file("bar_fill.png"), "\x89PNG cut");
    const long before = callersPeakRssMiB();
    SDL_SetRenderDrawColor(sdl.renderer, 255, 255, 255, 255);
    SDL_RenderClear(sdl.renderer);
    phone::drawLoadingBackground(sdl.renderer, 320, 200, 1.0f);
    const phone::LoadingKit& kit = phone::loadLoadingKit(sdl.renderer);
    EXPECT_LT(callersPeakRssMiB() - before, 200) << "the claimed size was taken";
    EXPECT_EQ(sdl.pixel(160, 100), 0xFF06080Eu) << "drawn without the picture";
    EXPECT_EQ(kit.panel.texture, nullptr);
    EXPECT_EQ(kit.barFill.texture, nullptr);

    const std::vector<std::string> log = readLines(work.file("client.log"));
    EXPECT_EQ(callersLinesStarting(log, "[tex] loading/loading_bg.jpg: 60000x60000 is "), 1u);
    EXPECT_EQ(callersLinesStarting(log, "[tex] loading/kit_panel.png: 60000x60000"), 1u);
    EXPECT_EQ(callersLinesStarting(log, "IMG_Load failed loading/bar_fill.png: "), 1u);
    EXPECT_EQ(callersLinesStarting(log, "IMG_Load failed loading/kit_glass.png"), 0u) << "a missing picture is no fault";
    for (const std::string& line : log) {
        EXPECT_EQ(line.find(work.path), std::string::npos) << line;
        EXPECT_EQ(line.find("(0x0"), std::string::npos) << line;
    }
    // A picture that is there but refused has its one line above, never "not found".
    EXPECT_EQ(sdlLines("loading picture not found"), 0u);
    EXPECT_EQ(sdlLines("loading bar picture not found: " + work.file("loading/kit_panel.png")), 0u);
    EXPECT_EQ(sdlLines("loading bar picture not found: " + work.file("loading/bar_fill.png")), 0u);
    EXPECT_EQ(sdlLines("loading bar picture not found: " + work.file("loading/kit_glass.png")), 1u);
}

TEST_F(LoadingPictures, AGoodPictureIsStillDrawn) {
    SDL_Surface* s = makeSurface(4, 4, [](int, int) { return 0xFFC86432u; });
    std::filesystem::create_directories(work.file("loading"));
    ASSERT_EQ(IMG_SavePNG(s, file("loading_bg.jpg").c_str()), 0);
    SDL_FreeSurface(s);
    phone::drawLoadingBackground(sdl.renderer, 320, 200, 1.0f);
    EXPECT_EQ(sdl.pixel(10, 10), 0xFFC86432u);
    EXPECT_TRUE(readLines(work.file("client.log")).empty());
}

}  // namespace
}  // namespace kovrane::test
