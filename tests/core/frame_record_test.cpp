// The record of what a frame draws: the same calls in the same state give the same record, any
// change of a call or of the state it draws with gives another, and a recording that draws nothing
// leaves the pixels alone.

#include "core/FrameRecord.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kovrane {
namespace {

struct FrameRecordTest : ::testing::Test {
    test::HeadlessSdl sdl{64, 48};
    SDL_Texture* picture = nullptr;
    SDL_Texture* target = nullptr;
    FrameRecordTest() {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, 0xFF30A050u);
        picture = SDL_CreateTextureFromSurface(sdl.renderer, s);
        SDL_FreeSurface(s);
        target = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 16, 16);
    }
    ~FrameRecordTest() override {
        if (picture) SDL_DestroyTexture(picture);
        if (target) SDL_DestroyTexture(target);
    }

    // A small frame of every kind of call; `change` runs first and may alter the state it draws with.
    void frame(const std::function<void(SDL_Renderer*)>& change) {
        SDL_Renderer* r = sdl.renderer;
        SDL_SetRenderTarget(r, nullptr);
        SDL_RenderSetScale(r, 1, 1);
        SDL_RenderSetViewport(r, nullptr);
        SDL_RenderSetClipRect(r, nullptr);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r, 10, 20, 30, 255);
        SDL_SetTextureColorMod(picture, 255, 255, 255);
        SDL_SetTextureAlphaMod(picture, 255);
        SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
        if (change) change(r);
        frameRecord::clear(r);
        SDL_SetRenderDrawColor(r, 200, 100, 50, 255);
        SDL_Rect box{4, 4, 20, 10};
        frameRecord::fillRect(r, &box);
        frameRecord::drawRect(r, &box);
        frameRecord::drawLine(r, 0, 30, 40, 30);
        SDL_Rect dst{30, 4, 16, 16};
        frameRecord::copy(r, picture, nullptr, &dst);
        SDL_FRect fdst{30.5f, 24, 12, 12};
        frameRecord::copyExF(r, picture, nullptr, &fdst, 30, nullptr, SDL_FLIP_NONE);
        SDL_Vertex v[3] = {{{2, 40}, {255, 255, 255, 255}, {0, 0}},
                           {{12, 40}, {255, 0, 0, 255}, {1, 0}},
                           {{2, 46}, {0, 0, 255, 255}, {0, 1}}};
        frameRecord::geometry(r, picture, v, 3, nullptr, 0);
    }
    uint64_t record(const std::function<void(SDL_Renderer*)>& change, bool drawNothing = true) {
        frameRecord::begin(drawNothing);
        frame(change);
        return frameRecord::end();
    }
};

TEST_F(FrameRecordTest, TheSameFrameGivesTheSameRecordAndEveryChangeAnother) {
    const uint64_t plain = record(nullptr);
    EXPECT_EQ(record(nullptr), plain);
    EXPECT_EQ(record(nullptr, false), plain) << "a frame drawn records what a frame only recorded does";

    struct Case {
        const char* what;
        std::function<void(SDL_Renderer*)> change;
    };
    const Case cases[] = {
        {"draw colour", [](SDL_Renderer* r) { SDL_SetRenderDrawColor(r, 10, 20, 31, 255); }},
        {"draw blend", [](SDL_Renderer* r) { SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_ADD); }},
        {"scale", [](SDL_Renderer* r) { SDL_RenderSetScale(r, 1.25f, 1.25f); }},
        {"viewport", [](SDL_Renderer* r) { SDL_Rect v{1, 0, 64, 48}; SDL_RenderSetViewport(r, &v); }},
        {"clip", [](SDL_Renderer* r) { SDL_Rect c{0, 0, 63, 48}; SDL_RenderSetClipRect(r, &c); }},
        {"target", [this](SDL_Renderer* r) { SDL_SetRenderTarget(r, target); }},
        {"colour mod", [this](SDL_Renderer*) { SDL_SetTextureColorMod(picture, 255, 254, 255); }},
        {"alpha mod", [this](SDL_Renderer*) { SDL_SetTextureAlphaMod(picture, 128); }},
        {"texture blend", [this](SDL_Renderer*) { SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_MOD); }},
        {"scale mode", [this](SDL_Renderer*) { SDL_SetTextureScaleMode(picture, SDL_ScaleModeLinear); }},
    };
    for (const Case& c : cases) {
        EXPECT_NE(record(c.change), plain) << c.what;
        SDL_SetTextureScaleMode(picture, SDL_ScaleModeNearest);
    }

    // The calls' own arguments.
    auto one = [&](const std::function<void(SDL_Renderer*)>& call) {
        frameRecord::begin(true);
        call(sdl.renderer);
        return frameRecord::end();
    };
    SDL_Rect a{1, 2, 3, 4}, b{1, 2, 3, 5};
    EXPECT_NE(one([&](SDL_Renderer* r) { frameRecord::fillRect(r, &a); }),
              one([&](SDL_Renderer* r) { frameRecord::fillRect(r, &b); }));
    EXPECT_NE(one([&](SDL_Renderer* r) { frameRecord::fillRect(r, &a); }),
              one([&](SDL_Renderer* r) { frameRecord::drawRect(r, &a); }));
    EXPECT_NE(one([&](SDL_Renderer* r) { frameRecord::fillRect(r, nullptr); }),
              one([&](SDL_Renderer* r) { frameRecord::fillRect(r, &a); }));
    EXPECT_NE(one([&](SDL_Renderer* r) { frameRecord::copy(r, picture, &a, &b); }),
              one([&](SDL_Renderer* r) { frameRecord::copy(r, picture, &b, &b); }));
    EXPECT_NE(one([&](SDL_Renderer* r) { frameRecord::copy(r, picture, nullptr, &b); }),
              one([&](SDL_Renderer* r) { frameRecord::copy(r, target, nullptr, &b); }));
    EXPECT_NE(one([&](SDL_Renderer* r) { frameRecord::drawLine(r, 0, 0, 5, 5); }),
              one([&](SDL_Renderer* r) { frameRecord::drawLine(r, 0, 0, 5, 6); }));
    SDL_FRect f{1, 2, 3, 4};
    EXPECT_NE(one([&](SDL_Renderer* r) { frameRecord::copyExF(r, picture, nullptr, &f, 0, nullptr, SDL_FLIP_NONE); }),
              one([&](SDL_Renderer* r) { frameRecord::copyExF(r, picture, nullptr, &f, 0, nullptr, SDL_FLIP_HORIZONTAL); }));
    SDL_Vertex v[3] = {{{0, 0}, {1, 2, 3, 4}, {0, 0}}, {{5, 0}, {1, 2, 3, 4}, {0, 0}}, {{0, 5}, {1, 2, 3, 4}, {0, 0}}};
    const uint64_t triangle = one([&](SDL_Renderer* r) { frameRecord::geometry(r, nullptr, v, 3, nullptr, 0); });
    v[2].color.a = 5;
    EXPECT_NE(one([&](SDL_Renderer* r) { frameRecord::geometry(r, nullptr, v, 3, nullptr, 0); }), triangle);
    // Two of the same call are not one.
    EXPECT_NE(one([&](SDL_Renderer* r) { frameRecord::fillRect(r, &a); frameRecord::fillRect(r, &a); }),
              one([&](SDL_Renderer* r) { frameRecord::fillRect(r, &a); }));
}

// SDL keeps the viewport in window pixels, converted with the scale in force when it was set, and
// reports it divided by the scale in force now. Two viewports that report the same at the scale
// of the draw but stand on different pixels are two records.
TEST_F(FrameRecordTest, ViewportsSetUnderAnotherScaleAreTold) {
    auto drawAt = [&](int viewportX, float setScale, bool drawNothing, std::vector<uint32_t>* pixels) {
        SDL_Renderer* r = sdl.renderer;
        SDL_RenderSetScale(r, 1, 1);
        SDL_RenderSetViewport(r, nullptr);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_RenderSetScale(r, setScale, setScale);
        SDL_Rect v{viewportX, 0, 20, 20};
        SDL_RenderSetViewport(r, &v);
        SDL_RenderSetScale(r, 2, 2);
        SDL_Rect reported{};
        SDL_RenderGetViewport(r, &reported);
        SDL_SetRenderDrawColor(r, 255, 255, 255, 255);
        SDL_Rect dot{0, 0, 1, 1};
        frameRecord::begin(drawNothing);
        frameRecord::fillRect(r, &dot);
        const uint64_t hash = frameRecord::end();
        if (pixels) *pixels = sdl.readPixels();
        SDL_RenderSetScale(r, 1, 1);
        SDL_RenderSetViewport(r, nullptr);
        return std::pair{hash, reported.x};
    };
    std::vector<uint32_t> two, three;
    auto [hashTwo, reportedTwo] = drawAt(1, 2, false, &two);      // 2 window pixels
    auto [hashThree, reportedThree] = drawAt(3, 1, false, &three);  // 3 window pixels
    ASSERT_EQ(reportedTwo, reportedThree) << "both report the same viewport at the draw's scale";
    ASSERT_NE(two, three) << "but the dot lands on other pixels";
    EXPECT_NE(hashTwo, hashThree);
    EXPECT_EQ(drawAt(1, 2, true, nullptr).first, hashTwo);
}

TEST_F(FrameRecordTest, ARecordingDrawsNothingAndOutsideARecordCallsDraw) {
    SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl.renderer);
    const std::vector<uint32_t> black = sdl.readPixels();
    record(nullptr, true);
    EXPECT_EQ(sdl.readPixels(), black);
    EXPECT_FALSE(frameRecord::recording());

    record(nullptr, false);
    const std::vector<uint32_t> drawn = sdl.readPixels();
    EXPECT_NE(drawn, black);
    // Outside a record the calls draw as SDL's own do.
    SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl.renderer);
    frame(nullptr);
    EXPECT_EQ(sdl.readPixels(), drawn);
}

TEST_F(FrameRecordTest, WritesIntoTexturesAndDestroyedTexturesMoveTheEpoch) {
    const uint64_t start = frameRecord::textureEpoch();
    record(nullptr, false);
    EXPECT_EQ(frameRecord::textureEpoch(), start) << "drawing writes no texture";
    uint32_t pixels[4] = {0xFFFFFFFFu, 0, 0, 0};
    SDL_Rect part{0, 0, 2, 2};
    EXPECT_EQ(frameRecord::updateTexture(picture, &part, pixels, 8), 0);
    EXPECT_EQ(frameRecord::textureEpoch(), start + 1);
    frameRecord::destroyTexture(target);
    target = nullptr;
    EXPECT_EQ(frameRecord::textureEpoch(), start + 2);
    frameRecord::destroyTexture(nullptr);
    EXPECT_EQ(frameRecord::textureEpoch(), start + 2) << "no texture, nothing destroyed";
}

}  // namespace
}  // namespace kovrane
