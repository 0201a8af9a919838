// The resonance ring on the software renderer: lit values, the ring picture's alpha, slot glows, the highlight,
// the glow pass's target and its fallback, the textures after a reset; and under Xvfb with OpenGL, the glow pass
// cutting the figure's glow through the target with the custom blend modes.

#include "improve/ImproveTicks.h"
#include "improve/RingGlow.h"
#include "improve/RuneLayout.h"
#include "support/Harness.h"
#include "tests/ui/kit_fixture.h"
#include "world/DrawList.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace kovrane::test {
namespace {

// Draws the resonance ring and its glow pass, then compares single pixels with values worked out
// from the alphas. The ring tests fill game->improve.runes, call draw() and look at pixels or at
// the state the draw leaves; the glow tests call drawRingGlows directly with a small white figure.
// The glow target and the soft circle outlive a single call, so the order of draws inside a test
// matters. The OpenGL test repeats the glow pass in a child process.
int ringRed(uint32_t p) { return static_cast<int>(p >> 16 & 255); }
int ringGreen(uint32_t p) { return static_cast<int>(p >> 8 & 255); }
int ringBlue(uint32_t p) { return static_cast<int>(p & 255); }

constexpr Rect ringDrawRect{33, 4, 439, 632};

// State 2 is an open slot, 1 one that can be opened and 0 a locked one; the default makes a slot
// that can hold a rune.
RuneSlot ringDrawSlot(int32_t type, bool filled, int32_t state = 2) {
    RuneSlot s;
    s.type = type;
    s.state = state;
    s.hasRune = filled;
    return s;  // a rune of kind 0 draws no icon
}

// A white block 20 x 40 standing on its pivot: the figure the glows are cut from.
DrawItem ringBlockLayer(SDL_Renderer* renderer, SDL_Texture*& texture) {
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 20, 40);
    std::vector<uint32_t> white(20 * 40, 0xFFFFFFFFu);
    SDL_UpdateTexture(texture, nullptr, white.data(), 20 * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    DrawItem layer;
    layer.texture = texture;
    // The pivot is the middle of the bottom edge, so with the foot at (100, 150) and scale 1 the
    // block covers x 90 to 109 and y 110 to 149.
    layer.src[2] = 20, layer.src[3] = 40, layer.w = 20, layer.h = 40, layer.pivotX = 10, layer.pivotY = 40;
    return layer;
}

// Two glows on a figure standing at (100, 150): the first box is the block itself.
std::vector<RingGlow> ringTwoGlows() {
    return {RingGlow{Rect{90, 110, 20, 40}, packTextColor(255, 70, 60), 200},
            RingGlow{Rect{200, 60, 10, 10}, packTextColor(70, 225, 240), 120}};
}

struct RuneRingDraw : KitFixture {
    RuneRingDraw() : KitFixture(480, 640) {}
    RuneState& runes() { return game->improve.runes; }
    void SetUp() override {
        KitFixture::SetUp();
        game->now = 20;
        game->options.lessMotion = true;
    }
    void withData() {
        runes().loaded = runes().enabled = true;
        runes().slots = {ringDrawSlot(0, true), ringDrawSlot(1, false), ringDrawSlot(2, true), ringDrawSlot(1, true),
                         ringDrawSlot(0, false, 0), ringDrawSlot(2, false, 1)};
    }
    void draw() {
        clear();
        game->drawRuneRing(ringDrawRect);
    }
};

TEST_F(RuneRingDraw, LitValuesFollowTheSlotsOnlyWithRuneData) {
    withData();
    // A selection of 100 or more means a slot, here 104 - 100 = slot 4, while smaller values are
    // bag indices.
    runes().selection = 104;
    draw();
    // A lit slot holds its type plus one, so type 0 gives 1 and can be told from the 0 of an unlit
    // slot.
    EXPECT_EQ(game->improve.ringLit, (std::array<int32_t, 6>{1, 0, 3, 2, 0, 0}));
    EXPECT_EQ(game->improve.ringSelected, 4);
    runes().selection = 3;
    draw();
    EXPECT_EQ(game->improve.ringSelected, -1) << "a bag selection highlights no slot";
    runes().loaded = false;
    // Without data the draw must leave ringSelected alone, since slot taps set it directly then;
    // the 2 is put in by hand to show an overwrite.
    game->improve.ringSelected = 2;
    draw();
    EXPECT_EQ(game->improve.ringLit, (std::array<int32_t, 6>{})) << "no data: nothing lit";
    EXPECT_EQ(game->improve.ringSelected, 2) << "the highlight stays";
}

TEST_F(RuneRingDraw, TheRingPictureIsDimmerWhileNothingIsLit) {
    draw();
    const uint32_t base = px(250, 430);
    ASSERT_NO_FATAL_FAILURE(solid("ui_new/rune/ring.png", 16, 16, argb(100, 0, 0)));
    draw();
    EXPECT_NEAR(ringRed(px(250, 430)) - ringRed(base), 67, 2) << "added at alpha 170";
    EXPECT_EQ(ringGreen(px(250, 430)), ringGreen(base));
    withData();
    draw();
    // The old base still serves, because the lit slots add nothing at this pixel in the middle of
    // the ring.
    const uint32_t litBase = base;
    EXPECT_NEAR(ringRed(px(250, 430)) - ringRed(litBase), 100, 2) << "at 255 with a lit slot";
}

TEST_F(RuneRingDraw, ALitSlotGlowsInItsColourWithTheFixedPulseUnderReducedMotion) {
    withData();
    // Only slot 0 goes empty; slots 2 and 3 stay lit, so the ring picture's alpha is the same in
    // both frames and the difference is slot 0's glow alone.
    runes().slots[0].hasRune = false;
    draw();
    const uint32_t unlit = px(112, 128);
    runes().slots[0].hasRune = true;
    draw();
    // The glow rect (84, 114, 57, 56); this pixel sees the circle at alpha 67, the slot glow is 25 + 70 x 0.4.
    EXPECT_NEAR(ringRed(px(112, 128)) - ringRed(unlit), 13, 3) << std::hex << px(112, 128) << " " << unlit;
    // The slot alpha is 25 + 28 = 53, so full red adds 53 x 67 / 255 = 13.9 and the smaller green
    // far less, which shows the tint.
    EXPECT_NEAR(ringGreen(px(112, 128)) - ringGreen(unlit), 4, 2);
    game->options.lessMotion = false;
    // With reduced motion off the pulse follows the clock; at its lowest the glow adds 25 x 67 /
    // 255 = 6.6.
    game->now = 0.75f;  // slot 0's pulse is 0: alpha 25
    draw();
    EXPECT_NEAR(ringRed(px(112, 128)) - ringRed(unlit), 6, 2);
}

TEST_F(RuneRingDraw, TheHighlightIsTwoGoldOutlinesInsetThreeAndFour) {
    withData();
    draw();
    // Row 375 is halfway down slot 2, whose left edge is x 73, so insets 3 and 4 are x 76 and 77
    // and x 78 lies just inside. The pixels are read first because the gold is blended over them.
    const uint32_t a = px(76, 375), b = px(77, 375), c = px(78, 375);
    runes().selection = 102;  // slot 2 at (73, 333, 84, 84)
    draw();
    for (const auto& [x, under] : {std::pair{76, a}, std::pair{77, b}}) {
        EXPECT_NEAR(ringRed(px(x, 375)), (255 * 220 + ringRed(under) * 35) / 255, 2) << x;
        EXPECT_NEAR(ringGreen(px(x, 375)), (190 * 220 + ringGreen(under) * 35) / 255, 2) << x;
        EXPECT_NEAR(ringBlue(px(x, 375)), (40 * 220 + ringBlue(under) * 35) / 255, 2) << x;
    }
    EXPECT_EQ(px(78, 375), c);
}

TEST_F(RuneRingDraw, SlotsAreTapBoxesAtTheirRectangles) {
    draw();
    for (int32_t i = 0; i < 6; ++i) {
        const Rect r = runeSlotRectAt(i, 33, 4);
        EXPECT_TRUE(std::any_of(boxes().begin(), boxes().end(), [&](const TapBox& b) { return b.rect == r; })) << i;
    }
}

TEST_F(RuneRingDraw, WithoutMaskModesTheGlowPassDrawsTintedCirclesButKeepsItsTarget) {
    SDL_Texture* block = nullptr;
    RingFigure figure;
    figure.layers.push_back(ringBlockLayer(sdl.renderer, block));
    figure.scale = 1;
    figure.foot = Point{100, 150};
    // The software renderer refuses custom blend modes, so the circles are drawn whole in the
    // glow's colour instead of cutting the figure.
    game->drawRingGlows(ringTwoGlows(), figure);
    // The first square is (57, 87, 86, 86): the circle at its centre is at alpha 243, then 200.
    EXPECT_NEAR(ringRed(px(100, 130)), 190, 3) << std::hex << px(100, 130);
    EXPECT_NEAR(ringGreen(px(100, 130)), 52, 3);
    EXPECT_GT(ringRed(px(70, 130)), 10) << "beside the figure the circle still shows";
    ASSERT_NE(ringGlowTarget(), nullptr) << "the software renderer has targets";
    int w = 0, h = 0;
    SDL_QueryTexture(ringGlowTarget(), nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, 256);
    EXPECT_EQ(h, 256);

    // Each of these boxes takes a square of 128, set side by side with gaps of 2, so the row needs
    // 780 and outgrows the 256.
    std::vector<RingGlow> six(6, RingGlow{Rect{0, 0, 66, 57}, packTextColor(255, 70, 60), 100});
    game->drawRingGlows(six, figure);
    SDL_Texture* grown = ringGlowTarget();
    SDL_QueryTexture(grown, nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, 6 * 128 + 5 * 2) << "grown to the row";
    EXPECT_EQ(h, 256);
    game->drawRingGlows(ringTwoGlows(), figure);
    EXPECT_EQ(ringGlowTarget(), grown) << "reused, never shrunk";
    SDL_DestroyTexture(block);
}

TEST_F(RuneRingDraw, ARowWiderThan4096UsesNoTarget) {
    RingFigure figure;
    // The wide row comes first: a target once made stays, and the null check would then fail.
    game->drawRingGlows({RingGlow{Rect{0, 0, 8100, 10}, packTextColor(255, 255, 255), 255}}, figure);
    EXPECT_EQ(ringGlowTarget(), nullptr);
    game->drawRingGlows({RingGlow{Rect{0, 0, 4000, 10}, packTextColor(255, 255, 255), 255}}, figure);
    EXPECT_NE(ringGlowTarget(), nullptr) << "a row of 4042 still does";
}

TEST_F(RuneRingDraw, AResetEventDropsTheTexturesAndTheNextDrawMakesThemAgain) {
    RingFigure figure;
    game->drawRingGlows(ringTwoGlows(), figure);
    ASSERT_NE(ringGlowTarget(), nullptr);
    ASSERT_NE(softGlowTexture(sdl.renderer), nullptr);
    for (uint32_t type : {static_cast<uint32_t>(SDL_RENDER_TARGETS_RESET), static_cast<uint32_t>(SDL_RENDER_DEVICE_RESET)}) {
        SDL_Event e{};
        e.type = type;
        game->handleEvent(e);
        EXPECT_EQ(ringGlowTarget(), nullptr) << type;
        clear();
        game->drawRingGlows(ringTwoGlows(), figure);
        EXPECT_NE(ringGlowTarget(), nullptr) << type;
        EXPECT_NEAR(ringRed(px(100, 130)), 190, 3) << "the circle was made again";
    }
}

TEST_F(RuneRingDraw, TheSoftCircleFallsOffWithTheSquareOfTheDistance) {
    SDL_Texture* circle = softGlowTexture(sdl.renderer);
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(softGlowTexture(sdl.renderer), circle) << "made once per renderer";
    // Drawn 1:1 white on black: the colour is the alpha.
    SDL_SetTextureBlendMode(circle, SDL_BLENDMODE_ADD);
    const SDL_Rect dst{0, 0, 64, 64};
    SDL_RenderCopy(sdl.renderer, circle, nullptr, &dst);
    // Distances run from the texture's middle to the pixel's centre: half a pixel each way over
    // the radius 32 gives 0.022, and (1 - 0.022)^2 x 255 = 243.8 is cut to 243.
    EXPECT_EQ(ringRed(px(32, 32)), 243) << "d = 0.022";
    EXPECT_EQ(ringRed(px(48, 32)), 59) << "(1 - 0.5159)^2";
    EXPECT_EQ(ringRed(px(0, 0)), 0) << "corners are clear";
    EXPECT_EQ(ringRed(px(63, 32)), 0);
}

// ---- OpenGL under Xvfb: the masked glow through the target ----

TEST(RingGlowGl, TheFigureGlowIsCutByTheCircleAndAddedBack) {
    // Outside the child the test hands itself to runInGlChild and ends: on failure it skips with
    // the reason, and the checks below run only inside the child.
    if (!inGlChild()) {
        std::string why;
        if (!runInGlChild(why)) GTEST_SKIP() << why;
        return;
    }
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = openGlRenderer(window);
    if (!renderer) GTEST_SKIP();
    {
        auto g = std::make_unique<Game>();
        g->renderer = renderer;
        g->assets.renderer = renderer;
        SDL_Texture* block = nullptr;
        RingFigure figure;
        figure.layers.push_back(ringBlockLayer(renderer, block));
        figure.scale = 1;
        figure.foot = Point{100, 150};
        auto pixelAt = [renderer](int x, int y) {
            uint32_t p = 0;
            SDL_Rect one{x, y, 1, 1};
            SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &p, 4);
            return p;
        };
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        g->drawRingGlows(ringTwoGlows(), figure);
        // On the block: its glow in the slot colour, under the circle's centre alpha.
        EXPECT_NEAR(ringRed(pixelAt(100, 130)), 190, 6) << std::hex << pixelAt(100, 130);
        EXPECT_NEAR(ringGreen(pixelAt(100, 130)), 52, 6);
        EXPECT_EQ(pixelAt(70, 130) & 0xFFFFFFu, 0u) << "beside the block nothing: the circle only cuts";
        EXPECT_EQ(pixelAt(205, 65) & 0xFFFFFFu, 0u) << "the second glow's box holds no figure";
        SDL_Texture* target = ringGlowTarget();
        ASSERT_NE(target, nullptr);
        // The render state is back: the screen, no clip.
        EXPECT_EQ(SDL_GetRenderTarget(renderer), nullptr);
        EXPECT_FALSE(SDL_RenderIsClipEnabled(renderer));

        SDL_Event reset{};
        reset.type = SDL_RENDER_TARGETS_RESET;
        g->handleEvent(reset);
        EXPECT_EQ(ringGlowTarget(), nullptr);
        // Without this clear the pixel would still hold the first draw's colour and the check
        // would pass with nothing drawn.
        SDL_RenderClear(renderer);
        g->drawRingGlows(ringTwoGlows(), figure);
        EXPECT_NEAR(ringRed(pixelAt(100, 130)), 190, 6) << "made again after the reset";
        SDL_DestroyTexture(block);
        g.reset();
    }
    // The rune textures are shared outside the game and belong to this renderer, which takes its
    // textures with it, so they must go first.
    destroyRuneTextures();
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
}

}  // namespace
}  // namespace kovrane::test
