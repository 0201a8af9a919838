// The HUD's drawing helpers: the round picture and the sweep as geometry (recorded as it goes
// to the renderer) and as pixels of the software renderer, the psionic icons, the item tile
// and the round HUD button's fallbacks.

#include "assets/Draw.h"
#include "hud/HudWidgets.h"
#include "hud/ItemTiles.h"
#include "tests/ui/kit_fixture.h"
#include "ui/Scopes.h"

#include <algorithm>
#include <cmath>

namespace kovrane::test {
namespace {

// Every geometry draw of the scope: its texture and vertices.
struct GeometryRecorder {
    // Owns a copy of the vertices, so a test can look at them long after the draw call has
    // returned.
    struct Call {
        SDL_Texture* texture;
        std::vector<SDL_Vertex> vertices;
    };
    std::vector<Call> calls;
    // The watch is one plain function pointer with one context pointer, so the lambda captures
    // nothing and finds its recorder through self. Only one recorder can listen at a time: a
    // second one takes over the hook, and whichever ends first clears it for both. Tests therefore
    // let one recorder go out of scope before making the next.
    GeometryRecorder() {
        geometryWatchContext = this;
        geometryWatch = [](void* self, SDL_Texture* t, const SDL_Vertex* v, int n) {
            static_cast<GeometryRecorder*>(self)->calls.push_back({t, std::vector<SDL_Vertex>(v, v + n)});
        };
    }
    // Removes the callback before its context, the reverse of the constructor, so the callback is
    // never installed with a null self.
    ~GeometryRecorder() {
        geometryWatch = nullptr;
        geometryWatchContext = nullptr;
    }
};

// Takes the channels in the order r, g, b, a, unlike the packed 32-bit colours of this file, which
// need unpacking by hand before they are compared.
bool sameColour(const SDL_Color& c, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return c.r == r && c.g == g && c.b == b && c.a == a;
}

// Fixture of the whole file. The tile classes sit in a table outside the game object, keyed by
// picture number, so it is cleared on both sides of a test: an answer stored for picture 20 would
// otherwise still hold for another test's picture 20. Set-up runs base first and tear-down runs
// base last.
struct HudWidgets : KitFixture {
    void SetUp() override {
        KitFixture::SetUp();
        hud::resetTileClasses();
    }
    void TearDown() override {
        hud::resetTileClasses();
        KitFixture::TearDown();
    }
    // A failed write has failed the test already; the picture is then null.
    Picture* picture(const std::string& name, int w, int h, const PixelFn& fill) {
        png(name, w, h, fill);
        Picture* p = game->assets.texture(name, true);
        // This check does not stop the test, and the pointer is returned even when null, so
        // callers assert on it before they dereference it.
        EXPECT_NE(p, nullptr) << name;
        return p;
    }
    Picture* solidPicture(const std::string& name, uint32_t colour, int w = 32, int h = 32) {
        return picture(name, w, h, [colour](int, int) { return colour; });
    }
    // Writes one of the loose pictures that buttons and skill slots fall back to. They are not kit
    // pieces, so tests may write them after loadKit().
    void mobile(const std::string& name, uint32_t colour) { solid("ui_new/mobile/" + name + ".png", 48, 48, colour); }
    int countPixels(Rect area, uint32_t colour) const {
        // Counts exact matches only; a pixel blended at an edge is not counted. The right and
        // bottom edges of the area are exclusive.
        int n = 0;
        for (int y = area.y; y < area.y + area.h; ++y)
            for (int x = area.x; x < area.x + area.w; ++x) n += px(x, y) == colour;
        return n;
    }
    // Relies on a black background: zero means that nothing visible was drawn, and a single
    // faintly blended pixel already raises the count.
    int countNotBlack(Rect area) const { return area.w * area.h - countPixels(area, kBlack); }
};

// ---- Round picture ----

TEST_F(HudWidgets, RoundPictureIsOneFanOf144VerticesOnTheCentredSquare) {
    // Wider than high: only the middle 100 x 100 of the picture shows.
    Picture* p = solidPicture("items/wide.png", kWhite, 200, 100);
    ASSERT_NE(p, nullptr);
    GeometryRecorder rec;
    // The tint is packed with red in the lowest byte: 0x80402010 arrives at the vertices as r
    // 0x10, g 0x20, b 0x40 and a 0x80.
    game->drawRoundPicture(p, Rect{100, 50, 80, 60}, 0x80402010u);
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_EQ(rec.calls[0].texture, p->texture);
    const std::vector<SDL_Vertex>& v = rec.calls[0].vertices;
    // 48 triangles of three vertices each. They are separate triangles, not an indexed fan, so the
    // centre comes back at every index divisible by three.
    ASSERT_EQ(v.size(), 144u);
    // The centre is (100 + 80 / 2, 50 + 60 / 2), and the radius is 60 / 2 because the height is
    // the smaller side.
    const float cx = 140, cy = 80, m = 30;  // radius: half the smaller side
    for (size_t i = 0; i < v.size(); ++i) {
        EXPECT_TRUE(sameColour(v[i].color, 0x10, 0x20, 0x40, 0x80)) << i;
        const float d = std::hypot(v[i].position.x - cx, v[i].position.y - cy);
        if (i % 3 == 0) {
            EXPECT_FLOAT_EQ(v[i].position.x, cx);
            EXPECT_FLOAT_EQ(v[i].position.y, cy);
            EXPECT_FLOAT_EQ(v[i].tex_coord.x, 0.5f);
            EXPECT_FLOAT_EQ(v[i].tex_coord.y, 0.5f);
        } else {
            EXPECT_NEAR(d, m, 1e-3) << i;
            // The middle 100 of 200 columns runs from 50 to 150, which is 0.25 to 0.75 in texture
            // units. The full height is used, so the vertical coordinate has no such narrowing.
            EXPECT_GE(v[i].tex_coord.x, 0.25f - 1e-5f) << i;
            EXPECT_LE(v[i].tex_coord.x, 0.75f + 1e-5f) << i;
        }
    }
    // The fan closes: the last rim point is the first.
    EXPECT_NEAR(v[143].position.x, v[1].position.x, 1e-3);
    EXPECT_NEAR(v[143].position.y, v[1].position.y, 1e-3);
}

TEST_F(HudWidgets, RoundPicturePixelsAreCutToTheCircleOfTheMiddleSquare) {
    // Blue left quarter, green middle half, red right quarter.
    Picture* p = picture("items/bands.png", 200, 100,
                         [](int x, int) { return x < 50 ? kBlue : x < 150 ? kGreen : kRed; });
    ASSERT_NE(p, nullptr);
    // Centre (150, 100), radius 50. The pixel at x = 104 lies 4 into the rect and so shows picture
    // column 54, which is green; squeezing in the full 200 columns would give column 8, which is
    // blue.
    game->drawRoundPicture(p, Rect{100, 50, 100, 100});
    EXPECT_EQ(px(150, 100), kGreen) << "centre";
    EXPECT_EQ(px(104, 100), kGreen) << "left rim shows the square's edge, not the blue band";
    EXPECT_EQ(px(195, 100), kGreen) << "right rim, not the red band";
    EXPECT_EQ(px(150, 53), kGreen) << "top rim";
    EXPECT_EQ(px(102, 52), kBlack) << "corners stay clear";
    // 37 left of the centre and 37 above it is a distance of about 52.3, just outside the radius
    // of 50, so this pixel tells a circle from a slightly rounded square.
    EXPECT_EQ(px(113, 63), kBlack);
    EXPECT_EQ(px(197, 147), kBlack);
    EXPECT_EQ(px(150, 151), kBlack) << "nothing outside the rect";
}

TEST_F(HudWidgets, RoundPictureDrawsNothingWithoutPictureOrArea) {
    Picture* p = solidPicture("items/r.png", kRed);
    ASSERT_NE(p, nullptr);
    Picture noTexture = *p;
    // Only the local copy loses its texture; p is still needed intact for the two calls with an
    // empty rect.
    noTexture.texture = nullptr;
    GeometryRecorder rec;
    game->drawRoundPicture(nullptr, Rect{0, 0, 40, 40});
    game->drawRoundPicture(&noTexture, Rect{0, 0, 40, 40});
    game->drawRoundPicture(p, Rect{0, 0, 0, 40});
    game->drawRoundPicture(p, Rect{0, 0, 40, -1});
    EXPECT_TRUE(rec.calls.empty());
    // The recorder sees geometry alone, so the pixel count is what would catch a plain texture
    // copy.
    EXPECT_EQ(countNotBlack(Rect{0, 0, 60, 60}), 0);
}

// A picture whose transparent border was cut is drawn whole into the rect, not as a fan.
TEST_F(HudWidgets, TrimmedPictureIsDrawnPlainly) {
    // The Picture is filled in by hand here, so the test itself owns the texture and destroys it
    // after the last pixel has been read.
    SDL_Surface* s = makeSurface(20, 20, [](int, int) { return kYellow; });
    ASSERT_NE(s, nullptr);
    SDL_Texture* t = SDL_CreateTextureFromSurface(sdl.renderer, s);
    SDL_FreeSurface(s);
    Picture p;
    p.texture = t;
    p.width = p.keptW = 20;
    p.height = p.keptH = 20;
    // The kept size equals the full size, so it is this flag and not a difference in size that has
    // to turn off the fan and the sweep.
    p.trimmed = 1;
    GeometryRecorder rec;
    game->drawRoundPicture(&p, Rect{10, 10, 40, 40});
    game->drawPictureSweep(&p, Rect{60, 10, 40, 40}, 0.5f, true);
    EXPECT_TRUE(rec.calls.empty());
    // (11, 11) is about 27 pixels from the rect's centre (30, 30), beyond the radius of 20, so a
    // round draw would leave it black.
    EXPECT_EQ(px(11, 11), kYellow) << "the corner is drawn";
    EXPECT_EQ(countNotBlack(Rect{60, 10, 40, 40}), 0) << "a trimmed picture has no sweep";
    SDL_DestroyTexture(t);
}

// ---- Sweep ----

TEST_F(HudWidgets, SweepTriangleCountFollowsTheFraction) {
    Picture* p = solidPicture("items/s.png", kWhite);
    ASSERT_NE(p, nullptr);
    // A whole turn is 64 triangles, or 192 vertices. 0.5 gives 32 triangles and 96 vertices; 0.26
    // gives 16.64 steps, drawn as 17 triangles and 51 vertices. Tiny fractions still draw two
    // triangles, so 0.01 gives 6 vertices. Fractions above 1 count as 1, while zero, negative and
    // NaN draw nothing.
    struct Case {
        float fraction;
        size_t vertices;
    } cases[] = {{0.01f, 6},  {0.02f, 6},  {0.03f, 6},   {0.26f, 51},          {0.5f, 96},
                 {1.0f, 192}, {1.7f, 192}, {0.0f, 0},    {-0.3f, 0},           {std::nanf(""), 0}};
    for (bool round : {true, false})
        for (const Case& c : cases) {
            // A fresh recorder for each case starts with no calls and gives up the hook before the
            // next one is made.
            GeometryRecorder rec;
            game->drawPictureSweep(p, Rect{0, 0, 40, 30}, c.fraction, round);
            // No call at all counts as zero vertices, which also keeps the index valid for the
            // cases that draw nothing.
            const size_t n = rec.calls.empty() ? 0 : rec.calls[0].vertices.size();
            EXPECT_LE(rec.calls.size(), 1u);
            EXPECT_EQ(n, c.vertices) << c.fraction << " round " << round;
        }
    GeometryRecorder rec;
    game->drawPictureSweep(p, Rect{0, 0, 0, 30}, 1, true);
    game->drawPictureSweep(nullptr, Rect{0, 0, 30, 30}, 1, true);
    EXPECT_TRUE(rec.calls.empty());
}

TEST_F(HudWidgets, FullSweepClosesTheCircleOrRunsAlongTheRect) {
    Picture* p = solidPicture("items/s.png", kWhite);
    ASSERT_NE(p, nullptr);
    // The sides differ on purpose: circle and rect share the top point (140, 50) but reach
    // different points on the right, so the two forms cannot be mistaken for each other.
    const Rect r{100, 50, 80, 60};
    for (bool round : {true, false}) {
        GeometryRecorder rec;
        game->drawPictureSweep(p, r, 1.0f, round);
        ASSERT_EQ(rec.calls.size(), 1u);
        const std::vector<SDL_Vertex>& v = rec.calls[0].vertices;
        // 64 triangles, each led by the centre. Index 1 is therefore the first rim point and index
        // 191 the last.
        ASSERT_EQ(v.size(), 192u);
        // Starts straight up from the centre and ends there.
        EXPECT_NEAR(v[1].position.x, 140, 1e-3) << round;
        EXPECT_NEAR(v[1].position.y, 50, 1e-3) << round;
        EXPECT_NEAR(v[191].position.x, v[1].position.x, 1e-3) << round;
        EXPECT_NEAR(v[191].position.y, v[1].position.y, 1e-3) << round;
        // A quarter on, clockwise: to the right.
        EXPECT_NEAR(v[3 * 16 + 1].position.x, round ? 170 : 180, 1e-3) << round;
        // Triangle 16 of 64 begins a quarter turn on, and its first rim point has index 3 * 16 + 1
        // = 49. On the circle that is x = 140 + 30 = 170, on the rect x = 140 + 40 = 180, both at
        // the centre's height.
        EXPECT_NEAR(v[3 * 16 + 1].position.y, 80, 1e-3) << round;
        for (size_t i = 0; i < v.size(); ++i) {
            EXPECT_TRUE(sameColour(v[i].color, 255, 255, 255, 255));
            // Skips the centre vertices, which lie neither on the circle nor on the border.
            if (i % 3 == 0) continue;
            const float x = v[i].position.x, y = v[i].position.y;
            if (round) {
                EXPECT_NEAR(std::hypot(x - 140, y - 80), 30, 1e-3) << i;
            } else {
                // The four edges of the rect: x from 100 to 100 + 80 and y from 50 to 50 + 60.
                const bool onBorder = std::fabs(x - 100) < 1e-3 || std::fabs(x - 180) < 1e-3 ||
                                      std::fabs(y - 50) < 1e-3 || std::fabs(y - 110) < 1e-3;
                EXPECT_TRUE(onBorder) << i << ": " << x << "," << y;
                // The whole picture: texture coordinates follow the position.
                EXPECT_NEAR(v[i].tex_coord.x, (x - 100) / 80, 1e-4) << i;
                EXPECT_NEAR(v[i].tex_coord.y, (y - 50) / 60, 1e-4) << i;
            }
        }
    }
}

TEST_F(HudWidgets, SweepPixelsRevealClockwiseFromTwelve) {
    Picture* p = solidPicture("items/y.png", kYellow);
    ASSERT_NE(p, nullptr);
    // A quarter: the upper right only.
    game->drawPictureSweep(p, Rect{100, 50, 100, 100}, 0.25f, true);
    EXPECT_EQ(px(170, 70), kYellow);
    EXPECT_EQ(px(152, 60), kYellow) << "just right of twelve";
    EXPECT_EQ(px(130, 70), kBlack) << "upper left";
    EXPECT_EQ(px(170, 130), kBlack) << "lower right";
    EXPECT_EQ(px(130, 130), kBlack) << "lower left";

    // Three quarters: all but the upper left.
    clear();
    // Without the clear, the yellow left by the quarter at (170, 70) would satisfy the next check
    // whatever this draw does.
    game->drawPictureSweep(p, Rect{100, 50, 100, 100}, 0.75f, true);
    EXPECT_EQ(px(170, 70), kYellow);
    EXPECT_EQ(px(170, 130), kYellow);
    EXPECT_EQ(px(130, 130), kYellow);
    EXPECT_EQ(px(130, 70), kBlack);

    // Whole: round leaves the corners clear, the rect form fills them.
    clear();
    game->drawPictureSweep(p, Rect{0, 0, 100, 100}, 1.0f, true);
    game->drawPictureSweep(p, Rect{200, 0, 100, 100}, 1.0f, false);
    // 47 pixels off the centre both ways is a distance of about 66, outside the radius of 50; the
    // same spot in the rect form is filled.
    EXPECT_EQ(px(3, 3), kBlack);
    EXPECT_EQ(px(50, 50), kYellow);
    EXPECT_EQ(px(203, 3), kYellow);
    EXPECT_EQ(px(296, 96), kYellow);
}

// ---- Psionic icons ----

TEST_F(HudWidgets, PsionicIconPrefersTheRoundPictureAndDimsTo70) {
    // Each picture has its own colour, so both the recorded texture and the pixels show which
    // folder was used. Icon 5 is in both folders, icon 6 only in psi/, and icon 7 in neither.
    Picture* round = solidPicture("psi_round/psi5.png", kGreen);
    Picture* square = solidPicture("psi/psi5.png", kRed);
    Picture* onlySquare = solidPicture("psi/psi6.png", kBlue);
    ASSERT_TRUE(round && square && onlySquare);
    GeometryRecorder rec;
    game->drawPsiIcon(5, Rect{0, 0, 40, 40}, false);
    game->drawPsiIcon(5, Rect{50, 0, 40, 40}, true);
    game->drawPsiIcon(6, Rect{100, 0, 40, 40}, false);
    game->drawPsiIcon(7, Rect{150, 0, 40, 40}, false);  // no picture at all
    ASSERT_EQ(rec.calls.size(), 3u);
    EXPECT_EQ(rec.calls[0].texture, round->texture);
    EXPECT_EQ(rec.calls[1].texture, round->texture);
    EXPECT_EQ(rec.calls[2].texture, onlySquare->texture) << "psi/ when there is no round picture";
    EXPECT_TRUE(sameColour(rec.calls[0].vertices[0].color, 255, 255, 255, 255));
    // Dimming multiplies the colour and leaves alpha at 255: the icon turns darker, not
    // see-through, and full green ends up near 70.
    EXPECT_TRUE(sameColour(rec.calls[1].vertices[0].color, 70, 70, 70, 255));
    EXPECT_EQ(px(20, 20), kGreen);
    const uint32_t dimmed = px(70, 20);
    EXPECT_NEAR(static_cast<int>(dimmed >> 8 & 0xFF), 70, 1);
    // The mask keeps red and blue, which must stay zero under a pure green icon.
    EXPECT_EQ(dimmed & 0xFF00FFu, 0u);
    EXPECT_EQ(px(120, 20), kBlue);
    EXPECT_EQ(countNotBlack(Rect{150, 0, 40, 40}), 0);
}

TEST_F(HudWidgets, InsetPsionicIconTakesTwoThirds) {
    ASSERT_TRUE(solidPicture("psi_round/psi9.png", kGreen));
    GeometryRecorder rec;
    // 91 * 2 / 3 is cut down to 60, and the remaining 31 pixels are halved to 15, giving 100 + 15
    // and 50 + 15. The odd size makes both roundings visible.
    game->drawPsiIconInset(9, Rect{100, 50, 91, 91}, false);  // d = 60, at (115, 65)
    ASSERT_EQ(rec.calls.size(), 1u);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const SDL_Vertex& v : rec.calls[0].vertices) {
        minX = std::min(minX, v.position.x), maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y), maxY = std::max(maxY, v.position.y);
    }
    EXPECT_NEAR(minX, 115, 1e-3);
    EXPECT_NEAR(maxX, 175, 1e-3);
    EXPECT_NEAR(minY, 65, 1e-3);
    EXPECT_NEAR(maxY, 125, 1e-3);
}

// The icon's vertices' bounding box as (x, y, w, h), rounded.
Rect vertexBounds(const std::vector<SDL_Vertex>& vertices) {
    // The limits start beyond any screen position so that the first vertex replaces them. An empty
    // list would leave them in place, so callers first assert that a draw was recorded.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const SDL_Vertex& v : vertices) {
        minX = std::min(minX, v.position.x), maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y), maxY = std::max(maxY, v.position.y);
    }
    return Rect{static_cast<int32_t>(std::lround(minX)), static_cast<int32_t>(std::lround(minY)),
                static_cast<int32_t>(std::lround(maxX - minX)), static_cast<int32_t>(std::lround(maxY - minY))};
}

TEST_F(HudWidgets, SkillSlotInTheWindowLookRingsTheIconAbove) {
    // The win_panel piece is what switches the slot to the window look; its own near-black colour
    // is of no interest here.
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_panel", argb(1, 1, 1)));
    ASSERT_NO_FATAL_FAILURE(kitPiece("hud_skill_ring", kRed, {}, 50, 50));
    // A ring 6 wide with a clear middle.
    ASSERT_NO_FATAL_FAILURE(png("ui_new/kitA2026/hud_skill_ring.png", 50, 50, [](int x, int y) {
        const bool edge = x < 6 || y < 6 || x >= 44 || y >= 44;
        return edge ? 0xFFFF0000u : 0u;
    }));
    // Comes after the ring has been written over the plain red picture of the same name, so that
    // the kit loads the ring with its clear middle.
    loadKit();
    ASSERT_TRUE(solidPicture("psi_round/psi4.png", kGreen));
    GeometryRecorder rec;
    game->drawSkillSlot(4, Rect{0, 0, 50, 50}, false);
    game->drawSkillSlot(4, Rect{100, 0, 50, 50}, true);
    game->drawSkillSlot(-1, Rect{200, 0, 50, 50}, false);
    ASSERT_EQ(rec.calls.size(), 2u) << "no icon for an empty slot";
    // 50 * 0.86 = 43, and the 7 pixels left over are halved down to 3. The icon therefore spans 3
    // to 46 and reaches 3 pixels under the 6-pixel ring.
    EXPECT_EQ(vertexBounds(rec.calls[0].vertices), (Rect{3, 3, 43, 43})) << "the ring's inner rect at 0.86";
    EXPECT_TRUE(sameColour(rec.calls[1].vertices[0].color, 70, 70, 70, 255));
    EXPECT_EQ(px(25, 25), kGreen);
    // x = 4 belongs to both the ring and the icon, so red here proves that the ring is drawn
    // second.
    EXPECT_EQ(px(4, 25), kRed) << "the ring lies over the icon's edge";
    // An empty slot, id -1, still gets its ring, and its middle stays clear.
    EXPECT_EQ(px(204, 25), kRed);
    EXPECT_EQ(px(225, 25), kBlack);
}

TEST_F(HudWidgets, SkillSlotWithoutTheWindowLookInsetsTheIconOnTheSlotPicture) {
    ASSERT_NO_FATAL_FAILURE(kitPiece("hud_skill_ring", kRed));  // a ring alone is not the window look
    loadKit();
    ASSERT_NO_FATAL_FAILURE(mobile("skill_slot", kBlue));
    ASSERT_TRUE(solidPicture("psi_round/psi4.png", kGreen));
    GeometryRecorder rec;
    game->drawSkillSlot(4, Rect{100, 0, 60, 60}, false);
    game->drawSkillSlot(-1, Rect{200, 0, 60, 60}, false);
    ASSERT_EQ(rec.calls.size(), 1u);
    // Two thirds of 60 is 40, leaving a margin of 10 on each side: the inset form of the icon, not
    // the 0.86 of the window look.
    EXPECT_EQ(vertexBounds(rec.calls[0].vertices), (Rect{110, 10, 40, 40}));
    EXPECT_EQ(px(102, 2), kBlue);
    EXPECT_EQ(px(130, 30), kGreen);
    EXPECT_EQ(px(230, 30), kBlue);
}

// ---- Item tiles ----

struct ItemTile : HudWidgets {
    // Item 500 + pic with the class and charge limit given.
    ItemRecord item(int32_t pic, int32_t cls, int32_t chargeLimit, int32_t durability, int32_t charge) {
        ItemInfo info;
        info.pic = pic;
        info.cls = cls;
        info.charge = chargeLimit;
        // The class and the charge limit belong to the item's entry in the game data, while
        // durability and current charge belong to the record. A second call with the same pic
        // replaces the entry, so records made earlier then follow the new class as well.
        game->data.items[500 + pic] = info;
        ItemRecord r;
        r.itemId = 500 + pic;
        // A record with a count of 0 is not drawn, so the default here has to be a real item.
        r.count = 1;
        r.durability = durability;
        r.charge = charge;
        return r;
    }
    // Opaque to the corners: a tile.
    void tilePicture(int32_t pic, uint32_t colour) {
        // A fatal check inside a helper only leaves the helper, which is why callers wrap the call
        // in ASSERT_NO_FATAL_FAILURE.
        ASSERT_NO_FATAL_FAILURE(solid("items/pic" + std::to_string(pic) + ".png", 32, 32, colour));
    }
    // A clear 3-pixel border round the colour: an icon.
    void iconPicture(int32_t pic, uint32_t colour) {
        // A full tile must be opaque one pixel in from each corner. Here (1, 1) falls within the
        // clear border, so the picture is classed as an icon.
        ASSERT_NO_FATAL_FAILURE(png("items/pic" + std::to_string(pic) + ".png", 40, 40, [colour](int x, int y) {
            return x < 3 || y < 3 || x >= 37 || y >= 37 ? 0u : colour;
        }));
    }
};

TEST_F(ItemTile, FullTileIsDrawnRoundAndGreyedByClassDurabilityAndCharge) {
    // Two separate reasons to grey: durability at or below zero for classes 4 and 8, and an empty
    // charge for classes 1 and 2, the latter only when the item has a charge limit above zero.
    struct Case {
        int32_t cls, chargeLimit, durability, charge;
        bool greyed;
        const char* why;
    } cases[] = {
        {8, 0, 0, 5, true, "fighter item worn out"},
        {4, 0, -1, 5, true, "psionic item worn out"},
        {8, 0, 10, 0, false, "charge counts only for guns and swords"},
        {1, 30, 10, 0, true, "gun without bullets"},
        {2, 30, 10, 0, true, "sword without energy"},
        {2, 30, 10, 5, false, "sword with energy"},
        {1, 0, 10, 0, false, "no charge limit: the charge does not matter"},
        {3, 30, 0, 0, false, "class 3 is none of 1, 2, 4, 8"},
        {0, 0, 0, 0, false, "classless goods never grey"},
    };
    // Every case gets its own picture number and with it its own item id, from 20 and 520 up to 28
    // and 528, so no case meets the data or the tile class of another.
    int32_t pic = 20;
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(tilePicture(pic, kGreen));
        ItemRecord r = item(pic, c.cls, c.chargeLimit, c.durability, c.charge);
        GeometryRecorder rec;
        game->drawItemTile(r, Rect{0, 0, 40, 40});
        ASSERT_EQ(rec.calls.size(), 1u) << c.why;
        // 144 vertices mean the round picture; an icon would have recorded no geometry at all.
        ASSERT_EQ(rec.calls[0].vertices.size(), 144u) << c.why;
        const SDL_Color col = rec.calls[0].vertices[0].color;
        EXPECT_TRUE(c.greyed ? sameColour(col, 90, 90, 90, 200) : sameColour(col, 255, 255, 255, 255)) << c.why;
        ++pic;
    }
    EXPECT_EQ(hud::tileClass(20), hud::TileClass::tile);
}

TEST_F(ItemTile, IconIsDrawnInTheMiddle86PercentAndGreyedForThatDrawOnly) {
    ASSERT_NO_FATAL_FAILURE(iconPicture(40, kRed));
    ItemRecord plain = item(40, 0, 0, 0, 0);
    GeometryRecorder rec;
    game->drawItemTile(plain, Rect{100, 50, 50, 50});  // 43 x 43 at (103, 53)
    EXPECT_TRUE(rec.calls.empty()) << "not a round picture";
    EXPECT_EQ(hud::tileClass(40), hud::TileClass::icon);
    EXPECT_EQ(px(125, 75), kRed);
    // The icon covers 103 to 146 across and 53 to 96 down, so this pixel and the next lie inside
    // the tile's rect but outside the icon.
    EXPECT_EQ(px(101, 51), kBlack);
    EXPECT_EQ(px(148, 98), kBlack);

    // Replaces the data of item 540 with class 8, so a durability of 0 now counts as worn out.
    ItemRecord worn = item(40, 8, 0, 0, 0);
    clear();
    game->drawItemTile(worn, Rect{100, 50, 50, 50});
    // Red at 90 / 255, alpha 165 over black.
    const uint32_t c = px(125, 75);
    // The colour factor brings red to 90 and the alpha then takes 165 / 255 of that, about 58.
    EXPECT_NEAR(static_cast<int>(c >> 16 & 0xFF), 90 * 165 / 255, 3);
    EXPECT_EQ(c & 0xFFFF, 0u);
    Picture* p = game->itemPicture("items/pic40.png");
    ASSERT_NE(p, nullptr);
    uint8_t r = 0, g = 0, b = 0, a = 0;
    // Colour and alpha factors are state of the SDL texture, and the cached texture serves later
    // draws too. Left at grey, they would darken the next intact item with the same picture.
    SDL_GetTextureColorMod(p->texture, &r, &g, &b);
    SDL_GetTextureAlphaMod(p->texture, &a);
    EXPECT_EQ((std::array<int, 4>{r, g, b, a}), (std::array<int, 4>{255, 255, 255, 255})) << "reset after the draw";
}

TEST_F(ItemTile, NothingForAnEmptyOrUnknownItemOrAMissingPicture) {
    ASSERT_NO_FATAL_FAILURE(tilePicture(60, kGreen));
    // The records below are copies of this one with a single field changed, or differ only in
    // their picture, so each shows one reason for drawing nothing.
    ItemRecord good = item(60, 0, 0, 0, 0);
    ItemRecord noCount = good;
    noCount.count = 0;
    ItemRecord noId = good;
    noId.itemId = -1;
    ItemRecord unknown = good;
    unknown.itemId = 99999;
    ItemRecord noPicture = item(61, 0, 0, 0, 0);  // items/pic61.png is not there
    // Item 499 is known to the data, but its picture number is below zero.
    ItemRecord negativePic = item(-1, 0, 0, 0, 0);
    GeometryRecorder rec;
    for (const ItemRecord& r : {noCount, noId, unknown, noPicture, negativePic}) game->drawItemTile(r, Rect{0, 0, 40, 40});
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_EQ(countNotBlack(Rect{0, 0, 40, 40}), 0);
    // The control: an intact record does draw, so the empty result above comes from the changed
    // fields and not from the set-up.
    game->drawItemTile(good, Rect{0, 0, 40, 40});
    EXPECT_EQ(rec.calls.size(), 1u) << "the same item with a count is drawn";
}

// Over the frame's load budget the tile answer comes from a decoder thread; the picture is drawn
// meanwhile (as an icon until the answer is there), and round once it is.
TEST_F(ItemTile, TileAnswerFromADecoderThread) {
    game->assets.start(sdl.renderer, content.dir.path);
    // The largest possible budget lets the picture itself load at once on this thread; only the
    // tile answer is to be left for later.
    game->assets.syncLoadBudget = ~0ull;
    ASSERT_NO_FATAL_FAILURE(tilePicture(70, kGreen));
    ItemRecord r = item(70, 0, 0, 0, 0);
    ASSERT_NE(game->itemPicture("items/pic70.png"), nullptr);
    // From here nothing more loads on the main thread.
    game->assets.syncLoadBudget = 0;
    // One tick spent against a budget of 0 puts the frame over its limit, so the tile check has to
    // go to a decoder thread.
    game->assets.syncLoadTicks = 1;
    game->drawItemTile(r, Rect{0, 0, 40, 40});
    // Holds for the icon form and the round form alike, since both cover the centre.
    EXPECT_EQ(px(20, 20), kGreen);
    EXPECT_NE(game->assets.pictureState("items/pic70.png#tilecheck"), 'T') << "not recoloured on the main thread";
    // The wait has a limit, so an answer that never arrives fails the test and does not hang it.
    ASSERT_TRUE(waitUntil([] { return hud::tileClass(70) != hud::TileClass::unknown; }, 20000));
    EXPECT_EQ(hud::tileClass(70), hud::TileClass::tile);
    // Made only now, so the first draw, done while the answer was pending, is not counted.
    GeometryRecorder rec;
    game->drawItemTile(r, Rect{0, 0, 40, 40});
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_EQ(rec.calls[0].vertices.size(), 144u);
}

// ---- Round HUD button ----

TEST_F(HudWidgets, ButtonFaceFallsBackThroughOnPieceMobilePictures) {
    // Every possible face has a different colour, so one pixel at the centre tells which step of
    // the fallback was reached. btn_b has no _on piece, and btn_none and hud_menu_btn have no
    // piece at all.
    ASSERT_NO_FATAL_FAILURE(kitPiece("btn_a", kBlue));
    ASSERT_NO_FATAL_FAILURE(kitPiece("btn_a_on", kRed));
    ASSERT_NO_FATAL_FAILURE(kitPiece("btn_b", kGreen));
    loadKit();
    ASSERT_NO_FATAL_FAILURE(mobile("radio_on", kYellow));
    ASSERT_NO_FATAL_FAILURE(mobile("skill_slot", argb(128, 128, 128)));
    struct Case {
        const char* piece;
        bool selected;
        uint32_t face;
        const char* why;
    } cases[] = {
        {"btn_a", true, kRed, "selected: the _on piece"},
        {"btn_a", false, kBlue, "the piece"},
        {"btn_b", true, kGreen, "selected without _on: the piece"},
        {"btn_none", true, kYellow, "selected, no pieces: radio_on"},
        {"btn_none", false, argb(128, 128, 128), "no pieces: skill_slot"},
        {"hud_menu_btn", true, argb(128, 128, 128), "the menu button selected without pieces: skill_slot"},
    };
    int x = 0;
    for (const Case& c : cases) {
        // With no icon and no label, nothing covers the face at the centre.
        game->drawHudButton(c.piece, "", Rect{x, 0, 48, 48}, "", c.selected, 12, false);
        EXPECT_EQ(px(x + 24, 24), c.face) << c.why;
        x += 50;
    }
    // One press box per button, in drawing order.
    ASSERT_EQ(boxes().size(), 6u);
    EXPECT_EQ(boxes()[0].rect, (Rect{0, 0, 48, 48}));
    EXPECT_EQ(boxes()[0].flags, 0);
}

TEST_F(HudWidgets, ButtonInsideAPressScopeRegistersNoSecondBox) {
    loadKit();
    {
        // The inner block ends the scope before the boxes are read.
        PressScope outer(*game, Rect{0, 0, 100, 100}, 5);
        game->drawHudButton("btn", "", Rect{10, 10, 48, 48}, "", false, 12, false);
    }
    ASSERT_EQ(boxes().size(), 1u);
    // Flags 5 identify the box as the outer scope's; a button on its own registers with flags 0.
    EXPECT_EQ(boxes()[0].flags, 5);
}

TEST_F(HudWidgets, ButtonIconIsNineSixteenthsDimmedOrTinted) {
    ASSERT_NO_FATAL_FAILURE(kitPiece("btn", kBlue));
    ASSERT_NO_FATAL_FAILURE(kitPiece("ico", kWhite));
    loadKit();
    // 48 * 9 / 16 = 27: the square (10, 10, 27, 27) inside the button.
    game->drawHudButton("btn", "ico", Rect{0, 0, 48, 48}, "label", false, 12, false);
    EXPECT_EQ(px(24, 24), kWhite);
    EXPECT_EQ(px(11, 11), kWhite);
    EXPECT_EQ(px(8, 24), kBlue) << "outside the icon square";
    // Works because the label would be written in hud::lightBlue, a colour found in neither the
    // button nor the icon.
    EXPECT_EQ(countPixels(Rect{0, 0, 48, 48}, hud::lightBlue), 0) << "a drawn icon leaves out the label";

    game->drawHudButton("btn", "ico", Rect{50, 0, 48, 48}, "", true, 12, false);
    // The icon is white, so the tint shows unchanged in the pixel.
    EXPECT_EQ(px(74, 24), argb(255, 230, 160)) << "selected without win_panel_glass";

    game->drawHudButton("btn", "ico", Rect{100, 0, 48, 48}, "", false, 12, true);
    const uint32_t dimmed = px(124, 24);
    // White adds 255 * 115 / 255 = 115 of red to a face that has none, while blue stays full under
    // either colour.
    EXPECT_NEAR(static_cast<int>(dimmed >> 16 & 0xFF), 115, 2) << "white at alpha 115 over blue";
    EXPECT_NEAR(static_cast<int>(dimmed & 0xFF), 255, 1);

    // Starts a new kit: the piece list is emptied, and the button and icon are entered again
    // beside the glass piece before loading.
    pieces.clear();
    ASSERT_NO_FATAL_FAILURE(kitPiece("btn", kBlue));
    ASSERT_NO_FATAL_FAILURE(kitPiece("ico", kWhite));
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_panel_glass", kBlack));
    loadKit();
    game->drawHudButton("btn", "ico", Rect{150, 0, 48, 48}, "", true, 12, false);
    EXPECT_EQ(px(174, 24), kWhite) << "the glass kit keeps the icon white";
}

TEST_F(HudWidgets, ButtonLabelColourWhenTheIconIsMissing) {
    loadKit();
    // The last case has both flags set and expects the selected colour: selection wins over
    // dimming.
    struct Case {
        bool selected, dimmed;
        uint32_t colour;
    } cases[] = {{true, false, argb(255, 190, 40)}, {false, true, argb(150, 170, 190)}, {false, false, argb(190, 230, 255)},
                 {true, true, argb(255, 190, 40)}};
    int x = 0;
    for (const Case& c : cases) {
        // Three wide letters at size 20 leave enough solid strokes to count, since the smoothed
        // edges never match the colour exactly.
        game->drawHudButton("btn", "missing_icon", Rect{x, 0, 72, 72}, "MMM", c.selected, 20, c.dimmed);
        EXPECT_GT(countPixels(Rect{x, 0, 72, 72}, c.colour), 10) << c.selected << c.dimmed;
        x += 75;
    }
}

TEST_F(HudWidgets, TileIconCoversTheButtonAndItsLabelSitsBelow) {
    ASSERT_NO_FATAL_FAILURE(kitPiece("tile_bag", kGreen));
    ASSERT_NO_FATAL_FAILURE(kitPiece("hud_menu_sel", kRed, "", 16, 16));
    loadKit();
    const KitPiece* tile = game->ui.kit.find("tile_bag");
    ASSERT_NE(tile, nullptr);
    // The precondition of this test: an icon is treated as a tile because its file name starts
    // with tile_, so the fixture has to have written it that way.
    ASSERT_NE(tile->file.find("/tile_"), std::string::npos);
    game->drawHudButton("btn", "tile_bag", Rect{10, 10, 60, 60}, "Bag", false, 12, false);
    // An ordinary icon takes 9/16 of the button, here 33 of 60 pixels, and would begin about 13
    // pixels in, leaving this corner to the face.
    EXPECT_EQ(px(11, 11), kGreen) << "the tile fills the button";
    // The area starts at y = 70, the button's bottom edge (10 + 60), and is wider than the button
    // because the label may be too.
    EXPECT_GT(countNotBlack(Rect{0, 70, 80, 30}), 10) << "the label under the button";

    game->drawHudButton("btn", "tile_bag", Rect{100, 10, 60, 60}, "···", false, 12, false);
    EXPECT_EQ(countNotBlack(Rect{90, 70, 80, 30}), 0) << "no label for the more-dots";

    game->drawHudButton("btn", "tile_bag", Rect{200, 10, 60, 60}, "···", true, 12, false);
    EXPECT_EQ(px(230, 40), kRed) << "selected: hud_menu_sel over the tile";
}

TEST_F(HudWidgets, SelectedTileFallsBackToTheMobileSquare) {
    ASSERT_NO_FATAL_FAILURE(kitPiece("tile_bag", kGreen));
    loadKit();
    ASSERT_NO_FATAL_FAILURE(mobile("slot_square", kYellow));
    // The kit has no hud_menu_sel, so the mark of selection comes from the mobile pictures and is
    // again drawn over the tile.
    game->drawHudButton("btn", "tile_bag", Rect{10, 10, 60, 60}, "···", true, 12, false);
    EXPECT_EQ(px(40, 40), kYellow);
}

TEST_F(HudWidgets, PieceFromHudFolder) {
    // The kit description is written by hand because one of the files has to lie in the hud/
    // subfolder. Both pictures must exist before the kit is loaded.
    kitFile("ui_new/kitA2026/kit.json", R"("hud_a": {"file": "hud/a.png"}, "win_b": {"file": "b.png"})");
    ASSERT_NO_FATAL_FAILURE(solid("ui_new/kitA2026/hud/a.png", 8, 8, kRed));
    ASSERT_NO_FATAL_FAILURE(solid("ui_new/kitA2026/b.png", 8, 8, kRed));
    game->ui.kit.load(game->assets, sdl.renderer);
    EXPECT_TRUE(hud::pieceFromHudFolder(game->ui.kit, "hud_a"));
    EXPECT_FALSE(hud::pieceFromHudFolder(game->ui.kit, "win_b"));
    // A name that the kit does not know answers false, so callers need not look the piece up
    // first.
    EXPECT_FALSE(hud::pieceFromHudFolder(game->ui.kit, "nothing"));
}

}  // namespace
}  // namespace kovrane::test
