// Automatic use of the marked psionics on a game in the world: the interrupt and resume
// of a weapon attack, marked buffs, the run's own buff list, the lock switch's range,
// the refusal pause, the pace and the marks of kind 4.

#include "control/HuntSupplies.h"
#include "tests/control/control_fixture.h"
#include "tests/control/known_psionic.h"

namespace kovrane::test {
namespace {

// The character stands at (10, 10) with monster 50 on the next cell and full PP, so range and PP
// hold nothing back unless a test changes them.
struct AutoPsi : ControlFixture {
    AutoPsi() {
        g->now = 100;
        g->control.motion.initialised = 1;
        g->control.motion.x = g->control.motion.y = 10;
        g->items.maxPp = g->items.pp = 100;
        putEntity(50, KindMonster, 11, 10);
    }
    // Slots 0 to 4 go into psiSlots and 5 stands for the separate attack psionic. Either way the
    // psionic is marked for automatic use under its slot number.
    void know(int32_t id, int32_t targetType, int32_t kind, int32_t slot, int32_t range = 3) {
        knowPsionic(*g, id, targetType, kind, range, 5);
        if (slot < 5)
            g->combat.psiSlots[static_cast<size_t>(slot)] = id;
        else
            g->combat.attackPsionicId = id;
        g->combat.psiAuto[static_cast<size_t>(slot)] = 1;
    }
    void readyIn(int32_t id, float seconds) { g->combat.psiCooldowns[id] = {seconds, g->now + seconds}; }
    // Moves the clock before the pass, so a cooldown that ends within dt already counts as over.
    // tick(0) runs another pass at the same time.
    void tick(float dt = 0.05f) {
        g->now += dt;
        g->tickAutoPsionics();
    }
    std::vector<Sent> casts() const { return sentOf(msg::CastRequest); }
};

// The psionic is ready at 100.475. The first tick is at 100.05 with 0.425 s left; eight more reach
// 100.45, still too early, and the next, at 100.5, casts.
TEST_F(AutoPsi, AWeaponAttackStopsForAnAlmostReadyPsionicAndResumesAfterIt) {
    know(30, 3, 1, 2);
    readyIn(30, 0.475f);
    g->setAttackIntent(50);
    tick();
    EXPECT_EQ(g->control.intent.code, IntentNone) << "the swing stops 0.425 s before the psionic";
    EXPECT_EQ(g->control.autoPsi.resumeTarget, 50);
    for (int i = 0; i < 8; ++i) tick();  // 0.4 s later
    EXPECT_EQ(g->control.intent.code, IntentNone);
    tick();
    ASSERT_EQ(g->control.intent.code, IntentCast) << "cast the moment it is ready";
    EXPECT_EQ(g->control.intent.psionicId, 30);
    EXPECT_EQ(g->control.intent.targetId, 50);
    EXPECT_EQ(g->control.autoPsi.resumeTarget, 50) << "kept through the cast";

    // The cast went out: the psionic cools down for 10 s, the intent ends.
    readyIn(30, 10);
    g->resetIntent();
    tick(0.2f);
    EXPECT_EQ(g->control.intent.code, IntentNone) << "not before 0.3 s after the cast";
    tick(0.2f);
    EXPECT_EQ(g->control.intent.code, IntentAttack) << "the attack resumes without a new tap";
    EXPECT_EQ(g->control.intent.targetId, 50);
    EXPECT_EQ(g->control.autoPsi.resumeTarget, 0);
}

TEST_F(AutoPsi, AnotherIntentForgetsTheResumeTarget) {
    know(30, 3, 1, 0);
    readyIn(30, 0.5f);
    g->setAttackIntent(50);
    tick();
    // Must hold first, or the 0 checked at the end would prove nothing.
    ASSERT_EQ(g->control.autoPsi.resumeTarget, 50);
    g->walkToCell(20, 20);
    tick();
    EXPECT_EQ(g->control.autoPsi.resumeTarget, 0);
}

// Two conditions are tested apart: first the buff has too long left, then it is about to end but
// the last automatic buff was 1 s ago. The tick of 0.6 makes that 1.6 s, and the cast goes out.
TEST_F(AutoPsi, MarkedBuffRecastOnlyWhenEndingAndNotTooSoon) {
    know(12, 1, 2, 1);
    g->combat.buffs[g->ownId][12] = {g->now, g->now + 5};  // 5 s left
    tick();
    EXPECT_TRUE(casts().empty()) << "still on for more than 1 s";
    g->now += 4.1f;  // 0.9 s left
    g->combat.lastAutoBuffTime = g->now - 1.0f;
    tick(0);
    EXPECT_TRUE(casts().empty()) << "1.5 s since the last automatic buff";
    tick(0.6f);
    ASSERT_EQ(casts().size(), 1u);
    EXPECT_EQ(casts()[0].payload, (std::vector<uint8_t>{12, 0, 0, 0, 0})) << "on the own character";
    EXPECT_FLOAT_EQ(g->combat.lastAutoBuffTime, g->now);
}

TEST_F(AutoPsi, DuringARunTheRunsChosenBuffOfTheGroupIsLeftToTheDriver) {
    know(1, 1, 2, 0);   // group 1
    know(16, 1, 2, 5);  // group 1 too, in the run's chosen list
    // know() marked the attack slot too; clearing it leaves psionic 1 as the only mark, so a cast
    // can come from nothing else.
    g->combat.psiAuto[5] = 0;
    g->ownName = "Rowan";
    g->control.autoHunt.running = true;
    g->control.autoHuntSettings.rebuff = true;
    g->control.autoHuntBuffCache.name = "Rowan";
    g->control.autoHuntBuffCache.buffs = {16};
    tick();
    EXPECT_TRUE(casts().empty());
    g->control.autoHuntSettings.rebuff = false;
    tick(0.6f);
    EXPECT_EQ(casts().size(), 1u) << "without the buff step the mark is used";
}

TEST_F(AutoPsi, LockedTargetOutOfRangeGetsNoPsionic) {
    know(30, 3, 1, 0, 2);
    putEntity(51, KindMonster, 15, 10);
    g->control.targetId = 51;
    g->control.targetLocked = true;
    tick();
    EXPECT_EQ(g->control.intent.code, IntentNone) << "5 cells away, range 2";
    putEntity(51, KindMonster, 12, 10);
    tick(0.6f);
    EXPECT_EQ(g->control.intent.code, IntentCast);
    EXPECT_EQ(g->control.intent.targetId, 51);
}

TEST_F(AutoPsi, RefusalSoonAfterAnAutomaticUsePausesItFiveSeconds) {
    know(30, 3, 1, 0);
    g->setAttackIntent(50);
    tick();
    ASSERT_EQ(g->control.intent.code, IntentCast);
    g->resetIntent();
    g->now += 1;
    g->autoPsiOnRefusal(11);
    EXPECT_FLOAT_EQ(g->control.autoPsi.blockedUntil, g->now + 5);
    g->setAttackIntent(50);
    // 48 ticks of 0.1 s make 4.8 s, just inside the pause; the 0.3 s after them bring it to 5.1 s.
    for (int i = 0; i < 48; ++i) tick(0.1f);
    EXPECT_EQ(g->control.intent.code, IntentAttack) << "nothing automatic for 5 s";
    tick(0.3f);
    EXPECT_EQ(g->control.intent.code, IntentCast);
    g->now += 3;
    const float blocked = g->control.autoPsi.blockedUntil;
    g->autoPsiOnRefusal(11);
    EXPECT_FLOAT_EQ(g->control.autoPsi.blockedUntil, blocked) << "3 s after the last use: not ours";
}

// A cast lock of 300 ms gives a gap of 0.3 s, and no lock at all gives 0.5 s. Each case is tried
// 0.01 s to either side, clear of float rounding.
TEST_F(AutoPsi, PaceFollowsTheCastIntervalCappedAtHalfASecond) {
    know(30, 3, 1, 0);
    struct Case {
        int32_t castMs;
        float gap;
        bool again;
    } cases[] = {{300, 0.29f, false}, {300, 0.31f, true}, {0, 0.49f, false}, {0, 0.51f, true}};
    for (const Case& c : cases) {
        g->combat.lastCastLockMs = c.castMs;
        g->control.autoPsi.lastAutoPsiTime = g->now;
        g->setAttackIntent(50);
        tick(c.gap);
        EXPECT_EQ(g->control.intent.code == IntentCast, c.again) << c.castMs << " " << c.gap;
        g->resetIntent();
    }
}

// The mark is cleared by the pass itself, not just skipped, so it does not come back on later
// ticks.
TEST_F(AutoPsi, AKindFourMarkIsRemoved) {
    know(40, 1, 4, 3);
    tick();
    EXPECT_EQ(g->combat.psiAuto[3], 0);
    EXPECT_TRUE(casts().empty());
}

// The run has a target from the start, so only counterTargetId holds the psionic back. Once it is
// 0, the cast goes to the run's target without any attack intent.
TEST_F(AutoPsi, NothingWhileTheRunStrikesBack) {
    know(30, 3, 1, 0);
    g->control.autoHunt.running = true;
    g->control.autoHunt.targetId = 50;
    g->control.autoHuntRun.counterTargetId = 77;
    tick();
    EXPECT_EQ(g->control.intent.code, IntentNone);
    g->control.autoHuntRun.counterTargetId = 0;
    tick(0.6f);
    EXPECT_EQ(g->control.intent.code, IntentCast) << "the run's target";
    EXPECT_EQ(g->control.intent.targetId, 50);
}

}  // namespace
}  // namespace kovrane::test
