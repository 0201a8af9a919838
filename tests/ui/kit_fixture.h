#pragma once
// Shared by the kit and widget tests: a content folder for kit files and
// pictures, a headless software renderer, a Game drawing into it with its kit
// attached, nearest-pixel scaling, no fitted variants, no colour jitter, and
// the lines SDL_Log writes on the test's thread.

#include "core/Entry.h"
#include "core/Game.h"
#include "tests/assets/picture_fixture.h"
#include "tests/ui/frame_support.h"
#include "ui/Kit.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace kovrane::test {

// ARGB of an opaque colour.
constexpr uint32_t argb(uint8_t r, uint8_t g, uint8_t b) {
    return 0xFF000000u | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
}
// The plain colours the pixel tests paint with; a file's own shades get names of their own.
inline constexpr uint32_t kBlack = argb(0, 0, 0), kWhite = argb(255, 255, 255), kRed = argb(255, 0, 0),
                          kGreen = argb(0, 255, 0), kBlue = argb(0, 0, 255), kYellow = argb(255, 255, 0),
                          kCyan = argb(0, 255, 255), kMagenta = argb(255, 0, 255), kGold = argb(255, 170, 0);

struct KitFixture : ::testing::Test {
    HeadlessSdl sdl{320, 240};
    PictureContent content;
    MetricsGuard metrics;
    ScopedJitter jitter{noJitterBytes()};
    std::unique_ptr<Game> game;
    std::string savedKitName = kitName;
    bool savedFit = fitVariantsOn.load();
    std::string savedQuality;
    SDL_LogOutputFunction savedLog = nullptr;
    void* savedLogData = nullptr;
    std::vector<std::string> sdlLog;

    KitFixture() = default;
    KitFixture(int width, int height) : sdl(width, height) {}

    // Only the test's own thread: the capture is the process's, and a thread an earlier test left
    // running may log too.
    std::thread::id testThread = std::this_thread::get_id();
    static void captureLog(void* data, int, SDL_LogPriority, const char* message) {
        auto* self = static_cast<KitFixture*>(data);
        if (std::this_thread::get_id() == self->testThread) self->sdlLog.emplace_back(message);
    }

    void SetUp() override {
        if (const char* q = SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY)) savedQuality = q;
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        fitVariantsOn = false;
        if (!TTF_WasInit()) TTF_Init();
        kitName = chosenKitDefault;
        SDL_LogGetOutputFunction(&savedLog, &savedLogData);
        SDL_LogSetOutputFunction(&KitFixture::captureLog, this);
        game = std::make_unique<Game>();
        game->renderer = sdl.renderer;
        game->assets.renderer = sdl.renderer;
        game->assets.syncLoadBudget = ~0ull;  // every picture loads in the call that asks for it
        game->ui.kit.assets = &game->assets;
        game->ui.kit.renderer = sdl.renderer;
        clear();
    }
    void TearDown() override {
        game.reset();
        SDL_LogSetOutputFunction(savedLog, savedLogData);
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, savedQuality.empty() ? nullptr : savedQuality.c_str());
        fitVariantsOn = savedFit;
        kitName = savedKitName;
    }

    void clear() {
        SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
        SDL_RenderClear(sdl.renderer);
    }
    uint32_t px(int x, int y) const { return sdl.pixel(x, y); }

    void file(const std::string& name, const std::string& text) const { content.dir.write(name, text); }
    // A picture of the content; one the cache remembered as missing is looked for again. A failed
    // write is fatal (writePicture): callers wrap these, kitPiece too, in ASSERT_NO_FATAL_FAILURE.
    void png(const std::string& name, int w, int h, const PixelFn& fill) {
        ASSERT_NO_FATAL_FAILURE(content.png(name, w, h, fill));
        game->assets.forgetMissing();
    }
    void solid(const std::string& name, int w, int h, uint32_t colour) {
        png(name, w, h, [colour](int, int) { return colour; });
    }
    // A kit file of pieces given as the members of "pieces".
    void kitFile(const std::string& name, const std::string& members) const {
        file(name, "{\"pieces\": {" + members + "}}");
    }
    // A piece of the chosen kit named name with its own picture of one colour.
    void kitPiece(const std::string& name, uint32_t colour, const std::string& extra = {}, int w = 16, int h = 16) {
        pieces += (pieces.empty() ? "" : ",") + ("\"" + name + "\": {\"file\": \"" + name + ".png\"" + extra + "}");
        solid("ui_new/kitA2026/" + name + ".png", w, h, colour);
    }
    // Writes the chosen kit's kit.json from the kitPiece calls and loads the kit.
    void loadKit() {
        kitName = chosenKitDefault;
        kitFile("ui_new/kitA2026/kit.json", pieces);
        game->ui.kit.load(game->assets, sdl.renderer);
    }
    std::string pieces;

    std::vector<TapBox>& boxes() { return game->ui.tapBoxes; }
};

}  // namespace kovrane::test
