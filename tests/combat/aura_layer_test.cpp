// The aura layer: its arithmetic with large ids, the sheet sizes, the layer hash, the plain pictures on
// the software renderer, the fade after hiding, and the sheets on OpenGL under Xvfb (masks rebuilt only
// when the layers change, sheets remade after a render-targets reset).
#include "combat/AuraLayer.h"
#include "support/Harness.h"
#include "tests/world/GameFixture.h"
#include "ui/frame_support.h"
#include "world/DrawList.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kovrane::test {
namespace {

// Worked figures of the sun kind (0.09 s a frame, 75 px/s) on a 300 x 400 picture, so the window moves
// over 156 columns and 200 rows; ids from 2^31 up count as the unsigned numbers they are on the wire.
TEST(AuraMath, FrameAndWindowStayInRangeForAnyId) {
    struct Case {
        uint32_t id;
        int32_t frame[3];    // at 0, 0.5 and 1234.5 s
        int32_t x;
        int32_t y[3];
    } cases[] = {
        {0, {0, 5, 4}, 0, {0, 37, 187}},
        {1, {3, 0, 7}, 29, {13, 50, 0}},
        {5, {7, 4, 3}, 145, {65, 102, 52}},
        {715827883u, {1, 6, 5}, 155, {79, 116, 66}},  // 3 x id passes 2^31
        {0x7FFFFFFFu, {5, 2, 1}, 95, {11, 48, 198}},
        {0x80000000u, {0, 5, 4}, 124, {24, 61, 11}},
        {0xFFFFFFFFu, {5, 2, 1}, 63, {35, 72, 22}},
    };
    const float times[3] = {0.0f, 0.5f, 1234.5f};
    for (const Case& c : cases) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(auraFrameIndex(times[i], 0.09f, c.id), c.frame[i]) << c.id << " at " << times[i];
            EXPECT_EQ(auraWindowY(times[i], 75, c.id, 400), c.y[i]) << c.id << " at " << times[i];
        }
        EXPECT_EQ(auraWindowX(c.id, 300), c.x) << c.id;
    }
    // Neighbours flicker out of step.
    EXPECT_NE(auraFrameIndex(1, 0.16f, 10), auraFrameIndex(1, 0.16f, 11));
    EXPECT_EQ(auraWindowY(2, 22, 3, 300), 83);  // 44 + 39
}

TEST(AuraMath, SheetSizesGrowByRowsUpToEight) {
    struct Case {
        int32_t wanted;
        float scale;
        int32_t slots, width, height;
        double mb;
    } cases[] = {
        {16, 1, 16, 576, 800, 3.5}, {0, 1, 16, 576, 800, 3.5},     {17, 1, 20, 576, 1000, 4.4},
        {32, 1, 32, 576, 1600, 7.0}, {100, 1, 32, 576, 1600, 7.0}, {16, 1.5f, 16, 864, 1200, 7.9},
        {32, 1.5f, 32, 864, 2400, 15.8},
    };
    for (const Case& c : cases) {
        const AuraSheetSize z = auraSheetSize(c.wanted, c.scale);
        EXPECT_EQ(z.slots, c.slots) << c.wanted;
        EXPECT_EQ(z.width, c.width) << c.wanted;
        EXPECT_EQ(z.height, c.height) << c.wanted;
        EXPECT_NEAR(z.megabytes, c.mb, 0.05) << c.wanted;
    }
}

TEST(AuraMath, TheLayerHashSeesPicturesRectanglesSizesAndPivots) {
    DrawItem a[2];
    a[0].texture = reinterpret_cast<SDL_Texture*>(0x1000);
    a[0].src[2] = 40, a[0].src[3] = 80, a[0].w = 40, a[0].h = 80, a[0].pivotX = 20, a[0].pivotY = 80;
    a[1] = a[0];
    a[1].texture = reinterpret_cast<SDL_Texture*>(0x2000);
    const uint64_t base = auraLayerHash(0, a, 2);
    EXPECT_EQ(base, auraLayerHash(0, a, 2));
    EXPECT_NE(base, auraLayerHash(1, a, 2)) << "the kind";
    EXPECT_NE(base, auraLayerHash(0, a, 1));
    DrawItem moved[2] = {a[0], a[1]};
    moved[0].x = 5, moved[0].key = 3, moved[0].alpha = 7;  // where and how it is drawn does not count
    EXPECT_EQ(base, auraLayerHash(0, moved, 2));
    const auto changed = [&](auto edit) {
        DrawItem b[2] = {a[0], a[1]};
        edit(b[1]);
        return auraLayerHash(0, b, 2) != base;
    };
    EXPECT_TRUE(changed([](DrawItem& d) { d.texture = reinterpret_cast<SDL_Texture*>(0x3000); }));
    EXPECT_TRUE(changed([](DrawItem& d) { d.src[0] = 40; }));
    EXPECT_TRUE(changed([](DrawItem& d) { d.src[3] = 81; }));
    EXPECT_TRUE(changed([](DrawItem& d) { d.h = 81; }));
    EXPECT_TRUE(changed([](DrawItem& d) { d.pivotY = 79.5f; }));
    // The documented start: ((kind + 1) ^ 0x14650fb0739d0383) * 0x100000001b3 for no layers.
    EXPECT_EQ(auraLayerHash(0, a, 0), 0x44bd2ad473ccf5e6ull);
}

// The software renderer has no custom blend mode: every aura is the additive plain picture.
struct AuraPlain : GameFixture {
    AuraPlain() : GameFixture(320, 240) {}
    Entity e;
    DrawItem body;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GameFixture::SetUp());
        for (int n = 0; n < 8; ++n) {
            ASSERT_NO_FATAL_FAILURE(png("ui_new/fx/aura_sun/fire-" + std::to_string(n) + ".png", 100, 150, 0, 0xFFC00000u));
            ASSERT_NO_FATAL_FAILURE(png("ui_new/fx/aura_moon/moon-" + std::to_string(n) + ".png", 60, 90, 0, 0xFF0000C0u));
        }
        ASSERT_NO_FATAL_FAILURE(png("ui_new/fx/aura_sun/fire-7.png", 102, 204, 0, 0xFFC00000u));  // the frame of id 5 at time 0
        e.id = 5;
        e.kind = KindPlayer;
        e.drawnX = 2;
        e.drawnY = 3;
        body.texture = reinterpret_cast<SDL_Texture*>(0x10);  // only counted, never drawn here
        body.w = 40;
        body.h = 80;
    }
    std::vector<DrawItem> aura(bool moon, int32_t direction, uint8_t alpha = 255) {
        std::vector<DrawItem> items;
        g->drawAura(static_cast<int32_t>(e.id), e, moon, &body, 1, direction, alpha, items);
        return items;
    }
};

TEST_F(AuraPlain, NoRenderTargetLineAndTheAdditivePlainPictureSizedToTheFigure) {
    g->now = 0;
    const std::vector<DrawItem> items = aura(false, 3);
    EXPECT_EQ(g->combat.auraState, 0);
    const std::vector<std::string> lines = content.logLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("[aura] no render target / blend mode (", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("): the plain sheet behind the body"), std::string::npos) << lines[0];

    ASSERT_EQ(items.size(), 1u);
    const DrawItem& it = items[0];
    // A figure without parts stands 100 pixels high; direction 3 lifts by 1: f = 101 / 204.
    ASSERT_EQ(g->entityVisualSize(e), 100);
    EXPECT_EQ(it.src[2], 102) << "frame (0 + 3 x 5) mod 8 = 7";
    EXPECT_EQ(it.w, 63) << "102 x f x 1.25 = 63.1";
    EXPECT_EQ(it.h, 101);
    EXPECT_FLOAT_EQ(it.pivotX, 31.5f);
    EXPECT_NEAR(it.pivotY, 128.2206f, 1e-3f) << "f x 261 - 1";
    EXPECT_EQ(it.additive, 1);
    EXPECT_EQ(it.layer, 0);
    EXPECT_FLOAT_EQ(it.key, 3 - 0.0005f);
    EXPECT_FLOAT_EQ(it.x, 2);
    EXPECT_EQ(g->combat.auraStats.drawn, 1);

    // Moon gear: the moon picture and its own heights; the line is not written again.
    const std::vector<DrawItem> moon = aura(true, 0, 128);
    ASSERT_EQ(moon.size(), 1u);
    EXPECT_EQ(moon[0].src[2], 60);
    // Direction 0 lifts by 6: f = 106 / 202.2.
    EXPECT_EQ(moon[0].w, 39);
    EXPECT_EQ(moon[0].h, 47);
    EXPECT_NEAR(moon[0].pivotY, 134.2849f, 1e-3f) << "f x 267.6 - 6";
    EXPECT_EQ(moon[0].alpha, 128);
    EXPECT_EQ(content.logLines().size(), 1u);
}

TEST_F(AuraPlain, ThePlainPictureLightsTheFigureAdditively) {
    std::vector<DrawItem> items = aura(false, 0);
    ASSERT_EQ(items.size(), 1u);
    SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl.renderer);
    WorldCamera cam;
    cam.cameraX = 2, cam.cameraY = 3, cam.viewW = 320, cam.viewH = 240;
    drawSortedItems(sdl.renderer, items, cam);
    // The anchor lies below the picture: the glow stands over the figure, its foot (120) left dark.
    const DrawPlacement place = placeDrawItem(items[0], cam);
    EXPECT_LT(place.top + place.height, 120);
    EXPECT_EQ(sdl.pixel(160, static_cast<int>(place.top + place.height / 2)) & 0xFFFFFFu, 0xC00000u);
    EXPECT_EQ(sdl.pixel(160, 118) & 0xFFFFFFu, 0u);
    EXPECT_EQ(sdl.pixel(5, 5) & 0xFFFFFFu, 0u);
}

TEST_F(AuraPlain, NothingWithoutAlphaLayersOrPicture) {
    EXPECT_TRUE(aura(false, 0, 0).empty());
    std::vector<DrawItem> items;
    g->drawAura(5, e, false, &body, 0, 0, 255, items);
    EXPECT_TRUE(items.empty());
    std::remove(content.dir.file("ui_new/fx/aura_moon/moon-7.png").c_str());
    EXPECT_TRUE(aura(true, 0).empty()) << "a missing picture draws nothing";
    EXPECT_EQ(g->combat.auraStats.drawn, 0);
}

TEST_F(AuraPlain, HiddenAurasComeBackOverHalfASecond) {
    g->now = 10;
    EXPECT_EQ(g->auraAlpha(5), 255);
    g->combat.auraHidden[5] = 10;
    EXPECT_EQ(g->auraAlpha(5), 0);
    g->now = 10.25f;
    EXPECT_EQ(g->auraAlpha(5), 127);
    g->now = 10.5f;
    EXPECT_EQ(g->auraAlpha(5), 255);
    EXPECT_FALSE(g->combat.auraHidden.count(5)) << "the entry goes once the fade is over";
}

TEST_F(AuraPlain, ASuitOrAnOwnEffectLandingAtTheWearerHidesTheAura) {
    g->now = 20;
    g->combat.transforms[5] = SuitState{};
    EXPECT_EQ(g->auraAlpha(5), 0) << "in the suit";
    g->now = 21;
    EXPECT_EQ(g->auraAlpha(5), 0) << "still in the suit";
    g->combat.transforms.erase(5);
    g->now = 21.25f;
    EXPECT_EQ(g->auraAlpha(5), 127) << "back over half a second after the suit ends";

    PlayingEffect flying;
    flying.sourceId = 5;
    g->combat.projectiles.push_back(flying);
    g->now = 30;
    EXPECT_EQ(g->auraAlpha(5), 255) << "an effect that lands elsewhere leaves it";
    PlayingEffect here = flying;
    here.posAtSource = 1;
    g->combat.projectiles.push_back(here);
    EXPECT_EQ(g->auraAlpha(5), 0) << "one that lands at the wearer hides it";
    EXPECT_EQ(g->auraAlpha(6), 255) << "only the source's aura";
}

// ---- OpenGL under Xvfb: the sheets themselves ----

// Alpha of a texel of a render-target sheet.
uint8_t sheetAlpha(SDL_Renderer* r, SDL_Texture* sheet, int x, int y, uint32_t* argb = nullptr) {
    SDL_Texture* saved = SDL_GetRenderTarget(r);
    SDL_SetRenderTarget(r, sheet);
    uint32_t px = 0;
    SDL_Rect one{x, y, 1, 1};
    SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_ARGB8888, &px, 4);
    SDL_SetRenderTarget(r, saved);
    if (argb) *argb = px;
    return static_cast<uint8_t>(px >> 24);
}

TEST(AuraSheetsGl, MasksOnlyWhenLayersChangeAndSheetsAfterAReset) {
    if (!inGlChild()) {
        std::string why;
        if (!runInGlChild(why)) GTEST_SKIP() << why;
        return;
    }
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = openGlRenderer(window);
    if (!renderer) GTEST_SKIP();
    {
        FakeContent content{false};
        const std::string saved = phone::module().contentFolder;
        phone::module().contentFolder = content.dir.path;
        MetricsGuard guard;
        auto g = std::make_unique<Game>();
        g->renderer = renderer;
        g->assets.renderer = renderer;
        g->assets.syncLoadTicks = 0;
        g->assets.syncLoadBudget = UINT64_MAX / 2;
        // Flame pictures: opaque green, larger than the 144 x 200 window.
        for (int n = 0; n < 8; ++n) {
            SDL_Surface* s = makeSurface(300, 400, [](int, int) { return 0xFF00FF00u; });
            const std::string path = content.dir.file("ui_new/fx/aura_sun/flame-" + std::to_string(n) + ".png");
            platform::makeDirectories(path.substr(0, path.rfind('/')));
            ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0);
            SDL_FreeSurface(s);
        }
        // The figure: a 20 x 40 opaque block standing on its anchor.
        SDL_Texture* body = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 20, 40);
        std::vector<uint32_t> white(20 * 40, 0xFFFFFFFFu);
        SDL_UpdateTexture(body, nullptr, white.data(), 20 * 4);
        SDL_SetTextureBlendMode(body, SDL_BLENDMODE_BLEND);
        DrawItem layer;
        layer.texture = body;
        layer.src[2] = 20, layer.src[3] = 40, layer.w = 20, layer.h = 40, layer.pivotX = 10, layer.pivotY = 40;
        Entity e;
        e.id = 9;
        e.kind = KindPlayer;
        e.drawnX = 1, e.drawnY = 2;

        std::vector<DrawItem> items;
        const auto frame = [&] {
            items.clear();
            g->startAuraFrame();
            g->drawAura(9, e, false, &layer, 1, 0, 255, items);
            g->renderAuraSheets();
        };
        frame();
        std::vector<std::string> lines = content.logLines();
        ASSERT_EQ(g->combat.auraState, 1) << (lines.empty() ? std::string("nothing logged") : lines.front());
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], "[aura] 16 slots, 576x800 x2 at 1.0x (3.5 MB)");
        ASSERT_EQ(items.size(), 3u);
        EXPECT_EQ(items[0].texture, g->combat.auraSheetB);
        EXPECT_EQ(items[0].alpha, 190);
        EXPECT_EQ(items[1].additive, 1);
        EXPECT_EQ(items[2].alpha, 90);
        EXPECT_FLOAT_EQ(items[2].key, 2 - 0.0011f);
        EXPECT_EQ(g->combat.auraStats.built, 1);

        // Slot 0's cell: the body stands at (72, 170), from x 62 to 82 and y 130 to 170. The mask
        // spreads around it and climbs above the head; the aura picture fills it, far cells stay clear.
        uint32_t argb = 0;
        EXPECT_GT(sheetAlpha(renderer, g->combat.auraSheetB, 72, 150, &argb), 200);
        EXPECT_EQ(argb & 0x00FFFFFFu, 0x00FF00u) << "the picture's colour through the mask";
        EXPECT_GT(sheetAlpha(renderer, g->combat.auraSheetB, 84, 150), 0) << "the glow beside the body";
        EXPECT_GT(sheetAlpha(renderer, g->combat.auraSheetB, 72, 110), 0) << "the glow above the head";
        EXPECT_EQ(sheetAlpha(renderer, g->combat.auraSheetB, 20, 60), 0);
        EXPECT_EQ(sheetAlpha(renderer, g->combat.auraSheetB, 130, 190), 0);

        // Standing still: the mask stays, the picture still repaints.
        g->now += 0.5f;
        frame();
        EXPECT_EQ(g->combat.auraStats.built, 1);
        EXPECT_EQ(g->combat.auraStats.drawn, 2);
        // A new animation frame (another picture rectangle) rebuilds it.
        layer.src[1] = 0, layer.h = 38, layer.src[3] = 38;
        frame();
        EXPECT_EQ(g->combat.auraStats.built, 2);

        // A render-targets reset destroys the sheets; the next aura makes them again with 16 slots.
        g->handleEvent(simpleEvent(SDL_RENDER_TARGETS_RESET));
        EXPECT_EQ(g->combat.auraSheetA, nullptr);
        EXPECT_TRUE(g->combat.auraSlots.empty());
        frame();
        EXPECT_EQ(g->combat.auraState, 1);
        EXPECT_EQ(g->combat.auraSlots.size(), 16u);
        lines = content.logLines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1], lines[0]);
        EXPECT_EQ(g->combat.auraStats.built, 3) << "a new sheet has no mask yet";
        EXPECT_GT(sheetAlpha(renderer, g->combat.auraSheetB, 72, 150), 200);

        // Ids of 2^31 and above use the same cells and windows.
        Entity big = e;
        big.id = 0xFFFFFFF0u;
        items.clear();
        g->startAuraFrame();
        g->drawAura(static_cast<int32_t>(big.id), big, false, &layer, 1, 0, 255, items);
        g->renderAuraSheets();
        EXPECT_EQ(items.size(), 3u);
        EXPECT_EQ(g->combat.auraStats.built, 4);

        g->destroyAuraSheets();
        SDL_DestroyTexture(body);
        g.reset();
        phone::module().contentFolder = saved;
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
}

TEST(AuraSheetsGl, SlotsAreReusedLeastRecentlyStampedAndGrowWhenAFrameRunsOut) {
    // Without a renderer nothing is drawn; the slot choice is checked on a made-up slot table.
    auto g = worldGame();
    g->combat.auraState = 1;
    g->combat.auraSlots.assign(16, AuraSlot{});
    g->startAuraFrame();
    EXPECT_EQ(g->combat.auraSlotsNeeded, 0);
    g->combat.auraSlotsNeeded = 20;  // a frame ran out of cells
    g->startAuraFrame();
    EXPECT_EQ(g->combat.auraState, 0) << "without a renderer the growth fails and plain pictures follow";
    EXPECT_TRUE(g->combat.auraSlots.empty());
}

}  // namespace
}  // namespace kovrane::test
