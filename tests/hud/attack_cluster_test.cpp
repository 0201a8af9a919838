#include "hud/HudRects.h"
#include "tests/hud/hud_support.h"

#include <gtest/gtest.h>

namespace kovrane::test {
namespace {

using AttackCluster = HudGeometryTest;

const Rect hidden{-10000, -10000, 0, 0};

HudPlacement& placement(HudPiece piece) {
    return HudLayout::placement(HudLayout::profile(), static_cast<int32_t>(piece));
}

bool insideSafeArea(Rect r) {
    const hud::SafeArea a = hud::safeArea();
    return r.x >= a.left && r.y >= a.top && r.x + r.w <= a.right && r.y + r.h <= a.bottom;
}

TEST_F(AttackCluster, ArrangementGoldenRects) {
    phone();
    const Rect a = hud::attackRect();
    ASSERT_EQ(a, (Rect{717, 322, 100, 100}));
    const hud::HudCluster c = hud::arrangeCluster(a, 1, 1);
    const Rect want[12] = {
        {660, 361, 46, 46}, {684, 289, 46, 46}, {674, 398, 46, 46}, {718, 268, 46, 46}, {663, 322, 46, 46}, hidden,
        {653, 214, 34, 34}, {695, 214, 34, 34}, {737, 214, 34, 34}, hidden, {700, 266, 50, 50}, {773, 272, 44, 44},
    };
    for (int32_t i = 0; i < 12; ++i) EXPECT_EQ(c.slots[i], want[i]) << "slot " << i;

    const hud::HudCluster small = hud::arrangeCluster(a, 0.76f, 1.48f);
    EXPECT_EQ(small.skillSize, 35);
    EXPECT_EQ(small.sysSize, 26);
    EXPECT_EQ(small.talkSize, 38);
    EXPECT_EQ(small.lockSize, 33);
    EXPECT_EQ(small.slots[3], (Rect{714, 243, 35, 35}));

    // Every size stops at its floor; so does the system row's gap.
    const hud::HudCluster tiny = hud::arrangeCluster(a, 0.5f, 1);
    EXPECT_EQ(tiny.skillSize, 32);
    EXPECT_EQ(tiny.sysSize, 26);
    EXPECT_EQ(tiny.talkSize, 36);
    EXPECT_EQ(tiny.lockSize, 32);
    EXPECT_EQ(tiny.slots[7].x - tiny.slots[6].x, 26 + 6);
}

TEST_F(AttackCluster, AttackAtTheTopKeepsEverySlotInTheSafeArea) {
    phone();
    HudPlacement& p = placement(HudPiece::attack);
    p.moved = true;
    p.ax = 2;
    p.x = -8;
    const Rect a = hud::attackRect();
    ASSERT_EQ(a, (Rect{717, 7, 100, 100}));
    const hud::HudCluster c = hud::arrangeCluster(a, 1, 1);
    EXPECT_EQ(c.slots[6].y, 7 + 40);
    for (int32_t i : {0, 1, 2, 3, 4, 6, 7, 8, 10, 11}) EXPECT_TRUE(insideSafeArea(c.slots[i])) << "slot " << i;
    EXPECT_EQ(c.slots[5], hidden);
    EXPECT_EQ(c.slots[9], hidden);
}

// The default layouts pass the collision test: the cluster is the first passing candidate and the
// companions never need to follow the attack button.
TEST_F(AttackCluster, DefaultLayoutPasses) {
    struct Case {
        int32_t w, h, inset;
        float scale;
        float sizeFactor, radiusFactor;  // the first candidate that passes
    };
    const Case cases[] = {
        // the system row at (1, 1) reaches the mail button: one size step down
        {862, 485, 37, 1.32f, 0.94f, 1.0f},
        {727, 485, 37, 1.32f, 0.94f, 1.0f},
        {1051, 485, 37, 1.32f, 0.94f, 1.0f},
        // large tap boxes: the lock meets skill 3 until the arc widens
        {960, 640, 48, 1.0f, 1.0f, 1.08f},
        {1455, 810, 48, 1.0f, 1.0f, 1.08f},
    };
    for (const Case& c : cases) {
        hud::resetLayoutState();
        metrics(c.w, c.h, c.inset, c.scale);
        const Rect a = hud::attackRect();
        const hud::HudCluster got = hud::attackCluster(a);
        EXPECT_FALSE(hud::clusterCollides(got, a)) << c.w << "x" << c.h;
        EXPECT_EQ(got.slots, hud::arrangeCluster(a, c.sizeFactor, c.radiusFactor).slots) << c.w << "x" << c.h;
        EXPECT_FALSE(hud::useAttackCluster()) << c.w << "x" << c.h;
        // The companions are where the cluster puts them.
        EXPECT_EQ(hud::skillButtonRect(3), got.slots[3]);
        EXPECT_EQ(hud::sysButtonRect(2), got.slots[7]);
        EXPECT_EQ(hud::talkButtonRect(), got.slots[10]);
        EXPECT_EQ(hud::lockRect(), got.slots[11]);
    }
}

TEST_F(AttackCluster, RealCollisionsCount) {
    phone();
    const Rect a = hud::attackRect();
    const hud::HudCluster good = hud::attackCluster(a);
    ASSERT_FALSE(hud::clusterCollides(good, a));
    struct Case {
        const char* what;
        int32_t slot;
        Rect rect;
    };
    const Case cases[] = {
        {"skill on the attack button", 0, {740, 340, 43, 43}},
        {"skill on the stick", 2, {120, 320, 43, 43}},
        {"skill on a quick slot", 4, {300, 420, 43, 43}},
        {"system button on the skill arc", 7, good.slots[1]},
        {"talk on a system button", 10, good.slots[6]},
        {"lock on a skill", 11, good.slots[4]},
        {"system button on the mail button", 8, {700, 180, 32, 32}},
    };
    for (const Case& c : cases) {
        hud::HudCluster bad = good;
        bad.slots[c.slot] = c.rect;
        EXPECT_TRUE(hud::clusterCollides(bad, a)) << c.what;
    }
}

TEST_F(AttackCluster, CompanionsFollowAMovedAttackButtonUnlessMovedThemselves) {
    phone();
    const Rect skill0 = hud::skillSlotRect(0);
    HudPlacement& p = placement(HudPiece::attack);
    p.moved = true;
    p.ax = 0;
    p.ay = 2;
    p.x = 600;
    p.y = -8;
    const Rect a = hud::attackRect();
    ASSERT_EQ(a, (Rect{637, 366, 100, 100}));
    // The skill pieces stayed around the default attack rect, and the attack button now lies on them.
    EXPECT_EQ(hud::skillSlotRect(0), skill0);
    EXPECT_TRUE(hud::useAttackCluster());
    const hud::HudCluster c = hud::attackCluster(a);
    EXPECT_EQ(hud::skillButtonRect(0), c.slots[0]);
    EXPECT_EQ(hud::sysButtonRect(1), c.slots[6]);
    EXPECT_EQ(hud::talkButtonRect(), c.slots[10]);
    EXPECT_NE(hud::skillButtonRect(0), skill0);

    // A skill piece the layout moved keeps its rect; a removed one still shows at its slot.
    HudPlacement& s = placement(HudPiece::skill2);
    s.moved = true;
    s.x = 10;
    s.y = 10;
    EXPECT_EQ(hud::skillButtonRect(2).x, 47);
    EXPECT_EQ(hud::skillButtonRect(2).y, 17);
    s.gone = true;
    EXPECT_EQ(hud::skillSlotRect(2), hidden);
    EXPECT_EQ(hud::skillButtonRect(2), hud::attackCluster(hud::attackRect()).slots[2]);
}

TEST_F(AttackCluster, SlotFunctionsClampAndIgnorePlacementsOutOfRange) {
    phone();
    HudPlacement& s = placement(HudPiece::skill4);
    s.moved = true;
    const hud::HudCluster def = hud::defaultOf([] { return hud::attackCluster(hud::attackRect()); });
    EXPECT_EQ(hud::skillSlotRect(7), def.slots[4]);  // unplaced
    EXPECT_NE(hud::skillSlotRect(4), def.slots[4]);
    EXPECT_EQ(hud::skillButtonRect(-3), hud::skillButtonRect(0));

    // System row parts: part 0 one pitch left of button 1, part 4 empty, moved as one block.
    const Rect s6 = def.slots[6], s7 = def.slots[7];
    EXPECT_EQ(hud::sysDefaultRect(0), (Rect{2 * s6.x - s7.x, s6.y, s6.w, s6.h}));
    EXPECT_EQ(hud::sysDefaultRect(4), hidden);
    EXPECT_EQ(hud::sysSlotRect(2), def.slots[7]);
    HudPlacement& sys = placement(HudPiece::sys);
    sys.moved = true;
    sys.s = 2;
    const Rect p0 = hud::sysSlotRect(0), p2 = hud::sysSlotRect(2);
    EXPECT_EQ(p0, (Rect{37, 7, 2 * s6.w, 2 * s6.h}));
    EXPECT_EQ(p2.x - p0.x, 4 * (s7.x - s6.x));  // twice the two pitches from part 0
    // Part 4 has no default place; moved with the block it still lies far off the screen.
    const Rect p4 = hud::sysSlotRect(4);
    EXPECT_EQ(p4, (Rect{37 - 2 * (10000 + 2 * s6.x - s7.x), 7 - 2 * (10000 + s6.y), 0, 0}));
    EXPECT_LT(p4.x, -8999);
    // A moved system row is drawn where the layout put it.
    EXPECT_EQ(hud::sysButtonRect(2), p2);
}

TEST_F(AttackCluster, PcLayoutTakesEveryCompanionFromItsOwnPiece) {
    metrics(1920, 1080, 48, 1.0f);
    pcLayout = 1;
    HudLayout::setProfile(2);
    EXPECT_FALSE(hud::useAttackCluster());
    const Rect a = hud::attackRect();
    EXPECT_EQ(a, hud::pcAttackRect());
    EXPECT_EQ(hud::lockRect(), (Rect{a.x + a.w - 44, a.y - 58, 44, 44}));
    EXPECT_EQ(hud::spareRect(), (Rect{a.x + a.w - 30, a.y - 8, 34, 34}));
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(hud::skillButtonRect(i), hud::pcSkillRect(i)) << i;
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(hud::sysButtonRect(i), hud::pcSysRect(i)) << i;
    EXPECT_EQ(hud::talkButtonRect(), hud::pcTalkRect());
}

TEST_F(AttackCluster, CacheFollowsTheLayoutTheMetricsAndTheAttackRect) {
    phone();
    const Rect a = hud::attackRect();
    const hud::HudCluster first = hud::attackCluster(a);
    // Quick slots moved under the arc: same metrics and attack rect, a new layout hash.
    HudPlacement& q = placement(HudPiece::qslots);
    q.moved = true;
    q.ax = 2;
    q.ay = 2;
    q.x = -120;
    const hud::HudCluster moved = hud::attackCluster(a);
    EXPECT_NE(moved.slots, first.slots);
    q.moved = false;
    EXPECT_EQ(hud::attackCluster(a).slots, first.slots);
    // A new scale and a new attack rect both give a new arrangement.
    metrics(862, 485, 37, 1.0f);
    const hud::HudCluster rescaled = hud::attackCluster(a);
    EXPECT_NE(rescaled.slots, first.slots);
    hud::resetClusterCaches();
    EXPECT_EQ(hud::attackCluster(a).slots, rescaled.slots);
    phone();
    EXPECT_EQ(hud::attackCluster(a).slots, first.slots);
    const Rect lower{a.x, a.y + 10, a.w, a.h};
    const hud::HudCluster low = hud::attackCluster(lower);
    EXPECT_NE(low.slots, first.slots);
    hud::resetClusterCaches();
    EXPECT_EQ(hud::attackCluster(lower).slots, low.slots);
}

}  // namespace
}  // namespace kovrane::test
