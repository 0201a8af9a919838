// The effect player: starting records (delays, flights, drops, entities out of view, hit stop),
// ageing and removal, the frames each record and buff loop shows, and the two draw layers.

#include "combat/EffectPlayer.h"
#include "combat/PsiFx.h"
#include "core/Game.h"
#include "tests/assets/picture_fixture.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>

namespace kovrane {

// Found by argument lookup, so in the frame's own namespace.
bool operator==(const EffectFrame& a, const EffectFrame& b) {
    return a.effect == b.effect && a.frame == b.frame && a.x == b.x && a.y == b.y && a.lift == b.lift &&
           a.below == b.below && a.plain == b.plain;
}
void PrintTo(const EffectFrame& f, std::ostream* os) {
    *os << "{" << f.effect << " f" << f.frame << " at " << f.x << "," << f.y << " lift " << f.lift << " below "
        << int(f.below) << " plain " << int(f.plain) << "}";
}

namespace {

using nlohmann::json;

// fps 10 everywhere so that frame k shows from 0.1 k s.
constexpr const char* definitions = R"({
    "1":  {"acts": {"dst_up": [11, 12, 13], "dst_down": [21, 22]}, "fps": {"dst_up": 10, "dst_down": 10}},
    "7":  {"dirs": 8, "acts": {"fly": [70, 71, 72, 73, 74, 75, 76, 77], "dst_up": [1, 2]},
           "fps": {"fly": 10, "dst_up": 10}},
    "8":  {"acts": {"drop": [80, 81, 82, 83], "dst_up": [5]}, "fps": {"drop": 10, "dst_up": 10}},
    "9":  {"acts": {"src_up": [90, 91], "src_down": [95], "dst_up": [99]}, "plain": ["src_up"],
           "fps": {"src_up": 10, "src_down": 10, "dst_up": 10}},
    "10": {"acts": {"pos_up": [40], "pos_down": [41], "dst_up": [42], "dst_down": [43]},
           "fps": {"pos_up": 10, "pos_down": 10, "dst_up": 10, "dst_down": 10}},
    "20": {"acts": {"loop_start": [1, 2, 3, 4, 5], "loop": [6, 7, 8], "loop_down": [9, -1]},
           "fps": {"loop_start": 10, "loop": 10, "loop_down": 10}}
})";

struct EffectPlayerTest : ::testing::Test {
    std::unique_ptr<Game> g = std::make_unique<Game>();
    void SetUp() override {
        g->combat.psiFxTable.defs = readPsiFxDefinitions(json::parse(definitions));
        g->combat.psiFxTable.loaded = true;
        g->now = 100;
    }
    Entity& put(int32_t id, float x, float y, uint8_t direction = 0) {
        Entity& e = g->entities[id];
        e.id = static_cast<uint32_t>(id);
        e.drawnX = x;
        e.drawnY = y;
        e.direction = e.drawnDirection = direction;
        return e;
    }
    std::vector<EffectFrame> frames() { return g->collectEffectFrames(g->now); }
    void tick(float dt) {
        g->now += dt;
        g->ageEffects(dt);
    }
};

TEST_F(EffectPlayerTest, DelayWaitsThenTheLandingPhasesPlay) {
    put(1, 0, 0);
    put(2, 3, 0);
    EXPECT_FLOAT_EQ(g->startEffect(1, 1, 2, 300), 0.3f);
    ASSERT_EQ(g->combat.projectiles.size(), 1u);
    const PlayingEffect& r = g->combat.projectiles[0];
    EXPECT_FLOAT_EQ(r.age, -0.3f);
    EXPECT_EQ(r.viaStartEffect, 1);
    EXPECT_EQ(r.followSource, 0);
    EXPECT_EQ(r.targetId, 2);
    EXPECT_TRUE(frames().empty()) << "nothing shows while the delay runs";
    tick(0.25f);
    EXPECT_TRUE(frames().empty());
    tick(0.1f);  // 0.05 s landed
    EXPECT_EQ(frames(), (std::vector<EffectFrame>{{1, 11, 3, 0, 0, 0, 0}, {1, 21, 3, 0, 0, 1, 0}}));
    tick(0.2f);  // 0.25 s: dst_down (2 frames) has ended, dst_up shows its third frame
    EXPECT_EQ(frames(), (std::vector<EffectFrame>{{1, 13, 3, 0, 0, 0, 0}}));
    tick(0.04f);
    EXPECT_EQ(g->combat.projectiles.size(), 1u) << "0.29 s: not yet past the 0.3 s of dst_up";
    tick(0.02f);
    EXPECT_TRUE(g->combat.projectiles.empty()) << "removed once every phase has run";
}

TEST_F(EffectPlayerTest, FlightTimeAndFlightFollowsTheMovingTarget) {
    put(1, 0, 0);
    Entity& target = put(2, 5, 0);
    const float expected = (5 * 64 - 15) / (1600 * 1.5f);
    EXPECT_NEAR(g->startEffect(7, 1, 2, 0), expected, 1e-5f);
    const PlayingEffect& r = g->combat.projectiles[0];
    EXPECT_EQ(r.variant, 6);
    EXPECT_NEAR(r.travel, expected, 1e-5f);
    EXPECT_EQ(frames(), (std::vector<EffectFrame>{{7, 76, 0, 0, 0, 0, 0}})) << "slice 6 of the flight at the source";
    tick(expected / 2);
    target.drawnX = 7;  // moved on: the flight heads for where it is drawn now
    const auto mid = frames();
    ASSERT_EQ(mid.size(), 1u);
    EXPECT_NEAR(mid[0].x, 3.5f, 1e-4f);
    tick(expected);
    const auto landed = frames();
    ASSERT_EQ(landed.size(), 1u);
    EXPECT_EQ(landed[0].frame, 1) << "dst_up has fewer frames than directions: one slice";
    EXPECT_FLOAT_EQ(landed[0].x, 7);

    // Eight-way horizontal 1.5, odd variants 1.2, others 1.0; speeds by definition; short hops give 0.
    struct Case {
        int32_t def;
        Vec2 to;
        int32_t variant;
        float seconds;
    } cases[] = {{7, {5, 0}, 6, 305 / 2400.0f}, {7, {0, 5}, 0, 305 / 1600.0f}, {7, {3, 2}, 1, 305 / 1920.0f},
                 {35, {1, 0}, 0, 49 / 40.0f},   {128, {1, 0}, 0, 49 / 35.0f},  {5, {0.2f, 0}, 2, 0},
                 {999, {2, 0}, 4, 113 / 650.0f}, {7, {2, 0}, -2, 113 / 2400.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(effectFlightTime(c.def, {0, 0}, c.to, c.variant), c.seconds, 1e-5f) << c.def << " " << c.variant;
}

TEST_F(EffectPlayerTest, ShortFlightLandsAtOnce) {
    put(1, 0, 0);
    put(2, 0.2f, 0);
    EXPECT_FLOAT_EQ(g->startEffect(7, 1, 2, 0), 0);
    EXPECT_FLOAT_EQ(g->combat.projectiles[0].travel, 0);
    EXPECT_EQ(frames(), (std::vector<EffectFrame>{{7, 1, 0.2f, 0, 0, 0, 0}}));
}

TEST_F(EffectPlayerTest, DropFallsWhereTheTargetWas) {
    put(1, 0, 0);
    Entity& target = put(2, 2, 1);
    EXPECT_FLOAT_EQ(g->startEffect(8, 1, 2, 0), 0.4f);
    EXPECT_EQ(g->combat.projectiles[0].drop, 1);
    tick(0.2f);
    target.drawnX = 9;
    EXPECT_EQ(frames(), (std::vector<EffectFrame>{{8, 82, 2, 1, 110, 0, 0}})) << "half way: 110 pixels up";
    tick(0.21f);
    EXPECT_EQ(frames(), (std::vector<EffectFrame>{{8, 5, 9, 1, 0, 0, 0}})) << "the landing follows the target";
}

TEST_F(EffectPlayerTest, EntitiesOutOfView) {
    // The caster is gone: everything plays at the target, and a drop still counts its fall.
    put(2, 4, 4);
    EXPECT_FLOAT_EQ(g->startEffect(7, 1, 2, 100), 0.1f);
    ASSERT_FALSE(g->combat.projectiles.empty());
    PlayingEffect r = g->combat.projectiles.back();
    EXPECT_EQ(r.sourceId, 2);
    EXPECT_EQ(r.targetId, 2);
    EXPECT_FLOAT_EQ(r.sourceX, 4);
    EXPECT_FLOAT_EQ(r.travel, 0);

    // The target is gone: only the source phases, and -1.
    g->combat.projectiles.clear();
    put(1, 1, 1);
    g->entities.erase(2);
    EXPECT_FLOAT_EQ(g->startEffect(9, 1, 2, 0), -1);
    ASSERT_EQ(g->combat.projectiles.size(), 1u);
    r = g->combat.projectiles[0];
    EXPECT_EQ(r.sourceOnly, 1);
    EXPECT_EQ(r.targetId, 0);
    EXPECT_EQ(frames(), (std::vector<EffectFrame>{{9, 90, 1, 1, 0, 0, 1}, {9, 95, 1, 1, 0, 1, 0}}));
    tick(0.21f);
    EXPECT_TRUE(g->combat.projectiles.empty()) << "done when the source phases are";

    // Without source phases nothing starts; nor without a definition or any entity in view.
    EXPECT_FLOAT_EQ(g->startEffect(1, 1, 2, 0), -1);
    EXPECT_FLOAT_EQ(g->startEffect(55, 1, 1, 0), -1);
    EXPECT_FLOAT_EQ(g->startEffect(1, 5, 6, 0), -1);
    EXPECT_TRUE(g->combat.projectiles.empty());
    // An effect on oneself is not source-only.
    EXPECT_FLOAT_EQ(g->startEffect(1, 1, 1, 0), 0);
}

TEST_F(EffectPlayerTest, HitStopPostponesAndTheWaitFollowsTheCaster) {
    Entity& caster = put(1, 0, 0);
    put(2, 0, 3);
    g->combat.hitStopSeconds = 0.2f;
    EXPECT_FLOAT_EQ(g->startEffect(1, 1, 2, 0), 0.2f);
    g->combat.hitStopSeconds = 0;
    EXPECT_EQ(g->combat.projectiles[0].followSource, 1);
    caster.drawnX = 1;
    tick(0.1f);
    EXPECT_FLOAT_EQ(g->combat.projectiles[0].sourceX, 1);
    caster.drawnX = 2;
    tick(0.15f);  // age 0.05: no longer waiting, the stored point stays
    EXPECT_FLOAT_EQ(g->combat.projectiles[0].sourceX, 1);
}

TEST_F(EffectPlayerTest, PosAtSourceAndStartBetweenPoints) {
    put(1, 0, 0);
    g->startEffectBetween(10, 1, 3, {1, 1}, {1, 1}, 0, 0, true);
    ASSERT_EQ(g->combat.projectiles.size(), 1u);
    EXPECT_EQ(g->combat.projectiles[0].viaStartEffect, 0);
    EXPECT_EQ(g->combat.projectiles[0].variant, 0) << "one direction: the fallback modulo 1";
    g->combat.projectiles[0].targetX = 5;
    // pos phases at the source entity's drawn point, dst phases at the stored target.
    EXPECT_EQ(frames(), (std::vector<EffectFrame>{{10, 40, 0, 0, 0, 0, 0},
                                                  {10, 41, 0, 0, 0, 1, 0},
                                                  {10, 42, 5, 1, 0, 0, 0},
                                                  {10, 43, 5, 1, 0, 1, 0}}));
    g->startEffectBetween(404, 1, 3, {0, 0}, {1, 1}, 0, 0, false);
    EXPECT_EQ(g->combat.projectiles.size(), 1u) << "no definition: nothing";
}

TEST_F(EffectPlayerTest, BuffLoopsShowWhileTheBuffIsThere) {
    put(3, 2, 2);
    g->combat.buffs[3][20] = BuffTimes{g->now - 0.25f, g->now - 5};  // the end plays no part
    g->combat.buffs[4][20] = BuffTimes{g->now, g->now + 5};          // not in view
    g->combat.buffs[3][77] = BuffTimes{g->now, g->now + 5};          // no definition
    EXPECT_EQ(frames(), (std::vector<EffectFrame>{{20, 3, 2, 2, 0, 0, 0}, {20, 9, 2, 2, 0, 1, 0}}));
    g->now += 0.5f;  // 0.75 s: the loop at 0.25 s; the lower loop at 0.75 s shows its gap
    EXPECT_EQ(frames(), (std::vector<EffectFrame>{{20, 8, 2, 2, 0, 0, 0}}));
    g->combat.buffs.clear();
    EXPECT_TRUE(frames().empty());
}

TEST_F(EffectPlayerTest, RemovalKeepsOrderAndDropsLostDefinitions) {
    put(1, 0, 0);
    g->startEffect(1, 1, 1, 0);
    g->startEffect(9, 1, 1, 0);
    g->startEffect(7, 1, 1, 500);
    tick(0.21f);  // 9's phases (0.2 s) are over, 1's (0.3 s) are not
    ASSERT_EQ(g->combat.projectiles.size(), 2u);
    EXPECT_EQ(g->combat.projectiles[0].definition, 1);
    EXPECT_EQ(g->combat.projectiles[1].definition, 7);
    g->combat.psiFxTable.defs.erase(7);
    tick(0.01f);
    ASSERT_EQ(g->combat.projectiles.size(), 1u);
    EXPECT_EQ(g->combat.projectiles[0].definition, 1);

    PlayingEffect nan;
    nan.age = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(effectFinished(nan, g->psiFx(1))) << "a broken age never keeps a record";
    EXPECT_TRUE(effectFinished(PlayingEffect{}, nullptr));
}

// The two layers with real pictures: below frames as draw items of layer -1, above ones drawn lifted.
struct EffectLayersTest : EffectPlayerTest {
    test::HeadlessSdl sdl;
    test::PictureContent content;
    void SetUp() override {
        EffectPlayerTest::SetUp();
        g->renderer = sdl.renderer;
        g->assets.renderer = sdl.renderer;
        g->assets.syncLoadBudget = UINT64_MAX / 2;
    }
};

TEST_F(EffectLayersTest, BelowItemsAndTopFrames) {
    for (int f : {11, 21})
        ASSERT_NO_FATAL_FAILURE(content.png("effects/Effect/eff001/f0" + std::to_string(f) + ".png", 10, 10,
                                            [](int, int) { return 0xFF00FF00u; }));
    content.dir.write("effects/Effect/eff001/pivot.json", R"({"pivotX": 0.5, "pivotY": 0})");
    float px, py;
    // Decode both now, as the prefetch would have done by the time they show.
    ASSERT_NE(g->effectFrame(1, 11, px, py, false), nullptr);
    ASSERT_NE(g->effectFrame(1, 21, px, py, false), nullptr);
    put(1, 0, 0);
    g->startEffect(1, 1, 1, 0);

    std::vector<DrawItem> items(1);
    g->pushPsionicEffectItems(items);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].layer, -1);
    EXPECT_EQ(items[1].w, 10);
    EXPECT_EQ(items[1].src[2], 10);
    EXPECT_FLOAT_EQ(items[1].pivotX, 5);
    EXPECT_FLOAT_EQ(items[1].pivotY, 10);
    EXPECT_EQ(items[1].alpha, 255);

    SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl.renderer);
    g->drawEffectsOnTop();
    const ScreenPoint s = g->worldToScreen(0, 0);
    const int x = static_cast<int>(s.x), y = static_cast<int>(s.y);
    EXPECT_EQ(sdl.pixel(x, y - 5) & 0xFFFFFF, 0x00FF00u) << "the above frame stands on its point";
    EXPECT_EQ(sdl.pixel(x, y + 5) & 0xFFFFFF, 0u) << "and the below frame is not drawn on top";
}

}  // namespace
}  // namespace kovrane
