// The combat tick on a hand-driven clock with a seeded generator: due hit texts, the buff sweep,
// the quakes, following casters, and the expiry of timed poses, suits and cast poses.

#include "combat/CombatTick.h"
#include "combat/HitFeel.h"
#include "core/Game.h"
#include "ui/frame_support.h"

#include <gtest/gtest.h>

namespace kovrane::test {
namespace {

// Checks what one call of updateCombat does to the state in g->combat. Each fixture test fills
// that state, sets g->now itself, calls the tick and reads the same containers back. Time
// therefore moves only when a test moves it, and the 0.016 passed to the tick does not advance the
// clock. The two rule tests need no Game and call quakeStrength and combatRandom directly.
constexpr int32_t kOwn = 1, kMonster = 500, kOther = 600;

struct CombatTick : ::testing::Test {
    std::unique_ptr<Game> g = worldGame();

    CombatTick() {
        // Reset here and again in the destructor, because this state is reached without the Game
        // and would otherwise pass from one test to the next.
        HitFeel::resetUnit();
        g->ownId = kOwn;
        // All starts, ends and due times below are absolute seconds measured against this 20.
        g->now = 20;
        g->options.shake = true;
        g->options.saver = false;
        for (int32_t id : {kOwn, kMonster, kOther}) {
            Entity& e = g->entities[id];
            e.id = static_cast<uint32_t>(id);
            e.kind = id == kMonster ? KindMonster : KindPlayer;
            e.hp = 100;
        }
    }
    ~CombatTick() override { HitFeel::resetUnit(); }
    ScheduledHit hit(int32_t target, float due, const std::string& text, bool special = false) {
        ScheduledHit h;
        h.target = static_cast<uint32_t>(target);
        h.due = due;
        h.text = text;
        h.size = 24;
        h.attacker = kOwn;
        h.special = special ? 1 : 0;
        // The landing place, which shows up in a text only when the target has no entity.
        h.x = 7;
        h.y = 8;
        return h;
    }
};

// Mode 1 changes strength at 500 ms itself, while mode 2 is still silent at 1200 ms and starts at
// 1201. A mode without a rule, here 3, ends at once.
TEST(CombatTickRules, QuakeStrengthsOverTime) {
    struct Case {
        int32_t mode, ms, strength;
        bool ended;
    } cases[] = {
        {1, 0, 10, false},    {1, 499, 10, false},  {1, 500, 20, false},  {1, 1499, 20, false},
        {1, 1500, 10, false}, {1, 2099, 10, false}, {1, 2100, 0, true},   {2, 0, 0, false},
        {2, 1200, 0, false},  {2, 1201, 10, false}, {2, 1499, 10, false}, {2, 1500, 0, true},
        {3, 10, 0, true},
    };
    for (const Case& c : cases) {
        // Set anew for each row, so that the true from {1, 2100} cannot leak into {2, 0}.
        bool ended = false;
        EXPECT_EQ(quakeStrength(c.mode, c.ms, ended), c.strength) << c.mode << " " << c.ms;
        EXPECT_EQ(ended, c.ended) << c.mode << " " << c.ms;
    }
}

TEST(CombatTickRules, TheGeneratorRepeatsFromItsSeed) {
    uint32_t a = 12345, b = 12345;
    std::vector<int32_t> first, second;
    for (int i = 0; i < 20; ++i) {
        first.push_back(combatRandom(a));
        second.push_back(combatRandom(b));
    }
    EXPECT_EQ(first, second);
    for (int32_t v : first) {
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 32767);
    }
    // A generator whose state never advanced would pass the equality and range checks above.
    EXPECT_NE(first[0], first[1]);
}

TEST_F(CombatTick, DueHitTextsFireInOrderWithTheirNumberKinds) {
    auto& hits = g->combat.scheduledHits;
    // At 20 only "+120" has to wait. The last three are due one after another, so a scan that
    // skipped an entry after removing one would leave some behind.
    hits = {hit(kMonster, 20, "55"), hit(kOther, 21, "+120"), hit(kOwn, 19.5f, "-30"),
            hit(kMonster, 20, "필살 70", true), hit(999, 20, "9")};
    g->updateCombat(0.016f);
    ASSERT_EQ(hits.size(), 1u) << "due at now fires, and the next one is checked in the same tick";
    EXPECT_EQ(hits[0].text, "+120");
    const std::vector<FloatingText>& t = g->combat.floatingTexts;
    ASSERT_EQ(t.size(), 4u);
    // Texts keep the order of the list, not of their due times: "55", due at 20, comes before
    // "-30", due at 19.5.
    EXPECT_EQ(t[0].kind, 4);
    EXPECT_EQ(t[1].kind, 3);
    EXPECT_EQ(t[2].kind, 5);
    EXPECT_EQ(t[3].entityId, 999);
    EXPECT_FLOAT_EQ(t[3].x, 7) << "a target out of view: at the shot's landing place";
    EXPECT_FLOAT_EQ(t[3].y, 8);
    EXPECT_GT(g->combat.hitShakeLeft, 0) << "the special hit shakes";
    g->now = 21;
    g->updateCombat(0.016f);
    EXPECT_EQ(t.back().kind, 6) << "a heal on another player is kind 6, not 4";
    EXPECT_TRUE(hits.empty());
}

TEST_F(CombatTick, BuffsGoTwoSecondsAfterTheirEndAndWithTheirEntity) {
    auto& buffs = g->combat.buffs;
    buffs[kMonster][5] = BuffTimes{10, 18.1f};   // ended 1.9 s ago
    buffs[kMonster][6] = BuffTimes{10, 17.9f};   // ended 2.1 s ago
    buffs[kOwn][7] = BuffTimes{10, endlessBuff};
    buffs[4242][8] = BuffTimes{10, 30};         // not in view
    // Ended 3 s ago and the only buff of its entity, so the outer entry has to go as well.
    buffs[kOther][9] = BuffTimes{10, 17};
    g->updateCombat(0.016f);
    EXPECT_TRUE(buffs[kMonster].count(5));
    EXPECT_FALSE(buffs[kMonster].count(6));
    EXPECT_TRUE(buffs.count(kOwn));
    EXPECT_FALSE(buffs.count(4242));
    // Asked with count on the outer map, since buffs[kOther] would create the entry again.
    EXPECT_FALSE(buffs.count(kOther)) << "an emptied map goes";
    g->entities.erase(kOwn);
    g->updateCombat(0.016f);
    EXPECT_TRUE(buffs.count(kOwn)) << "the own character's buffs stay out of view";
}

TEST_F(CombatTick, QuakesShakeTheViewOnlyWithTheOptionAndWithoutTheSaver) {
    g->combat.randomState = 12345;
    g->combat.quakeMode = 2;
    g->combat.quakeStart = 20;
    for (float t : {0.0f, 0.6f, 1.2f}) {
        g->now = 20 + t;
        g->updateCombat(0.016f);
        EXPECT_EQ(g->combat.shakeOffset[0], 0) << "mode 2 is silent for 1.2 s";
        EXPECT_EQ(g->combat.shakeOffset[1], 0);
    }
    // A single draw may be 0 on both axes, so movement is asked of the whole run. Strength 10
    // gives offsets from -10 to 9.
    bool moved = false;
    for (float t = 1.21f; t < 1.5f; t += 0.02f) {
        g->now = 20 + t;
        g->updateCombat(0.016f);
        for (float v : g->combat.shakeOffset) {
            EXPECT_GE(v, -10);
            EXPECT_LE(v, 9);
            moved |= v != 0;
        }
    }
    EXPECT_TRUE(moved);
    EXPECT_FLOAT_EQ(g->worldCamera().shakeX, g->combat.shakeOffset[0]) << "the view carries it";
    g->now = 21.5f;
    g->updateCombat(0.016f);
    EXPECT_EQ(g->combat.quakeMode, 0);

    // The same seed gives the same jitter; the option off or the saver on gives none.
    const auto jitter = [&](bool shake, bool saver) {
        g->options.shake = shake;
        g->options.saver = saver;
        // Seed, mode and start are set again on each call, so the runs differ only in the two
        // options.
        g->combat.randomState = 99;
        g->combat.quakeMode = 1;
        g->combat.quakeStart = 30;
        // 700 ms into mode 1 the strength is 20, which gives offsets from -20 to 19.
        g->now = 30.7f;
        g->updateCombat(0.016f);
        return g->combat.shakeOffset;
    };
    const auto a = jitter(true, false), b = jitter(true, false);
    EXPECT_EQ(a, b);
    EXPECT_TRUE(a[0] != 0 || a[1] != 0);
    for (float v : a) EXPECT_TRUE(v >= -20 && v <= 19);
    // The call before left a non-zero offset, so the tick has to write the zeros itself.
    EXPECT_EQ(jitter(false, false), (std::array<float, 2>{0, 0}));
    EXPECT_EQ(jitter(true, true), (std::array<float, 2>{0, 0}));
    // 2050 ms, before the end at 2100. The saver is still on from the last jitter call, so a quake
    // runs out even while the view stays still.
    g->now = 32.05f;
    g->updateCombat(0.016f);
    EXPECT_EQ(g->combat.quakeMode, 1);
    g->now = 32.15f;
    g->updateCombat(0.016f);
    EXPECT_EQ(g->combat.quakeMode, 0) << "mode 1 ends after 2.1 s";
}

TEST_F(CombatTick, PosesAndSuitsExpire) {
    auto& timed = g->combat.timedPoses;
    // Timed poses stay for 0.5 s after their length. This one ends at 19.6 and goes at 20.1; the
    // one of kOther ends at 19.7, so it stays at 20.1 and is gone by 20.6.
    timed[kMonster].start = 19;
    timed[kMonster].length = 0.6f;
    timed[kOther].start = 19.5f;
    timed[kOther].length = 0.2f;
    timed[4242].start = 20;
    timed[4242].length = 5;
    auto& casts = g->combat.castPoses;
    for (int32_t id : {kOwn, kOther}) {
        casts[id].start = 19.5f;
        casts[id].length = 0.9f;
    }
    // Speed divides the length: 0.9 / 1.5 = 0.6 s, so this pose ends at 20.1 and goes without
    // extra time. At normal speed the other one lasts until 20.4.
    casts[kOwn].speed = 1.5f;  // ends after 0.6 s of game time
    auto& suits = g->combat.transforms;
    suits[kOwn] = SuitState{0, 0, 20 - 31.0f / 20};  // the default suit: 31 frames at 20 fps
    // 31 / 20 = 1.55 s, so this suit runs until 20.55: there at 20.1, gone at 20.6.
    suits[kOther] = SuitState{0, 0, 19};
    suits[4242] = SuitState{0, 0, 20};
    g->now = 20.1f;
    g->updateCombat(0.016f);
    EXPECT_FALSE(timed.count(kMonster)) << "0.5 s past its length";
    EXPECT_TRUE(timed.count(kOther));
    EXPECT_FALSE(timed.count(4242)) << "left the view";
    EXPECT_FALSE(casts.count(kOwn));
    EXPECT_TRUE(casts.count(kOther));
    EXPECT_FALSE(suits.count(kOwn));
    EXPECT_TRUE(suits.count(kOther));
    EXPECT_FALSE(suits.count(4242));
    g->now = 20.6f;
    g->updateCombat(0.016f);
    EXPECT_FALSE(timed.count(kOther));
    EXPECT_FALSE(casts.count(kOther));
    EXPECT_FALSE(suits.count(kOther));
}

}  // namespace
}  // namespace kovrane::test
