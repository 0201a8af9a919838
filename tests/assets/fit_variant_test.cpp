// Fitted variants through the drawing wrappers: which variant a drawing asks
// for, the cell gate, the slots per source picture, the sweep and the switch.

#include "assets/Assets.h"
#include "assets/Draw.h"
#include "assets/Fit.h"
#include "core/Entry.h"
#include "tests/assets/picture_fixture.h"

#include <gtest/gtest.h>

namespace kovrane {
namespace {

// One-pixel black and white checks: sampling picks pure black or white, filtering gives grey.
uint32_t checker(int x, int y) { return (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u; }

// Fixture with a started Assets reading PNG files from a test directory. A drawing asks for a
// variant by name, pump brings finished work in, and a later drawing finds the texture. Tests
// follow this through pictureState: '-' is a name not asked for so far, 'T' one whose texture
// exists.
struct FitTest : ::testing::Test {
    test::HeadlessSdl sdl{128, 128};
    test::PictureContent content;
    Assets assets;
    // The switch is process-wide. This initialiser runs before SetUp turns it on, so TearDown can
    // restore the earlier value.
    bool fitWas = fitVariantsOn.load();

    void SetUp() override {
        fitVariantsOn = true;
        assets.start(sdl.renderer, content.dir.path);
        ASSERT_NO_FATAL_FAILURE(content.png("ui_new/icon.png", 256, 256, checker));
    }
    void TearDown() override {
        fitVariantsOn = fitWas;
        SDL_RenderSetScale(sdl.renderer, 1, 1);
    }
    Picture* icon() { return test::madePicture(assets, "ui_new/icon.png"); }
    void clear() {
        // The scale stays at 1 afterwards, so a drawing that needs another one sets it after
        // calling clear.
        SDL_RenderSetScale(sdl.renderer, 1, 1);
        SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
        SDL_RenderClear(sdl.renderer);
    }
    uint32_t devicePixel(int x, int y) {
        float sx, sy;
        SDL_RenderGetScale(sdl.renderer, &sx, &sy);
        // Reads at scale 1, so x and y are pixels of the target, then gives the caller its scale
        // back.
        SDL_RenderSetScale(sdl.renderer, 1, 1);
        uint32_t p = sdl.pixel(x, y);
        SDL_RenderSetScale(sdl.renderer, sx, sy);
        return p;
    }
    // Repeats one frame's drawing, with a pump before each, until made() holds (or 20 s pass).
    bool framesUntil(const std::function<void()>& draw, const std::function<bool()>& made) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The check comes before the drawing, so on success the last frame may still show the old
        // texture. Tests draw once more before they look at pixels.
        while (!made()) {
            if (std::chrono::steady_clock::now() > until) return false;
            // pump also advances the frame number, which makes each round one frame for the cell
            // gate's count.
            assets.pump(3);
            draw();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }
    bool anyFitName() {
        for (auto& [name, p] : assets.textures)
            if (name.starts_with("#fit/")) return true;
        // requested is shared with the loading side and needs the lock. Looking there as well as
        // in textures catches a variant that was asked for but is not made yet.
        std::lock_guard<std::mutex> held(assets.lock);
        for (const std::string& name : assets.requested)
            if (name.starts_with("#fit/")) return true;
        return false;
    }
};

TEST_F(FitTest, ShrunkPictureIsDrawnThroughItsScaleVariant) {
    Picture* p = icon();
    ASSERT_NE(p, nullptr);
    SDL_Rect whole{0, 0, 256, 256}, dst{0, 0, 256, 256};
    auto draw = [&] {
        clear();
        // 256 units at scale 0.25 cover 64 device pixels, so the ratio is 256 / 64 = 4.
        SDL_RenderSetScale(sdl.renderer, 0.25f, 0.25f);
        renderCopy(sdl.renderer, p->texture, &whole, &dst);  // a source rectangle: never a cell variant
    };
    draw();
    // Until the variant exists the picture's own texture is sampled: pure black or white.
    uint32_t sampled = devicePixel(20, 20) & 0xFFu;
    EXPECT_TRUE(sampled == 0 || sampled == 255) << sampled;
    const char* name = "#fit/32,32/ui_new/icon.png";  // ratio 4: step 32
    EXPECT_NE(assets.pictureState(name), '-');
    ASSERT_TRUE(framesUntil(draw, [&] { return assets.pictureState(name) == 'T'; }));
    draw();
    Picture* v = assets.peekTexture(name);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->width, 64);
    EXPECT_EQ(v->height, 64);
    // Many frames asked for the same name, yet it was made just once.
    EXPECT_EQ(assets.fitMade, 1);
    EXPECT_EQ(assets.fitBytes(), 64 * 64 * 4);
    for (int x : {5, 20, 40}) {
        // Black and white in equal parts average 127.5. Sampling single pixels would give 0 or
        // 255, so grey proves that the variant was drawn.
        uint32_t grey = devicePixel(x, 30) & 0xFFu;
        EXPECT_NEAR(static_cast<int>(grey), 128, 8) << x;
    }
    EXPECT_TRUE(assets.cellGate.empty());
}

TEST_F(FitTest, VariantSizeFollowsTheRatioPerAxis) {
    ASSERT_NO_FATAL_FAILURE(content.png("ui_new/wide.png", 300, 300, checker));
    Picture* wide = test::madePicture(assets, "ui_new/wide.png");
    Picture* p = icon();
    struct Case {
        Picture* picture;
        float scale;
        SDL_FRect dst;
        const char* name;
        int w, h;
    };
    // The ratio uses device pixels: 200 units at scale 0.5 are 100, and 300 / 100 = 3. Each axis
    // has its own step; 256 / 135 = 1.9 is below 2, so that axis has step 0 and keeps all 256
    // pixels. The last step divides by 32, and 256 / 32 = 8.
    const Case cases[] = {
        {wide, 0.5f, {0, 0, 200, 200}, "#fit/25,25/ui_new/wide.png", 102, 102},   // ratio 3
        {p, 1.0f, {0, 0, 135, 64}, "#fit/0,32/ui_new/icon.png", 256, 64},         // ratios 1.9 and 4
        {p, 1.0f, {0, 0, 2.56f, 2.56f}, "#fit/80,80/ui_new/icon.png", 8, 8},      // ratio 100: the last step
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Passing a source rectangle keeps these drawings on the scale path, even when it covers
        // the whole picture.
        SDL_Rect whole{0, 0, c.picture->width, c.picture->height};
        auto draw = [&] {
            clear();
            SDL_RenderSetScale(sdl.renderer, c.scale, c.scale);
            renderCopyF(sdl.renderer, c.picture->texture, &whole, &c.dst);
        };
        draw();
        ASSERT_TRUE(framesUntil(draw, [&] { return assets.pictureState(c.name) == 'T'; }));
        Picture* v = assets.peekTexture(c.name);
        EXPECT_EQ(v->width, c.w);
        EXPECT_EQ(v->height, c.h);
    }
}

TEST_F(FitTest, RenderScaleDecidesWhetherVariantsApply) {
    Picture* p = icon();
    SDL_Rect whole{0, 0, 256, 256};
    SDL_FRect dst{0, 0, 16, 16};
    // 16 x 1.7 is 27.2 device pixels, a ratio of 9.4 and far above 2, so it is the render scale
    // that rules the variant out. Below, 2.0 on one axis does not prevent it while the other is at
    // 1.6.
    SDL_RenderSetScale(sdl.renderer, 1.7f, 1.7f);
    renderCopyF(sdl.renderer, p->texture, &whole, &dst);
    EXPECT_FALSE(anyFitName());
    SDL_RenderSetScale(sdl.renderer, 1.6f, 2.0f);
    renderCopyF(sdl.renderer, p->texture, &whole, &dst);
    EXPECT_NE(assets.pictureState("#fit/53,48/ui_new/icon.png"), '-');  // 256 / 25.6 and 256 / 32
}

TEST_F(FitTest, NoVariantsWhenSwitchedOffOrForNamelessPictures) {
    ASSERT_NO_FATAL_FAILURE(content.png("items/plain.png", 256, 256, checker));
    Picture* plain = test::madePicture(assets, "items/plain.png");
    Picture* p = icon();
    SDL_Rect dst{0, 0, 64, 64};
    SDL_RenderSetScale(sdl.renderer, 0.5f, 0.5f);
    // Twelve frames are more than the nine a cell variant waits for, so a wrongly accepted drawing
    // would have asked by then.
    for (int frame = 0; frame < 12; ++frame) {
        assets.pump(3);
        renderCopy(sdl.renderer, plain->texture, nullptr, &dst);  // not an interface picture
    }
    EXPECT_FALSE(anyFitName());
    fitVariantsOn = false;
    for (int frame = 0; frame < 12; ++frame) {
        assets.pump(3);
        renderCopy(sdl.renderer, p->texture, nullptr, &dst);
    }
    EXPECT_FALSE(anyFitName());
    // While switched off, drawings must not even be counted, or the gate would fill up without
    // use.
    EXPECT_TRUE(assets.cellGate.empty());
}

TEST_F(FitTest, DrawingWithoutDestinationNeverSubstitutes) {
    Picture* p = icon();
    SDL_RenderSetScale(sdl.renderer, 0.25f, 0.25f);
    for (int frame = 0; frame < 12; ++frame) {
        assets.pump(3);
        // With no destination given there is no drawn size to take a ratio from, so the picture's
        // own texture is used.
        renderCopy(sdl.renderer, p->texture, nullptr, nullptr);
    }
    EXPECT_FALSE(anyFitName());
}

TEST_F(FitTest, CellVariantWaitsForNineFramesInARow) {
    Picture* p = icon();
    ASSERT_NE(p, nullptr);
    const std::string name = cellFitName(0, 0, 400, 400, "ui_new/icon.png");
    // The frame number is set by hand, so each call is exactly one frame. 100 to 107 are eight
    // frames, and the ninth, 108, makes the request. That call still returns null, because the
    // variant has yet to be made.
    for (uint32_t f = 100; f <= 107; ++f) {
        assets.frame = f;
        EXPECT_EQ(assets.cellFit(*p, 0, 0, 400, 400), nullptr);
        EXPECT_EQ(assets.pictureState(name), '-') << f;
    }
    assets.frame = 108;
    EXPECT_EQ(assets.cellFit(*p, 0, 0, 400, 400), nullptr);
    EXPECT_NE(assets.pictureState(name), '-');

    // A one-frame gap starts the count again.
    const std::string other = cellFitName(1, 0, 400, 400, "ui_new/icon.png");
    // 200 to 207 are eight frames, 208 is left out, and 209 to 216 are eight again. Without the
    // restart the request would come at 209; with it, it comes at 217.
    for (uint32_t f : {200u, 201u, 202u, 203u, 204u, 205u, 206u, 207u, 209u, 210u, 211u, 212u, 213u, 214u, 215u, 216u}) {
        assets.frame = f;
        assets.cellFit(*p, 1, 0, 400, 400);
        EXPECT_EQ(assets.pictureState(other), '-') << f;
    }
    assets.frame = 217;
    assets.cellFit(*p, 1, 0, 400, 400);
    EXPECT_NE(assets.pictureState(other), '-');
}

TEST_F(FitTest, CellRequestsNeedHalfSizeOrLess) {
    ASSERT_NO_FATAL_FAILURE(content.png("ui_new/hundred.png", 100, 100, checker));
    Picture* p = test::madePicture(assets, "ui_new/hundred.png");
    // Sizes are in eighths: 408 / 8 = 51, just over half of 100.
    EXPECT_EQ(assets.cellFit(*p, 0, 0, 408, 400), nullptr);  // 51 device pixels: more than half
    // 7 eighths is less than one device pixel high.
    EXPECT_EQ(assets.cellFit(*p, 0, 0, 8, 7), nullptr);
    // An offset is a fraction of a pixel, 0 to 7 eighths; 8 would be a whole pixel.
    EXPECT_EQ(assets.cellFit(*p, 8, 0, 80, 80), nullptr);
    // Refused calls leave no entry, so they never count towards the nine frames.
    EXPECT_TRUE(assets.cellGate.empty());
    // Drawn 51 wide the scale path finds ratio 1.96: no variant of either kind.
    SDL_Rect dst{0, 0, 51, 51};
    for (int frame = 0; frame < 12; ++frame) {
        assets.pump(3);
        renderCopy(sdl.renderer, p->texture, nullptr, &dst);
    }
    EXPECT_FALSE(anyFitName());
}

TEST_F(FitTest, CellVariantLandsOnTheDrawingsSubPixelPlace) {
    ASSERT_NO_FATAL_FAILURE(content.png("ui_new/white.png", 64, 64, [](int, int) { return 0xFFFFFFFFu; }));
    Picture* p = test::madePicture(assets, "ui_new/white.png");
    SDL_Rect dst{11, 20, 32, 32};  // at scale 0.5: x 5.5 .. 21.5 device pixels
    // 11 x 0.5 = 5.5 leaves an x offset of 4 eighths and 20 x 0.5 = 10 leaves none for y. The size
    // is 32 x 0.5 = 16 device pixels, or 128 eighths.
    const std::string name = cellFitName(4, 0, 128, 128, "ui_new/white.png");
    auto draw = [&] {
        clear();
        SDL_RenderSetScale(sdl.renderer, 0.5f, 0.5f);
        renderCopy(sdl.renderer, p->texture, nullptr, &dst);
    };
    int frames = 0;
    // The condition counts its own calls, one per frame, so frames shows that the variant did not
    // come before the gate allowed it.
    ASSERT_TRUE(framesUntil(draw, [&] { return ++frames, assets.pictureState(name) == 'T'; }));
    EXPECT_GE(frames, 9);
    draw();
    Picture* v = assets.peekTexture(name);
    // (128 + 4 + 7) / 8 is 17, the whole pixels that the shifted drawing touches, plus a border of
    // two on each side: 21.
    EXPECT_EQ(v->width, (128 + 4 + 7) / 8 + 4);
    EXPECT_EQ(devicePixel(12, 15), 0xFFFFFFFFu);
    // The drawing runs from 5.5 to 21.5, so pixels 5 and 21 are each covered by half. A variant
    // placed on whole pixels would make one of them full and the other empty.
    uint32_t left = devicePixel(5, 15) & 0xFFu, right = devicePixel(21, 15) & 0xFFu;
    EXPECT_GT(left, 60u);  // half covered
    EXPECT_LT(left, 200u);
    EXPECT_GT(right, 60u);
    EXPECT_LT(right, 200u);
    EXPECT_LT(devicePixel(3, 15) & 0xFFu, 16u);  // at most the filter's ringing
    EXPECT_LT(devicePixel(23, 15) & 0xFFu, 16u);
}

TEST_F(FitTest, TurnedOrFlippedDrawingsUseOnlyScaleVariants) {
    Picture* p = icon();
    SDL_Rect dst{10, 10, 64, 64};
    SDL_RenderSetScale(sdl.renderer, 1, 1);
    // A cell variant is made for one upright place on the pixel grid, so a turn or a flip rules it
    // out even after twelve frames. The scale variant depends on the size alone: 256 / 64 = 4,
    // step 32.
    for (int frame = 0; frame < 12; ++frame) {
        assets.pump(3);
        renderCopyEx(sdl.renderer, p->texture, nullptr, &dst, 30.0, nullptr, SDL_FLIP_NONE);
        renderCopyEx(sdl.renderer, p->texture, nullptr, &dst, 0.0, nullptr, SDL_FLIP_VERTICAL);
    }
    EXPECT_TRUE(assets.cellGate.empty());
    EXPECT_NE(assets.pictureState("#fit/32,32/ui_new/icon.png"), '-');
}

TEST_F(FitTest, RemovedEntriesMakeSlotsStaleAndTheNameFindsTheVariantAgain) {
    Picture* p = icon();
    ASSERT_NO_FATAL_FAILURE(content.png("items/other.png", 4, 4));
    ASSERT_NE(test::madePicture(assets, "items/other.png"), nullptr);
    // The first call only asks for the variant, so it returns null.
    ASSERT_EQ(assets.scaleFit(*p, 4, 4), nullptr);
    ASSERT_TRUE(test::pumpUntil(assets, [&] { return assets.pictureState("#fit/32,32/ui_new/icon.png") == 'T'; }));
    Picture* v = assets.scaleFit(*p, 4, 4);
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(assets.fitCache.count(p), 1u);
    // A key starting with 0 is a scale variant, followed by its two steps. findFit looks in the
    // picture's slots only and asks for nothing.
    EXPECT_EQ(assets.findFit(*p, FitKey{0, 32, 32, 0, 0}), v);

    assets.dropTexturesWithPrefix("items/");  // any removal outdates every slot
    // The variant's texture still exists; only the slot is no longer believed, since it may point
    // to a removed entry.
    EXPECT_EQ(assets.findFit(*p, FitKey{0, 32, 32, 0, 0}), nullptr);
    // 16 x log2(4.05) = 32.3 is still step 32, so the slightly different ratio leads to the same
    // name and the same texture.
    EXPECT_EQ(assets.scaleFit(*p, 4.05f, 4.05f), v);  // found again by name, kept in a fresh slot
    EXPECT_EQ(assets.findFit(*p, FitKey{0, 32, 32, 0, 0}), v);
}

TEST_F(FitTest, SlotsKeepTheLatestVariantsOfAPicture) {
    Picture* p = icon();
    // These give the steps 16, 25, 32 and 41, so there are four separate variants.
    const float ratios[] = {2, 3, 4, 6};
    for (float r : ratios) assets.scaleFit(*p, r, r);
    ASSERT_TRUE(test::pumpUntil(assets, [&] {
        for (float r : ratios) {
            int s = fitStep(r);
            if (assets.pictureState(scaleFitName(s, s, "ui_new/icon.png")) != 'T') return false;
        }
        return true;
    }));
    for (float r : ratios) {
        // One frame per variant gives the slots different ages.
        ++assets.frame;
        ASSERT_NE(assets.scaleFit(*p, r, r), nullptr);
    }
    for (float r : ratios) EXPECT_NE(assets.findFit(*p, FitKey{0, fitStep(r), fitStep(r), 0, 0}), nullptr);

    // Once the slots are full, the least recently used goes: here the first of the four.
    Picture* v = assets.findFit(*p, FitKey{0, fitStep(6), fitStep(6), 0, 0});
    ++assets.frame;
    // A lookup counts as a use. The check above touched all four in one frame, so these three are
    // looked up again a frame later to leave ratio 2 as the oldest.
    for (float r : {3.0f, 4.0f, 6.0f}) ASSERT_NE(assets.findFit(*p, FitKey{0, fitStep(r), fitStep(r), 0, 0}), nullptr);
    // The fillers differ only in their offsets, i % 8 and i / 8, and may share one texture because
    // slots are told apart by key.
    for (int i = 0; assets.fitCache.at(p).size() < Assets::fitSlotsPerPicture; ++i)
        assets.rememberFit(*p, FitKey{1, i % 8, i / 8, 64, 64}, v);
    // One key more than there are slots, which forces the oldest out while the size stays at its
    // limit.
    assets.rememberFit(*p, FitKey{1, 0, 0, 80, 80}, v);
    EXPECT_EQ(assets.findFit(*p, FitKey{0, fitStep(2), fitStep(2), 0, 0}), nullptr);
    for (float r : {3.0f, 4.0f, 6.0f}) EXPECT_NE(assets.findFit(*p, FitKey{0, fitStep(r), fitStep(r), 0, 0}), nullptr);
    EXPECT_EQ(assets.findFit(*p, FitKey{1, 0, 0, 80, 80}), v);
    EXPECT_EQ(assets.fitCache.at(p).size(), Assets::fitSlotsPerPicture);
}

TEST_F(FitTest, SweepRemovesVariantsUnusedForSixHundredFrames) {
    Picture* p = icon();
    assets.scaleFit(*p, 4, 4);
    ASSERT_TRUE(test::pumpUntil(assets, [&] { return assets.pictureState("#fit/32,32/ui_new/icon.png") == 'T'; }));
    assets.scaleFit(*p, 2, 2);
    ASSERT_TRUE(test::pumpUntil(assets, [&] { return assets.pictureState("#fit/16,16/ui_new/icon.png") == 'T'; }));
    // At frame 1200 this one has been unused for 601 frames and goes; the other, at exactly 600,
    // stays.
    assets.textures.at("#fit/32,32/ui_new/icon.png").lastUsed = 599;
    assets.textures.at("#fit/16,16/ui_new/icon.png").lastUsed = 600;
    assets.frame = 1199;
    assets.pump(3);  // frame 1200: a sweep
    EXPECT_EQ(assets.textures.count("#fit/32,32/ui_new/icon.png"), 0u);
    EXPECT_EQ(assets.textures.count("#fit/16,16/ui_new/icon.png"), 1u);
    {
        // The inner block releases fitLock before the next pump and before it is taken again
        // below; a thread must not lock a std::mutex it already holds.
        std::lock_guard<std::mutex> held(assets.fitLock);
        // Both variants come from the same picture, so they share one decoded source.
        EXPECT_EQ(assets.fitSources.size(), 1u);  // variants were made since the last sweep
    }
    assets.frame = 1499;
    assets.pump(3);  // nothing new since: the decoded sources go too
    std::lock_guard<std::mutex> held(assets.fitLock);
    EXPECT_TRUE(assets.fitSources.empty());
}

TEST_F(FitTest, TrimmedOrMeasuredSourcesGetNoVariant) {
    Variant v;
    v.source = "looks/hero.png";
    // Step 16 halves each axis.
    v.stepX = v.stepY = 16;
    ASSERT_NO_FATAL_FAILURE(content.png("looks/hero.png", 64, 64, checker));
    // The file exists and is large enough to shrink, so null comes from the kind of picture and
    // not from a failed load.
    EXPECT_EQ(assets.makeFit(v), nullptr);
    v.source = "ui_new/none.png";
    // There is no file of this name; a missing source also ends in null.
    EXPECT_EQ(assets.makeFit(v), nullptr);
    v.source = "ui_new/icon.png";
    SDL_Surface* made = assets.makeFit(v);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->w, 128);
    // makeFit hands the surface over to its caller, who has to free it.
    SDL_FreeSurface(made);
    EXPECT_GT(assets.fitMicros.load(), 0);
}

TEST_F(FitTest, DroppingFitVariantsRemovesThemAll) {
    Picture* p = icon();
    assets.scaleFit(*p, 4, 4);
    ASSERT_TRUE(test::pumpUntil(assets, [&] { return assets.pictureState("#fit/32,32/ui_new/icon.png") == 'T'; }));
    assets.dropFitVariants();
    EXPECT_EQ(assets.fitBytes(), 0);
    // Only the variants go; the picture they were made from keeps its texture.
    EXPECT_EQ(assets.pictureState("ui_new/icon.png"), 'T');
}

}  // namespace
}  // namespace kovrane
