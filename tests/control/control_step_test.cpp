/*
 * Checks, frame by frame, how the own character moves and acts: walking a path, following the
 * stick, standing still during a swing, attacking and casting with the stick held, and losing
 * control on death. The tests set fields of the game directly, run frames and then read the motion
 * state, the intent, the queues and the recorded requests. One frame runs before each test and
 * what it sent is dropped, so request counts start at zero. Some tests call the attack methods
 * without a frame, to keep time and position under their own hand.
 */
#include "control_fixture.h"
#include "world/Poses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

// The control step: pace of the own movement, the stick, holds, stick attacks and the own pose.
namespace kovrane::test {
namespace {

struct ControlStep : ControlFixture {
    ControlStep() {
        frame();
        link.sent.clear();
        link.sentAt.clear();
    }
    PlayerMotion& m() { return g->control.motion; }
    // operator[] puts an empty entity under id 1 when there is none, so a test that removes the
    // own entity must not call this before putting it back.
    Entity& own() { return g->entities[1]; }
    void stick(float x, float y) {
        g->control.stickHeld = true;
        g->control.stickX = x;
        g->control.stickY = y;
    }
};

TEST_F(ControlStep, PathWalkAdvancesStepMsPerCellAndCrossesCellsMidFrame) {
    // 33 ms of a 300 ms step is 0.11 of a cell. Nine frames reach 10.99 and the tenth 11.10: 0.01
    // finishes the way to cell 11 and the other 0.10 goes towards cell 12.
    g->items.stepMs = 300;
    g->items.maxStamina = 100;  // walking pace: one cell per report
    g->walkToCell(15, 10);
    for (int i = 1; i <= 9; ++i) {
        frame(33);
        EXPECT_NEAR(m().x, 10 + 0.11f * i, 1e-4) << "frame " << i;
        EXPECT_EQ(m().y, 10);
    }
    // 10.99 is still short of cell 11, so only the first cell has been reported.
    EXPECT_EQ(reports().size(), 1u);
    frame(33);
    EXPECT_NEAR(m().x, 11.1f, 1e-4) << "the rest of the frame goes into the next cell";
    EXPECT_EQ(reports().size(), 2u) << "the next cell was taken and reported in the same frame";
    EXPECT_EQ(m().steps, (std::vector<Cell>{{12, 10}}));
    EXPECT_FLOAT_EQ(own().drawnX, cellToWorldX(m().x, m().y));
    EXPECT_FLOAT_EQ(own().drawnY, cellToWorldY(m().x, m().y));
    EXPECT_EQ(own().drawnAction, ActWalk);
}

TEST_F(ControlStep, StaleStepsAreDroppedNotWalked) {
    // The steps are planted without walkToCell, so no walk stands behind them. The frame has to
    // clear them before moving, or x would leave 10.
    m().stepping = 1;
    m().stepTo = {12, 10};
    m().steps = {{12, 10}};
    frame();
    EXPECT_TRUE(m().steps.empty());
    EXPECT_EQ(m().x, 10);
    EXPECT_EQ(m().stepping, 0);
}

// The start rounds to cell (10, 10) and lies 0.05 from the next cell on both axes, so one frame of
// 0.11 crosses over and a blocked cell matters at once. With the diagonal closed the x part is
// taken, and with that closed too the y part.
TEST_F(ControlStep, StickTakesTheBestFreeStep) {
    g->items.stepMs = 300;
    struct Case {
        bool blockAhead, occupyRight;
        float x, y;  // after one 33 ms frame from (10.45, 9.55)
    } cases[] = {
        {false, false, 10.56f, 9.44f},  // (1, -1) straight
        {true, false, 10.56f, 9.55f},   // (11, 9) is a wall: (1, 0)
        {true, true, 10.45f, 9.44f},    // (11, 10) taken by a monster too: (0, -1)
    };
    for (const Case& c : cases) {
        g->world.map.walk = openMap(64, 64);
        if (c.blockAhead) {
            // A set bit is open ground. Cell (11, 9) is bit 587 of the 64-wide map: byte 73, bit
            // 3.
            g->world.map.walk.bits[(9 * 64 + 11) >> 3] &= static_cast<uint8_t>(~(1u << ((9 * 64 + 11) & 7)));
        }
        // Erasing a missing id does nothing; the line keeps the cases independent of their order.
        g->entities.erase(50);
        if (c.occupyRight) putEntity(50, KindMonster, 11, 10);
        m().x = 10.45f;
        m().y = 9.55f;
        stick(1, 0);
        frame(33);
        EXPECT_NEAR(m().x, c.x, 1e-4) << c.blockAhead << c.occupyRight;
        EXPECT_NEAR(m().y, c.y, 1e-4) << c.blockAhead << c.occupyRight;
        EXPECT_EQ(m().moved, 1);
    }
    // Walled in on all three candidates: the character stands.
    putEntity(51, KindMonster, 10, 9);
    // The stick is still held, and the wall and monster 50 of the last case are still there.
    // Monster 51 closes (10, 9), the way that case had left, so only the position has to be put
    // back.
    m().x = 10.45f;
    m().y = 9.55f;
    frame(33);
    EXPECT_EQ(m().moved, 0);
    EXPECT_FLOAT_EQ(m().x, 10.45f);
}

TEST_F(ControlStep, StickCellsAreReportedAndAPathIsDropped) {
    g->items.stepMs = 300;
    g->items.maxStamina = 100;  // walking pace
    g->walkToCell(20, 10);
    stick(0, 1);  // (1, 1)
    // 30 frames of 33 ms are 990 ms, about 3.3 cells at 300 ms each, so the bound of 12 below
    // leaves room.
    for (int i = 0; i < 30; ++i) {
        frame(33);
        answerAll();
    }
    EXPECT_EQ(g->control.intent.code, IntentNone);
    EXPECT_TRUE(m().path.empty());
    const Cell here = roundedCell(m().x, m().y);
    EXPECT_EQ(here.x - 10, here.y - 10) << "walks the stick's diagonal";
    EXPECT_GE(here.x, 12);
    ASSERT_FALSE(reports().empty());
    // The newest report must match the rounded position, so no crossed cell is left unreported at
    // the end.
    EXPECT_EQ(reportedCell(reports().back()), here);
}

TEST_F(ControlStep, TheOwnSwingHoldsStickAndPath) {
    g->items.stepMs = 300;
    // The swing is only this time limit; no attack is sent. The frame counts below hang on the
    // fixture's default frame: 33 ms and four frames must end inside the 0.2 s, and three more
    // must pass it.
    g->combat.attackPoseUntil = g->now + 0.2f;
    stick(1, 0);
    frame(33);
    EXPECT_EQ(m().x, 10);
    g->control.stickHeld = false;
    g->walkToCell(14, 10);
    frames(4);
    EXPECT_EQ(m().x, 10) << "a path waits for the swing too";
    frames(3);
    EXPECT_GT(m().x, 10);
}

TEST_F(ControlStep, AttackPoseClockRunsByTheAttackDelay) {
    PoseSubject who;
    who.action = ActAttack;
    const float length = attackPoseLength(g->world.looks, g->assets, who, attackPoseName(who));
    ASSERT_GT(length, 0.05f);
    struct Case {
        int32_t delayMs;
        // The pose runs faster when the attack delay is below 400 ms: k is 400 / delay, so 200
        // gives 2 and 100 gives 4. A delay of 0 runs at normal speed.
        float k;
    } cases[] = {{0, 1}, {400, 1}, {200, 2}, {100, 4}};
    for (const Case& c : cases) {
        g->attackDelayMs = c.delayMs;
        // Standing first makes the attack a new pose in each case; otherwise the clock would run
        // on from the case before.
        own().drawnAction = ActStand;
        g->combat.swingStartTicks = clock.ticks();
        frame(10);
        ASSERT_EQ(own().drawnAction, ActAttack) << c.delayMs;
        EXPECT_EQ(own().animClock, 0) << "a new pose starts its clock";
        frame(10);
        EXPECT_NEAR(own().animClock, 0.01f * c.k, 1e-5) << c.delayMs;
    }
    // Past the swing's length (shortened by K) the character stands again.
    g->attackDelayMs = 200;
    g->combat.swingStartTicks = clock.ticks();
    frame(10);
    // At k = 2 the swing lasts half the pose length. The clock jumps that far without a frame, and
    // the frame after it lies past the end.
    clock.advanceMs(length * 1000 / 2);
    frame(10);
    EXPECT_EQ(own().drawnAction, ActStand);
}

TEST_F(ControlStep, StickAttacksTheHandPickedTargetUnlessPushedAway) {
    putEntity(50, KindMonster, 11, 10);
    g->control.hitTarget = 50;
    stick(1, 0.3f);  // towards the monster (down-right on the screen)
    frame(10);
    frame(10);
    ASSERT_EQ(sentOf(msg::AttackRequest).size(), 1u);
    // The target id as a 32-bit little-endian number.
    EXPECT_EQ(sentOf(msg::AttackRequest)[0].payload, (std::vector<uint8_t>{50, 0, 0, 0}));
    EXPECT_GE(g->control.queued.stickAttackSent, 0);

    // Pushing away by more than 135 degrees: once the first attack is done, no more stick attacks
    // while the target is still in reach.
    stick(-1, -0.5f);
    for (int i = 0; i < 120; ++i) frame(10);
    EXPECT_LT(g->control.queued.stickAttackSent, 0);
    // Distance has to be ruled out as the reason for the missing second attack.
    EXPECT_LE(std::abs(roundedCell(m().x, m().y).x - 11), 2) << "still in reach";
    EXPECT_EQ(sentOf(msg::AttackRequest).size(), 1u);
}

// The angle between the stick and the way to the hand-picked target: beyond 135 degrees no stick attack is queued.
TEST_F(ControlStep, AStickPushedAwayByMoreThan135DegreesQueuesNoAttack) {
    putEntity(50, KindMonster, 11, 10);  // (32, 16) view units from the own feet, down-right on the screen
    // About 26.6 degrees, so the 134 degree case points the stick at 160.6 and the 136 degree case
    // at 162.6. Both signs are tried because the limit holds on either side.
    const float toTarget = std::atan2(16.0f, 32.0f);
    struct Case {
        float degrees;
        bool queued;
    } cases[] = {{0, true}, {134, true}, {-134, true}, {136, false}, {-136, false}, {180, false}};
    for (const Case& c : cases) {
        g->control.hitTarget = 50;
        // Without this, the target queued by the case before would still stand here when nothing
        // is queued.
        g->control.queued.stickAttackTarget = 0;
        const float a = toTarget + c.degrees * 3.14159265f / 180;
        stick(std::cos(a), std::sin(a));
        // Called without a frame, so the character stays put and the angle is the one in the
        // table.
        g->tryAttack();
        EXPECT_EQ(g->control.queued.stickAttackTarget, c.queued ? 50 : 0) << c.degrees;
    }
}

// A stick attack that cannot go out stays queued for 1.5 s and no longer.
TEST_F(ControlStep, AQueuedStickAttackLivesOneAndAHalfSeconds) {
    putEntity(50, KindMonster, 11, 10);
    stick(1, 0.5f);
    struct Case {
        float after;
        bool kept;
    } cases[] = {{1.5f, true}, {1.52f, false}};
    for (const Case& c : cases) {
        // Time is set by hand: queued at 100, the attack is still there at 101.5 and gone at
        // 101.52. The lock until 200 outlasts both, so age alone removes it.
        g->now = 100;
        g->actionLockUntil = 200;  // busy: the attack waits in the queue
        g->queueStickAttack(50);
        ASSERT_EQ(g->control.queued.stickAttackTarget, 50);
        g->now = 100 + c.after;
        g->stepAttack();
        EXPECT_EQ(g->control.queued.stickAttackTarget, c.kept ? 50 : 0) << c.after;
    }
    EXPECT_TRUE(sentOf(msg::AttackRequest).empty());
}

TEST_F(ControlStep, LettingGoOfTheStickBesideTheTargetResumesTheAttack) {
    putEntity(50, KindMonster, 11, 10);
    g->control.hitTarget = 50;
    g->combat.attackPoseUntil = g->now + 1;  // the stick is held but does not move the character
    stick(-1, 0);
    frame(10);
    EXPECT_EQ(g->control.intent.code, IntentNone);
    // The frame after the stick is let go turns the hand-picked target back into an attack intent;
    // while the stick was held there was none.
    g->control.stickHeld = false;
    frame(10);
    EXPECT_EQ(g->control.intent.code, IntentAttack);
    EXPECT_EQ(g->control.intent.targetId, 50);

    // A talkable monster is not attacked: the hand-picked target is let go.
    g->resetIntent();
    g->control.talkableMonsters = {50};
    stick(-1, 0);
    frame(10);
    EXPECT_EQ(g->control.hitTarget, 0);
}

TEST_F(ControlStep, DeathDropsIntentQueuesAndLock) {
    putEntity(50, KindMonster, 14, 10);
    g->setAttackIntent(50);
    g->control.queued.queuedCastPsionic = 5;
    g->control.queued.stickAttackTarget = 50;
    g->actionLockUntil = g->now + 5;
    // The entity and the game each keep the own hit points, so both go to 0.
    own().hp = 0;
    g->hp = 0;
    frame();
    EXPECT_EQ(g->control.intent.code, IntentNone);
    EXPECT_EQ(g->control.hitTarget, 0);
    // -1 is the empty cast queue, while the attack queue below is empty at 0.
    EXPECT_EQ(g->control.queued.queuedCastPsionic, -1);
    EXPECT_EQ(g->control.queued.stickAttackTarget, 0);
    EXPECT_EQ(g->actionLockUntil, 0);
    // The monster is four cells off; a step towards it in the frame of death would show up here as
    // a request.
    EXPECT_TRUE(sent().empty());
}

TEST_F(ControlStep, AMissingOwnEntityStopsControlUntilItIsBack) {
    g->entities.erase(1);
    frame();
    // With no own entity the motion counts as not set up. When the entity returns, position and
    // last reported cell start over from its cell, not from the old one.
    EXPECT_EQ(m().initialised, 0);
    putEntity(1, KindPlayer, 20, 21);
    frame();
    EXPECT_EQ(m().initialised, 1);
    EXPECT_EQ(m().x, 20);
    EXPECT_EQ(m().y, 21);
    EXPECT_EQ(m().lastReported, (Cell{20, 21}));
}

TEST_F(ControlStep, QueuedCastWaitsForTheStickAndBecomesAnIntentWithoutIt) {
    putEntity(50, KindMonster, 11, 10);
    g->combat.psionics = {Psionic{9, 0, 0, 5, 0, 2}};
    g->items.pp = 10;
    g->combat.attackPoseUntil = g->now + 1;  // the stick is held without moving
    stick(1, 0);
    g->setPendingCast(9, 50, 2);
    frame(10);
    ASSERT_EQ(sentOf(msg::CastRequest).size(), 1u);
    // One byte for the psionic, then the target id as a 32-bit little-endian number.
    EXPECT_EQ(sentOf(msg::CastRequest)[0].payload, (std::vector<uint8_t>{9, 50, 0, 0, 0}));
    EXPECT_TRUE(g->isCastPending(9));

    g->control.stickHeld = false;
    g->actionLockUntil = 0;
    // The fixture's clock and the game's time are moved separately, so both get the second that
    // ends the pose.
    clock.advanceMs(1000);
    g->now += 1;
    g->setPendingCast(9, 50, 2);
    frame(10);
    EXPECT_EQ(g->control.queued.queuedCastPsionic, -1);
    EXPECT_EQ(g->control.intent.code, IntentCast) << "handed over as an ordinary cast";
    EXPECT_EQ(g->control.intent.psionicId, 9);

    g->resetIntent();
    // 4 PP do not cover the psionic's 5: the queue is emptied in the same frame and the count of
    // sent casts stays at 1.
    g->items.pp = 4;  // below the cost
    g->control.queued.queuedCastSent = -1;
    stick(1, 0);
    g->setPendingCast(9, 50, 2);
    frame(10);
    EXPECT_EQ(g->control.queued.queuedCastPsionic, -1);
    EXPECT_EQ(sentOf(msg::CastRequest).size(), 1u);
}

}  // namespace
}  // namespace kovrane::test
