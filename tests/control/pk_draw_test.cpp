#include "hud/HudBanner.h"
#include "hud/HudLayout.h"
#include "tests/control/control_world.h"
#include "tests/support/Harness.h"

#include <SDL.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>

// The PK HP bar's damage trail on the game clock, its pixels, and the outline's render targets.
namespace kovrane::test {
namespace {

struct HpBar : ControlWorld {
    HeadlessSdl sdl{200, 60};
    void SetUp() override {
        ControlWorld::SetUp();
        g->renderer = sdl.renderer;
    }
    void TearDown() override { g->renderer = nullptr; }
    void bar(float now, float q, bool reset = false) {
        g->now = now;
        g->drawPkHpBar(7, q, Rect{10, 10, 100, 10}, reset);
    }
};

// 100 % to 60 %: the bar shows 60 % at once, the trail holds 100 % for 0.3 s and eases
// to 60 % over the next 0.4 s; a second hit restarts it from the higher value; healing ends it.
TEST_F(HpBar, DamageTrailOnTheGameClock) {
    struct Step {
        float t, q;
        float shown, trail;
    } steps[] = {
        {0, 1.0f, 1.0f, 1.0f},   {0.0f, 0.6f, 0.6f, 1.0f}, {0.29f, 0.6f, 0.6f, 1.0f},
        {0.5f, 0.6f, 0.6f, 0.7f},  // t = 0.5 of the slide: 1 - 0.25 of the way
        {0.7f, 0.6f, 0.6f, 0.6f}, {1.0f, 0.6f, 0.6f, 0.6f},
        // a hit while the trail runs: restart from max(shown, trail)
        {2.0f, 0.5f, 0.5f, 0.6f},
        {2.4f, 0.5f, 0.5f, 0.6f - (1 - 0.75f * 0.75f) * 0.1f},  // a quarter of the slide
        {2.45f, 0.4f, 0.4f, 0.6f - (1 - 0.75f * 0.75f) * 0.1f},  // restarts from the trail, the higher one
        // healing while a trail runs: it ends at once
        {2.5f, 0.9f, 0.9f, 0.9f}, {3.5f, 0.9f, 0.9f, 0.9f},
    };
    for (const Step& s : steps) {
        bar(100 + s.t, s.q);
        EXPECT_NEAR(g->control.pkHpBar.shown, s.shown, 1e-4) << s.t;
        EXPECT_NEAR(g->control.pkHpBar.trail, s.trail, 1e-4) << s.t;
    }
    EXPECT_FLOAT_EQ(g->control.pkHpBar.trailStartTime, -1);
}

TEST_F(HpBar, ANewEntityOrAResetStartsWithoutTrail) {
    bar(100, 1.0f);
    bar(100.1f, 0.3f);
    EXPECT_FLOAT_EQ(g->control.pkHpBar.trail, 1.0f);
    bar(100.2f, 0.3f, true);
    EXPECT_FLOAT_EQ(g->control.pkHpBar.trail, 0.3f);
    bar(100.3f, 0.1f);
    g->drawPkHpBar(8, 0.2f, Rect{10, 10, 100, 10}, false);
    EXPECT_EQ(g->control.pkHpBar.id, 8);
    EXPECT_FLOAT_EQ(g->control.pkHpBar.trail, 0.2f);
    EXPECT_FLOAT_EQ(g->control.pkHpBar.trailStartTime, -1);
}

uint32_t argb(uint8_t r, uint8_t gr, uint8_t b) { return 0xFF000000u | r << 16 | gr << 8 | b; }

// Without the bar pictures: upper 4/10 of the height and lower part, main bar over the trail.
TEST_F(HpBar, TwoColourFillWithoutPictures) {
    SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl.renderer);
    bar(100, 1.0f);
    bar(100.1f, 0.6f);
    EXPECT_EQ(sdl.pixel(10, 10), argb(255, 120, 110));
    EXPECT_EQ(sdl.pixel(69, 13), argb(255, 120, 110));
    EXPECT_EQ(sdl.pixel(69, 14), argb(210, 40, 36));
    EXPECT_EQ(sdl.pixel(69, 19), argb(210, 40, 36));
    EXPECT_EQ(sdl.pixel(70, 11), argb(255, 246, 236)) << "the lost part shows the trail";
    EXPECT_EQ(sdl.pixel(109, 18), argb(214, 204, 196));
    EXPECT_EQ(sdl.pixel(110, 15), argb(0, 0, 0));
    EXPECT_EQ(sdl.pixel(50, 20), argb(0, 0, 0));
    // HP 0: the main bar has no width; only the trail is drawn.
    bar(101, 0.6f);  // the trail has reached 60 %
    SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl.renderer);
    bar(101.1f, 0.0f);
    EXPECT_FLOAT_EQ(g->control.pkHpBar.trail, 0.6f);
    EXPECT_EQ(sdl.pixel(10, 11), argb(255, 246, 236));
    EXPECT_EQ(sdl.pixel(69, 18), argb(214, 204, 196));
    EXPECT_EQ(sdl.pixel(75, 18), argb(0, 0, 0)) << "the trail still stands at 60 %";
}

// The HUD's PK target frame has no place in this build: its drawer draws nothing and clears the frame
// area every frame, so a frame area left from before never pushes the banner area down.
TEST_F(HpBar, TheTargetFrameDrawsNothingAndClearsItsArea) {
    ScreenMetrics::width = 862, ScreenMetrics::height = 485;  // the phone of the layout tables
    ScreenMetrics::safeLeft = ScreenMetrics::safeRight = 37;
    ScreenMetrics::uiScale = 1.32f;
    pcLayout = 0;
    HudLayout::setProfile(0);
    hud::setPkFrameArea(Rect{400, 80, 120, 60});
    ASSERT_EQ(hud::bannerRect().y, 146) << "a frame over the banner area pushes it down";
    SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl.renderer);
    g->drawPkTargetFrame();
    EXPECT_EQ(hud::pkFrameRect, Rect{});
    EXPECT_EQ(hud::pkFrameFloor, 0);
    EXPECT_EQ(hud::bannerRect(), (Rect{389, 93, 260, 30}));
    const std::vector<uint32_t> pixels = sdl.readPixels();
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](uint32_t p) { return p == argb(0, 0, 0); }));
}

// The software renderer has no composed blend modes: one line, no outline, for the whole run.
TEST_F(HpBar, NoOutlineWithoutTheBlendMode) {
    TempDir dir;
    ScopedCwd cwd(dir.path);
    SDL_Texture* body = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 4, 4);
    DrawItem layer;
    layer.texture = body;
    layer.w = layer.h = 4;
    std::vector<DrawItem> list;
    put(20, KindPlayer, 1, 1);
    for (int frame = 0; frame < 3; ++frame) {
        g->setupPkOutline(g->entities.at(20), &layer, 1, list);
        g->drawPkOverlay();
    }
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(g->control.pkOutline.status, 0);
    EXPECT_EQ(g->control.pkOutline.outline, nullptr);
    int lines = 0;
    for (const std::string& l : readLines(dir.file("client.log")))
        if (l.rfind("[pkoutline] no render target / blend mode (", 0) == 0 && l.find("): no outline") != std::string::npos)
            ++lines;
    EXPECT_EQ(lines, 1);
    SDL_DestroyTexture(body);
}

// Under Xvfb with the OpenGL renderer: the halo is drawn red around the figure and goes into
// the draw list just behind it. The test runs itself again under xvfb-run.
TEST(PkOutlineGl, HaloUnderXvfb) {
    if (!inGlChild()) {
        std::string why;
        if (!runInGlChild(why)) GTEST_SKIP() << why;
        return;
    }
    TempDir dir;
    ScopedCwd cwd(dir.path);
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = openGlRenderer(window);
    if (!renderer) GTEST_SKIP();
    MetricsGuard guard;
    auto g = worldGame();
    g->renderer = renderer;
    g->ownId = 1;
    Entity& target = g->entities[20];
    target.kind = KindPlayer;
    target.hp = 100;
    target.drawnX = 3;
    target.drawnY = 2;

    // The figure: a 20 x 40 opaque block standing on its anchor.
    SDL_Texture* body = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 20, 40);
    std::vector<uint32_t> white(20 * 40, 0xFFFFFFFFu);
    SDL_UpdateTexture(body, nullptr, white.data(), 20 * 4);
    SDL_SetTextureBlendMode(body, SDL_BLENDMODE_BLEND);
    DrawItem layer;
    layer.texture = body;
    layer.src[2] = 20;
    layer.src[3] = 40;
    layer.pivotX = 10;
    layer.pivotY = 40;
    layer.w = 20;
    layer.h = 40;

    std::vector<DrawItem> list;
    g->setupPkOutline(target, &layer, 1, list);
    ASSERT_EQ(g->control.pkOutline.status, 1);
    ASSERT_EQ(list.size(), 1u);
    const DrawItem& halo = list[0];
    EXPECT_EQ(halo.texture, g->control.pkOutline.outline);
    EXPECT_EQ(halo.w, 144);
    EXPECT_EQ(halo.h, 200);
    EXPECT_FLOAT_EQ(halo.pivotX, 72);
    EXPECT_FLOAT_EQ(halo.pivotY, 170);
    EXPECT_FLOAT_EQ(halo.key, 2 - 0.0006f);
    EXPECT_GE(halo.alpha, 200);
    SDL_SetRenderDrawColor(renderer, 1, 2, 3, 4);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_ADD);
    g->worldViewport = {5, 6, 300, 200};
    g->drawPkOverlay();
    EXPECT_EQ(SDL_GetRenderTarget(renderer), nullptr) << "the frame's target is back";
    uint8_t r = 0, gr = 0, b = 0, a = 0;
    SDL_GetRenderDrawColor(renderer, &r, &gr, &b, &a);
    EXPECT_EQ((std::array<uint8_t, 4>{r, gr, b, a}), (std::array<uint8_t, 4>{1, 2, 3, 4}));
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawBlendMode(renderer, &mode);
    EXPECT_EQ(mode, SDL_BLENDMODE_ADD);
    SDL_Rect vp{};
    SDL_RenderGetViewport(renderer, &vp);
    EXPECT_EQ(vp.x, 5);
    EXPECT_EQ(vp.w, 300);
    EXPECT_FALSE(g->control.pkOutline.layersQueued);
    EXPECT_TRUE(g->control.pkOutline.layers.empty());

    std::vector<uint32_t> px(144 * 200);
    SDL_SetRenderTarget(renderer, g->control.pkOutline.outline);
    ASSERT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), 144 * 4), 0);
    SDL_SetRenderTarget(renderer, nullptr);
    auto at = [&](int x, int y) { return px[static_cast<size_t>(y * 144 + x)]; };
    // The block covers x 62..81, y 130..169 of the box.
    for (auto [x, y] : {std::pair{72, 150}, {60, 150}, {83, 150}, {72, 128}}) {
        const uint32_t c = at(x, y);
        EXPECT_GT(c >> 24, 0u) << x << "," << y;
        EXPECT_EQ(c & 0xFFFFFFu, 0xFF3428u) << x << "," << y << ": the tint's red";
    }
    for (auto [x, y] : {std::pair{55, 150}, {72, 120}, {5, 5}, {72, 190}})
        EXPECT_EQ(at(x, y) >> 24, 0u) << x << "," << y << ": clear beyond the halo";

    // A device reset frees the targets; the next target builds them again without a log line.
    g->releasePkOutline();
    EXPECT_EQ(g->control.pkOutline.status, -1);
    EXPECT_EQ(g->control.pkOutline.outline, nullptr);
    // A UI scale well above the view scale: targets at 1.5 times.
    g->uiScale = 1.5f;
    list.clear();
    g->setupPkOutline(target, &layer, 1, list);
    ASSERT_EQ(g->control.pkOutline.status, 1);
    int w = 0, h = 0;
    SDL_QueryTexture(g->control.pkOutline.outline, nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, 216);
    EXPECT_EQ(h, 300);
    EXPECT_EQ(list.at(0).src[2], 216);
    EXPECT_EQ(list.at(0).w, 144) << "drawn at the box size";
    EXPECT_TRUE(readLines(dir.file("client.log")).empty());

    g->releasePkOutline();
    g->renderer = nullptr;
    SDL_DestroyTexture(body);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
}

}  // namespace
}  // namespace kovrane::test
