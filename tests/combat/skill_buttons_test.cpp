// The skill buttons: the pie sweep and ring shapes, the cooldown, PP and E-BODY overlays and the
// suggestion of an empty slot, recorded as the geometry goes to the renderer and as pixels.

#include "assets/Draw.h"
#include "combat/SkillButtons.h"
#include "tests/ui/kit_fixture.h"

#include <cmath>
#include <numbers>

namespace kovrane::test {
namespace {


// Records what is drawn while it is alive, through one global hook and its context. Two recorders
// must not overlap: the second would take over the hook, and whichever ends first would switch it
// off for both. Loops therefore declare theirs inside the body, which also starts each case with
// an empty list.
struct Shapes {
    struct Call {
        SDL_Texture* texture;
        std::vector<SDL_Vertex> vertices;
    };
    std::vector<Call> calls;
    Shapes() {
        // The context is set before the hook and cleared after it, so the hook never runs with a
        // null self.
        geometryWatchContext = this;
        geometryWatch = [](void* self, SDL_Texture* t, const SDL_Vertex* v, int n) {
            static_cast<Shapes*>(self)->calls.push_back({t, std::vector<SDL_Vertex>(v, v + n)});
        };
    }
    ~Shapes() {
        geometryWatch = nullptr;
        geometryWatchContext = nullptr;
    }
};

bool colourIs(const SDL_Vertex& v, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return v.color.r == r && v.color.g == g && v.color.b == b && v.color.a == a;
}

// A styled text was asked of the text cache (drawn, or tried without a font).
bool textAsked(const Assets& assets, const std::string& text) {
    // The bar is part of the match, so that "60" is not found in a key ending in "|160".
    const std::string tail = "|" + text;
    for (const auto& [key, entry] : assets.textTextures)
        if (key.size() >= tail.size() && key.compare(key.size() - tail.size(), tail.size(), tail) == 0) return true;
    return false;
}

TEST(PieSweep, HalfASweepRunsFromSixOClockClockwiseToTwelve) {
    std::vector<SDL_Vertex> v;
    std::vector<int> idx;
    pieSweepGeometry(Rect{0, 0, 100, 80}, 0.5f, SDL_Color{1, 2, 3, 4}, v, idx);
    ASSERT_EQ(v.size(), 34u);  // centre + 33 rim points of 32 segments
    EXPECT_EQ(idx.size(), 96u);
    EXPECT_NEAR(v[0].position.x, 50, 1e-4);
    EXPECT_NEAR(v[0].position.y, 40, 1e-4);
    EXPECT_NEAR(v[1].position.x, 50, 1e-3);  // 6 o'clock, radius min(w, h) / 2
    EXPECT_NEAR(v[1].position.y, 80, 1e-3);
    // The centre has index 0, so index 17 is rim point 16 of 32, a quarter turn on: x = 50 - 40 =
    // 10.
    EXPECT_NEAR(v[17].position.x, 10, 1e-3);  // 9 o'clock half way
    EXPECT_NEAR(v[17].position.y, 40, 1e-3);
    EXPECT_NEAR(v.back().position.x, 50, 1e-3);  // ends at 12 o'clock
    EXPECT_NEAR(v.back().position.y, 0, 1e-3);
    // No point may lie right of the centre line, which a sweep running the other way would break.
    // The 0.001 allows for rounding.
    for (const SDL_Vertex& p : v) {
        EXPECT_LE(p.position.x, 50.001f);
        EXPECT_TRUE(colourIs(p, 1, 2, 3, 4));
    }
}

TEST(PieSweep, SegmentCounts) {
    // The count is 64 times the fraction, cut to a whole number, but at least 3 for a positive
    // fraction: 0.06 gives 3.84 and so 3, while 0.01 gives 0.64 and is raised to 3. Zero and
    // negative fractions give no geometry.
    struct Case {
        float fraction;
        size_t segments;
    } cases[] = {{1.0f, 64}, {0.75f, 48}, {0.0625f, 4}, {0.06f, 3}, {0.01f, 3}, {0.0f, 0}, {-1.0f, 0}};
    for (const Case& c : cases) {
        std::vector<SDL_Vertex> v;
        std::vector<int> idx;
        pieSweepGeometry(Rect{0, 0, 40, 40}, c.fraction, SDL_Color{}, v, idx);
        EXPECT_EQ(idx.size(), 3 * c.segments) << c.fraction;
        // A fan of n segments has n + 1 rim points and the centre; an empty one has not even the
        // centre.
        EXPECT_EQ(v.size(), c.segments ? c.segments + 2 : 0) << c.fraction;
    }
}

TEST(Ring, SixtyFourSegmentsBetweenTheTwoRadii) {
    std::vector<SDL_Vertex> v;
    std::vector<int> idx;
    ringGeometry(Rect{10, 10, 60, 40}, 1, 3, SDL_Color{}, v, idx);
    // 64 segments need 65 pairs of outer and inner points, and each segment takes two triangles,
    // or 6 indices.
    ASSERT_EQ(v.size(), 130u);
    EXPECT_EQ(idx.size(), 64u * 6);
    for (size_t i = 0; i < v.size(); ++i) {
        const float r = std::hypot(v[i].position.x - 40, v[i].position.y - 30);
        // Even points are outer, odd ones inner. The shorter side counts: 40 / 2 + 1 = 21 outside,
        // and 3 less, 18, inside.
        EXPECT_NEAR(r, i % 2 == 0 ? 21.0f : 18.0f, 1e-3) << i;
    }
}

using SkillPixels = KitFixture;

TEST_F(SkillPixels, HalfSweepCoversTheLeftHalfOfTheDisc) {
    drawPieSweep(sdl.renderer, Rect{0, 0, 100, 100}, 0.5f, SDL_Color{255, 0, 0, 255});
    EXPECT_EQ(px(25, 50), kRed);
    // x = 45 here and 55 below lie close to either side of the straight edge, near both ends of
    // the sweep.
    EXPECT_EQ(px(45, 20), kRed);
    EXPECT_EQ(px(45, 80), kRed);
    EXPECT_EQ(px(75, 50), kBlack);
    EXPECT_EQ(px(55, 20), kBlack);
    EXPECT_EQ(px(3, 3), kBlack);  // outside the disc
}

// A game with one known psionic and the cooldown driven through the game clock.
struct SkillOverlay : KitFixture {
    // The reference points into the vector, so another know() may leave it dangling.
    Psionic& know(int32_t id, int32_t kind = 0, int32_t pp = 0, int32_t cooldownMs = 3000) {
        Psionic p;
        p.id = id;
        p.kind = kind;
        p.ppCost = pp;
        p.cooldownMs = cooldownMs;
        game->combat.psionics.push_back(p);
        return game->combat.psionics.back();
    }
    void SetUp() override {
        KitFixture::SetUp();
        // These values keep every overlay off until a test changes one: the last cast is 1100 s
        // ago, 50 PP covers the default cost of 0, and there is combat experience.
        game->now = 100;
        game->combat.cooldownMode = 1;
        game->combat.lastCastAt = -1000;
        game->items.pp = 50;
        game->combat.combatXp = 10;
    }
    void mobileSkillRing(uint32_t colour = kRed) { solid("ui_new/mobile/skill_ring.png", 48, 48, colour); }
    const Rect icon{10, 10, 60, 60}, button{0, 0, 80, 80};
};

TEST_F(SkillOverlay, CooldownSweepFollowsTheTimeLeft) {
    know(5);
    game->combat.lastCastAt = 98.5f;  // 1.5 s of 3 s left
    Shapes rec;
    game->drawCooldownOverlay(5, icon, button);
    ASSERT_EQ(rec.calls.size(), 1u);
    const std::vector<SDL_Vertex>& v = rec.calls[0].vertices;
    // 1.5 / 3 = 0.5 of 64 segments is 32, plus 2 vertices.
    ASSERT_EQ(v.size(), 34u);
    EXPECT_TRUE(colourIs(v[0], 0, 0, 0, 165));
    EXPECT_NEAR(v[1].position.y, 70, 1e-3);      // from 6 o'clock of the icon
    EXPECT_NEAR(v.back().position.y, 10, 1e-3);  // to 12 o'clock
    EXPECT_TRUE(textAsked(game->assets, "1.5"));

    rec.calls.clear();
    game->combat.lastCastAt = 96.9f;  // run out
    game->drawCooldownOverlay(5, icon, button);
    EXPECT_TRUE(rec.calls.empty());
}

TEST_F(SkillOverlay, ShortCooldownsCountAsAtLeastAFifthOfASecond) {
    know(6, 0, 0, 10);
    // The time left is divided by the length, the length being raised to at least 0.05 s and the
    // result held to 1. In the first case 0.04 / 0.05 = 0.8, and 0.8 x 64 = 51.2 gives 51
    // segments, or 53 vertices. 2.0 s left of 1.0 s fills the disc with 66.
    struct Case {
        float readyIn, length;
        size_t vertices;
    } cases[] = {{0.04f, 0.01f, 53}, {2.0f, 0.01f, 66}, {2.0f, 1.0f, 66}, {0.5f, 1.0f, 34}};
    for (const Case& c : cases) {
        // The last cast is long past, so the sweep can come only from this psionic's own entry of
        // length and ready time.
        game->combat.psiCooldowns[6] = CooldownEntry{c.length, game->now + c.readyIn};
        Shapes rec;
        game->drawCooldownOverlay(6, icon, button);
        ASSERT_EQ(rec.calls.size(), 1u) << c.readyIn;
        EXPECT_EQ(rec.calls[0].vertices.size(), c.vertices) << c.readyIn << " of " << c.length;
    }
}

TEST_F(SkillOverlay, EBodySkillPulsesAndWithoutCombatExperienceDarkens) {
    know(30, 20);
    game->combat.eBodyReadyAt = 0;  // no cooldown running
    game->combat.combatXp = 0;
    Shapes rec;
    game->drawCooldownOverlay(30, icon, button);
    // The ring comes first and the darkening disc after it, so the indices below depend on the
    // drawing order.
    ASSERT_EQ(rec.calls.size(), 2u);
    EXPECT_EQ(rec.calls[0].vertices.size(), 130u);
    const SDL_Color ring = rec.calls[0].vertices[0].color;
    EXPECT_TRUE(ring.r == 255 && ring.g == 170 && ring.b == 40);
    // The alpha swings between 110 and 230, so it fits a byte. At time 100, sin(400) is about
    // -0.851, which gives 118.9 and is cut to 118.
    EXPECT_EQ(ring.a, static_cast<uint8_t>(static_cast<int>(170 + 60 * std::sin(4 * 100.0f))));
    EXPECT_EQ(rec.calls[1].vertices.size(), 66u);
    EXPECT_TRUE(colourIs(rec.calls[1].vertices[0], 10, 10, 30, 150));
    EXPECT_TRUE(textAsked(game->assets, "XP 0"));

    rec.calls.clear();
    game->combat.combatXp = 1;
    game->drawCooldownOverlay(30, icon, button);
    ASSERT_EQ(rec.calls.size(), 1u) << "the ring alone";
    EXPECT_EQ(rec.calls[0].vertices.size(), 130u);
}

TEST_F(SkillOverlay, ShortOfPpShowsTheCostBesideARunningCooldown) {
    // The cost of 60 is above the 50 PP of the set-up. The cast at 99 leaves 2 of 3 s, so both
    // overlays are due, the darkening under the sweep.
    know(8, 0, 60);
    game->combat.lastCastAt = 99.0f;
    Shapes rec;
    game->drawCooldownOverlay(8, icon, button);
    ASSERT_EQ(rec.calls.size(), 2u);
    EXPECT_TRUE(colourIs(rec.calls[0].vertices[0], 10, 10, 30, 150));
    EXPECT_EQ(rec.calls[0].vertices.size(), 66u);
    EXPECT_TRUE(colourIs(rec.calls[1].vertices[0], 0, 0, 0, 165));
    EXPECT_TRUE(textAsked(game->assets, "60"));
    EXPECT_TRUE(textAsked(game->assets, "2.0"));
}

TEST_F(SkillOverlay, UnknownPsionicGetsNoOverlay) {
    Shapes rec;
    game->items.pp = 0;
    // No psionic was added, so there is no cost or cooldown to take from id 77, and even 0 PP must
    // draw nothing.
    game->drawCooldownOverlay(77, icon, button);
    EXPECT_TRUE(rec.calls.empty());
}

TEST_F(SkillOverlay, EmptySlotSuggestsTheServersPsionicDarkened) {
    ASSERT_NO_FATAL_FAILURE(mobileSkillRing());
    ASSERT_NO_FATAL_FAILURE(solid("psi_round/psi9.png", 32, 32, kGreen));
    // Psionic 9 is suggested from level 30 on. It is not known, so below that level the slot shows
    // the level needed, and from it on the word for learning.
    game->combat.defaultSlotOrder = {SlotOrderEntry{9, 30}};
    struct Case {
        int32_t level;
        const char* text;
    } cases[] = {{25, "Lv 30"}, {30, "배우기"}};
    for (const Case& c : cases) {
        game->items.level = c.level;
        // Texts stay in the cache, so without this a text from the case before could satisfy the
        // check.
        game->assets.textTextures.clear();
        Shapes rec;
        game->drawSkillRing(0, Rect{0, 0, 90, 90});
        ASSERT_EQ(rec.calls.size(), 1u) << "the icon, no overlay";
        EXPECT_TRUE(colourIs(rec.calls[0].vertices[0], 70, 70, 70, 255));
        EXPECT_TRUE(textAsked(game->assets, c.text)) << c.level;
    }
    // The level is still 30 from the last case, so only the language changes the text.
    game->language = 1;
    game->drawSkillRing(0, Rect{0, 0, 90, 90});
    EXPECT_TRUE(textAsked(game->assets, "学习"));
}

TEST_F(SkillOverlay, FilledSlotDrawsItsIconAndOverlayInTheMobileRing) {
    ASSERT_NO_FATAL_FAILURE(mobileSkillRing());
    ASSERT_NO_FATAL_FAILURE(solid("psi_round/psi5.png", 32, 32, kGreen));
    know(5);
    game->combat.psiSlots[2] = 5;
    game->combat.lastCastAt = 98.5f;
    Shapes rec;
    game->drawSkillRing(2, Rect{0, 0, 90, 90});
    ASSERT_EQ(rec.calls.size(), 2u);
    EXPECT_TRUE(colourIs(rec.calls[0].vertices[0], 255, 255, 255, 255)) << "not darkened";
    // The icon: a centred square of 2 x 90 / 3 = 60.
    EXPECT_NEAR(rec.calls[1].vertices[0].position.x, 45, 1e-3);
    // The sweep starts at 6 o'clock of the icon: 45 + 30 = 75.
    EXPECT_NEAR(rec.calls[1].vertices[1].position.y, 75, 1e-3);
    EXPECT_EQ(px(2, 45), kRed) << "the mobile ring under it";
    rec.calls.clear();
    game->drawSkillRing(3, Rect{0, 0, 90, 90});
    EXPECT_TRUE(rec.calls.empty()) << "an empty slot with no suggestion";
}

TEST_F(SkillOverlay, KitRingLiesOverTheIconAtItsInnerRect) {
    ASSERT_NO_FATAL_FAILURE(kitPiece("hud_skill_ring", kRed, {}, 50, 50));
    // A red frame 6 pixels wide with a clear middle, so that pixels can tell the ring from the
    // icon below it.
    ASSERT_NO_FATAL_FAILURE(png("ui_new/kitA2026/hud_skill_ring.png", 50, 50,
                                [](int x, int y) { return x < 6 || y < 6 || x >= 44 || y >= 44 ? 0xFFFF0000u : 0u; }));
    loadKit();
    ASSERT_NO_FATAL_FAILURE(mobileSkillRing(kGreen));  // not used with the kit's ring
    ASSERT_NO_FATAL_FAILURE(solid("psi_round/psi5.png", 32, 32, argb(0, 0, 255)));
    know(5);
    game->combat.psiSlots[0] = 5;
    Shapes rec;
    game->drawSkillRing(0, Rect{0, 0, 100, 100});
    ASSERT_EQ(rec.calls.size(), 1u);
    // The extremes give the icon's width whatever the order of its vertices.
    float minX = 1e9f, maxX = -1e9f;
    for (const SDL_Vertex& v : rec.calls[0].vertices) minX = std::min(minX, v.position.x), maxX = std::max(maxX, v.position.x);
    EXPECT_NEAR(minX, 12, 1e-3);  // 0.76 of 100 centred
    EXPECT_NEAR(maxX, 88, 1e-3);
    // The frame's 6 of 50 pixels become 12 of 100, so x = 8 is on the ring; green here would mean
    // the mobile ring was used.
    EXPECT_EQ(px(8, 50), kRed);
    EXPECT_EQ(px(50, 50), argb(0, 0, 255));
}

}  // namespace
}  // namespace kovrane::test
