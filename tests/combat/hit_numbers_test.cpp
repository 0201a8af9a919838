// Hit-feel numbers: short forms, reading the amount from a text, making a number (kind, size, side,
// push stacking, short form, "!"), the pose over its life, sliding and the number of a fired hit.

#include "support/LastOf.h"
#include "combat/HitFeel.h"
#include "core/Game.h"
#include "support/Harness.h"
#include "ui/frame_support.h"

#include <gtest/gtest.h>

namespace kovrane::test {
namespace {

using namespace HitFeel;

// Amounts below 100000 are written in full; above that they are counted in units of 10^4 or 10^8
// with one decimal, and the language picks the unit's character. The unit is chosen before
// rounding: 99999999 is 9999.9999 units of 10^4 and rounds to 10000 of them instead of moving on
// to 1 of the larger unit.
TEST(HitNumberText, ShortForms) {
    struct Case {
        int64_t amount;
        int32_t language;
        const char* text;
    } cases[] = {
        {0, 0, "0"},
        {99999, 0, "99999"},
        {100000, 0, "10만"},
        {120000, 0, "12만"},
        {123456, 0, "12.3만"},
        {250000, 1, "25万"},
        {99999999, 0, "10000만"},  // rounds up to a whole count: the ".0" goes
        {100000000, 0, "1억"},
        {300000000, 0, "3억"},
        {150000000, 1, "1.5亿"},
        {2000000000, 0, "20억"},
    };
    for (const Case& c : cases) EXPECT_EQ(shortNumber(c.amount, c.language), c.text) << c.amount;
}

// Signs, commas and letters are skipped, so the result is never a signed amount. That leaves -1
// free to mean that the text holds no digit.
TEST(HitNumberText, AmountReadFromTheDigitsOfAText) {
    EXPECT_EQ(amountInText("필살 1500"), 1500);
    EXPECT_EQ(amountInText("-2,500!"), 2500);
    EXPECT_EQ(amountInText("MISS"), -1);
    EXPECT_EQ(amountInText(""), -1);
    EXPECT_EQ(amountInText("99999999999999999999"), 2000000000) << "capped, and the reading stops past 10^12";
}

struct HitNumbers : ::testing::Test {
    std::unique_ptr<Game> g = worldGame();
    static constexpr int32_t own = 1, monster = 500;

    HitNumbers() {
        resetUnit();
        g->ownId = own;
        g->now = 10;
        for (int32_t id : {own, monster}) {
            Entity& e = g->entities[id];
            e.id = static_cast<uint32_t>(id);
            e.kind = id == own ? KindPlayer : KindMonster;
            e.hp = 100;
        }
    }
    ~HitNumbers() override { resetUnit(); }
    // A number starts as an ordinary floating text that spawnNumber then changes in place, so the
    // text has to be added first. The reference points into a vector and is good only until the
    // next text is added; a test that needs an older number copies it or looks it up again.
    FloatingText& number(int32_t entity, const std::string& text, int32_t kind, int32_t amount) {
        g->addFloatingText(entity, text, 0xFFFFFFFFu, 20);
        FloatingText& t = test::lastOf(g->combat.floatingTexts, "floating text");
        spawnNumber(*g, t, kind, amount);
        return t;
    }
};

TEST_F(HitNumbers, ACriticalHitIsShortenedMarkedAndSizedByTheTuning) {
    FloatingText& t = number(monster, "1234", 2, 1234);
    EXPECT_EQ(t.text, "1234!");
    EXPECT_EQ(t.kind, 2);
    // The size is the normal 22 times num_crit_scale, rounded to a whole number.
    EXPECT_EQ(t.size, 31);
    EXPECT_FLOAT_EQ(t.age, 0);
    EXPECT_FLOAT_EQ(t.life, 0.8f);

    FloatingText& own250k = number(own, "-250000", 3, 250000);
    EXPECT_EQ(own250k.text, "-25만");
    g->language = 1;
    EXPECT_EQ(number(own, "-250000", 3, 250000).text, "-25万");
    g->language = 0;

    // A miss keeps its text and gets no "!"; an amount read from a special text stays as it is.
    EXPECT_EQ(number(monster, "MISS", 7, 5000).text, "MISS");
    // An amount of -1 makes spawnNumber read it from the text. Here 1500 is too small to shorten;
    // in the 250000 below only the digits are replaced and the word before them stays.
    FloatingText& special = number(monster, "필살 1500", 5, -1);
    EXPECT_EQ(special.text, "필살 1500");
    EXPECT_FLOAT_EQ(special.life, 0.8f + 0.3f);
    EXPECT_EQ(number(monster, "필살 250000", 5, -1).text, "필살 25만");
    // No kind: nothing changes.
    FloatingText& plain = number(monster, "123456", 0, 123456);
    EXPECT_EQ(plain.text, "123456");
    EXPECT_EQ(plain.kind, 0);
}

TEST_F(HitNumbers, NumbersDoNotWaitTheyAlternateSidesAndPushOlderOnesUp) {
    FloatingText a = number(monster, "10", 1, 10);
    EXPECT_FLOAT_EQ(a.age, 0) << "a number never waits its turn";
    number(monster, "11", 1, 11);
    number(monster, "12", 1, 12);
    const std::vector<FloatingText>& t = g->combat.floatingTexts;
    ASSERT_EQ(t.size(), 3u);
    // The side to use next is remembered per entity in its hit feel record, which is why entity 0
    // further down gets none.
    EXPECT_EQ(t[0].side, -1);
    EXPECT_EQ(t[1].side, 1);
    EXPECT_EQ(t[2].side, -1);
    for (const FloatingText& n : t) EXPECT_FLOAT_EQ(n.age, 0);
    // Each new number of size 22 raises the older ones by 0.95 x 22, at most 3 x 22 in all.
    EXPECT_FLOAT_EQ(t[0].pushTarget, 2 * 0.95f * 22);
    EXPECT_FLOAT_EQ(t[1].pushTarget, 0.95f * 22);
    EXPECT_FLOAT_EQ(t[2].pushTarget, 0);
    number(monster, "13", 1, 13);
    number(monster, "14", 1, 14);
    // Four newer numbers would push this one by 4 x 20.9 = 83.6, so the limit of 66 applies.
    EXPECT_FLOAT_EQ(g->combat.floatingTexts[0].pushTarget, 66);
    // Another entity's numbers and plain texts are not pushed.
    g->addFloatingText(monster, "plain", 0xFFFFFFFFu, 18);
    number(own, "-5", 3, 5);
    EXPECT_FLOAT_EQ(g->combat.floatingTexts[5].pushTarget, 0);
    EXPECT_FLOAT_EQ(g->combat.floatingTexts[0].pushTarget, 66);
    // Entity 0 has no record: no side.
    EXPECT_EQ(number(0, "7", 1, 7).side, 0);
}

// Each call covers the share dt / stack time of the distance still open and adds half a pixel:
// from 0 to 10.95, then to 16.425. The share alone would only creep towards the target; the half
// pixel gets the number there, and the result is cut off at the target.
TEST_F(HitNumbers, PushedNumbersSlideUpOverTheStackTime) {
    number(monster, "10", 1, 10);
    number(monster, "11", 1, 11);
    FloatingText& old = g->combat.floatingTexts[0];
    ASSERT_FLOAT_EQ(old.pushTarget, 20.9f);
    slideStacked(*g, 0.04f);  // half of num_stack_ms (80 ms)
    EXPECT_FLOAT_EQ(old.pushUp, 20.9f * 0.5f + 0.5f);
    slideStacked(*g, 0.04f);
    EXPECT_FLOAT_EQ(old.pushUp, 10.95f + (20.9f - 10.95f) * 0.5f + 0.5f);
    slideStacked(*g, 0.08f);  // a whole stack time
    EXPECT_FLOAT_EQ(old.pushUp, 20.9f) << "there, and never past its target";
    slideStacked(*g, 0.08f);
    EXPECT_FLOAT_EQ(old.pushUp, 20.9f);
}

TEST_F(HitNumbers, PoseOverTheLifeWithTheDefaults) {
    FloatingText& t = number(monster, "10", 1, 10);
    // Side 0 removes the sideways offset and seed 0 fixes the vertical one at -3, which leaves
    // only the effect of age.
    t.seed = 0;
    t.side = 0;
    NumberPose p = numberPose(t, own);
    EXPECT_FLOAT_EQ(p.scale, 1.6f) << "pops in at 1.6 times its size";
    EXPECT_FLOAT_EQ(p.rise, 0);
    EXPECT_FLOAT_EQ(p.alpha, 1);
    EXPECT_FLOAT_EQ(p.y, -3);
    t.age = 0.12f;
    p = numberPose(t, own);
    EXPECT_FLOAT_EQ(p.scale, 1) << "settled after num_pop_ms";
    EXPECT_FLOAT_EQ(p.rise, 0);
    t.age = 0.56f;  // fading starts at 70 % of 0.8 s
    p = numberPose(t, own);
    EXPECT_NEAR(p.alpha, 1, 1e-5f);
    // The rise starts once the pop is over at 0.12 s and slows down towards the end. At 0.56 s,
    // 0.44 of the remaining 0.68 s have passed, so about 28.7 of the 30 px are done when the
    // fading begins.
    EXPECT_NEAR(p.rise, 30 * (1 - std::pow(1 - 0.44f / 0.68f, 3.0f)), 1e-4f);
    t.age = 0.8f;
    p = numberPose(t, own);
    EXPECT_NEAR(p.alpha, 0, 1e-5f);
    EXPECT_NEAR(p.scale, 0.65f, 1e-5f) << "shrinks to 65 % while fading";
    EXPECT_FLOAT_EQ(p.rise, 30);

    // A killing blow holds the 0.3 s pose for the hold time.
    t.hold = 0.3f;
    // The hold is added to the life of 0.8 s. Ages 0.3 to 0.6 all show the pose of 0.3, and from
    // then on the pose runs 0.3 s behind: age 0.7 looks like 0.4 without a hold.
    t.life = 1.1f;
    t.age = 0.3f;
    const NumberPose held = numberPose(t, own);
    t.age = 0.6f;
    const NumberPose stillHeld = numberPose(t, own);
    EXPECT_FLOAT_EQ(held.rise, stillHeld.rise);
    EXPECT_FLOAT_EQ(held.alpha, stillHeld.alpha);
    t.age = 0.7f;
    EXPECT_GT(numberPose(t, own).rise, held.rise);
}

TEST_F(HitNumbers, OffsetsOfOwnSpecialAndShakingNumbers) {
    FloatingText& t = number(monster, "10", 1, 10);
    t.seed = 1.0f;
    t.side = 1;
    // The seed spreads numbers between 0.45 and 1 times their size of 22, so from 9.9 to 22 px;
    // seed 1 gives about 16.2. The side multiplies this, and y grows downwards, so a push is
    // subtracted.
    const float u = ((std::sin(3.1f) * 0.5f + 0.5f) * 0.55f + 0.45f) * 22;
    NumberPose p = numberPose(t, own);
    EXPECT_NEAR(p.x, u, 1e-4f);
    EXPECT_NEAR(p.y, -3 * std::cos(2.3f), 1e-4f);
    t.pushUp = 10;
    EXPECT_NEAR(numberPose(t, own).y, -3 * std::cos(2.3f) - 10, 1e-4f);
    t.pushUp = 0;

    t.kind = 3;  // damage to the own character: left of centre
    p = numberPose(t, own);
    EXPECT_NEAR(p.x, -26 - 0.4f * u, 1e-4f);
    EXPECT_NEAR(p.y, -3 * std::cos(2.3f) - 8, 1e-4f);
    // A special number ignores seed and side across and sits at a fixed -24, 28 px higher than a
    // normal one.
    t.kind = 5;
    p = numberPose(t, own);
    EXPECT_FLOAT_EQ(p.x, -24);
    EXPECT_NEAR(p.y, -3 * std::cos(2.3f) - 28, 1e-4f);

    // A critical number shakes for its first 0.2 s only when num_jitter_px is above 0.
    t.kind = 2;
    // With side 0 the x offset is 0, so anything else in x must come from the shaking.
    t.side = 0;
    t.age = 0.05f;
    EXPECT_FLOAT_EQ(numberPose(t, own).x, 0);
    params[NumJitterPx] = 4;
    EXPECT_NE(numberPose(t, own).x, 0);
    t.age = 0.25f;
    EXPECT_FLOAT_EQ(numberPose(t, own).x, 0);
}

TEST_F(HitNumbers, AFiredHitShowsItsNumberAndAKillingBlowHolds) {
    QueuedHit hit;
    hit.attacker = own;
    hit.target = monster;
    hit.amount = 1234;
    hit.flags = 2;
    showQueuedHit(*g, hit);
    ASSERT_FALSE(g->combat.floatingTexts.empty());
    const FloatingText& crit = g->combat.floatingTexts.back();
    EXPECT_EQ(crit.text, "1234!");
    EXPECT_EQ(crit.kind, 2);
    EXPECT_EQ(crit.colour, packTextColor(255, 150, 60));

    hit.attacker = monster;
    hit.target = own;
    hit.amount = 40;
    hit.lethal = 1;
    // The flags still say critical, but a hit on the own character takes precedence: kind 3, a
    // minus sign and no "!". Being lethal adds the hold of 0.3 s to both hold and life.
    showQueuedHit(*g, hit);
    ASSERT_FALSE(g->combat.floatingTexts.empty());
    const FloatingText& fatal = g->combat.floatingTexts.back();
    EXPECT_EQ(fatal.text, "-40");
    EXPECT_EQ(fatal.kind, 3);
    EXPECT_EQ(fatal.colour, packTextColor(255, 90, 80));
    EXPECT_FLOAT_EQ(fatal.hold, 0.3f);
    EXPECT_FLOAT_EQ(fatal.life, 1.1f);

    // A target out of view shows at the place remembered when the hit was queued.
    hit.target = 777;
    // The same hit object is used again, so the critical and lethal marks have to be cleared to
    // get a normal number.
    hit.flags = 0;
    hit.lethal = 0;
    hit.x = 4;
    hit.y = -2;
    showQueuedHit(*g, hit);
    ASSERT_FALSE(g->combat.floatingTexts.empty());
    const FloatingText& away = g->combat.floatingTexts.back();
    EXPECT_EQ(away.kind, 1);
    EXPECT_EQ(away.text, "40");
    EXPECT_FLOAT_EQ(away.x, 4);
    EXPECT_FLOAT_EQ(away.y, -2);
}

// An unknown kind falls back to the style of kind 1. The critical style is built from params on
// each call, so a changed tunable shows at once: scale 2 gives 2 x 22 = 44, and num_crit_g becomes
// the green part of the fill.
TEST(HitNumberStyles, KindsAndTheFallback) {
    resetUnit();
    EXPECT_EQ(numberStyle(4).size, 24);
    EXPECT_EQ(numberStyle(5).size, 34);
    EXPECT_EQ(numberStyle(7).fill[0], 190);
    EXPECT_EQ(numberStyle(99).size, numberStyle(1).size);
    params[NumCritScale] = 2;
    params[NumCritG] = 10;
    EXPECT_EQ(numberStyle(2).size, 44);
    EXPECT_EQ(numberStyle(2).fill[1], 10);
    resetUnit();
}

}  // namespace
}  // namespace kovrane::test
