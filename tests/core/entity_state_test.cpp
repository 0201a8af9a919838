/*
 * Feeds snapshot records and clock steps into a Game and checks the entity state that results. A
 * record adds a point, stamped with the stream clock, to the entity's path or restarts that path
 * on a jump. advanceEntity turns the path into the drawn position, direction and action: monsters
 * are read off it at the playback clock, other players walk after its last point. g->now is a
 * separate clock in seconds that times deaths, hits and HP losses. The tests set both clocks by
 * hand, so the order of clock step, record and frame matters.
 */
#include "tests/ui/frame_support.h"
#include "tests/world/FakeContent.h"
#include "world/Appearance.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kovrane::test {
namespace {

// The Game is new for every test, so clocks, tags and entities start fresh. apply returns a
// reference into g->entities, which lets a test keep looking at the same entity while later
// records change it. withPath builds an entity outside the Game instead, with exact point times;
// its path must hold at least one point, because the drawn position is taken from the front.
struct EntityFixture : ::testing::Test {
    std::unique_ptr<Game> g = worldGame();
    Entity& apply(const EntityRecord& r) {
        g->applySnapshotRecord(r);
        return g->entities.at(static_cast<int32_t>(r.id));
    }
    static Entity withPath(uint8_t kind, std::vector<PathPoint> path) {
        Entity e;
        e.id = 9;
        e.kind = kind;
        e.path = std::move(path);
        e.drawnX = e.path.front().x;
        e.drawnY = e.path.front().y;
        return e;
    }
};

// The first call starts the stream clock at 0, with playback 150 ms behind it. After that a tick
// counts for 100 ms when the gap to the previous one is usable: 1000 to 1003 gives 300 and 1003 to
// 1033 gives 3000. A gap of 31, a repeated tick, a tick going backwards or a missing one adds a
// plain 100, so the clock moves on with each message.
TEST_F(EntityFixture, StreamClockStepsByServerTicks) {
    g->advanceStreamClock(false, 0);
    EXPECT_FLOAT_EQ(g->streamClockMs, 0);
    EXPECT_FLOAT_EQ(g->playbackClockMs, -150);
    struct Step {
        bool hasTick;
        uint32_t tick;
        float added;
    } steps[] = {{true, 1000, 100},  // no previous tick
                 {true, 1003, 300},  {true, 1033, 3000}, {true, 1064, 100},  // 31 ticks: 100
                 {true, 1064, 100},  {true, 1060, 100},  {false, 0, 100},    {true, 1061, 100}};
    float expected = 0;
    for (const Step& s : steps) {
        g->advanceStreamClock(s.hasTick, s.tick);
        expected += s.added;
        EXPECT_FLOAT_EQ(g->streamClockMs, expected) << s.tick;
    }
    // The tag counts clock steps, not milliseconds: one call before the loop and eight inside it
    // make 9.
    EXPECT_EQ(g->monsterHpTag, 9);
}

TEST_F(EntityFixture, NewEntityAndJumpShowAtTheSnapshotAtOnce) {
    g->advanceStreamClock(false, 0);
    Entity& e = apply(entityAt(5, KindMonster, 10, 2, ActWalk));
    EXPECT_FLOAT_EQ(e.drawnX, 4.0f);    // (10 - 2) / 2
    EXPECT_FLOAT_EQ(e.drawnY, -3.0f);   // -(10 + 2) / 4
    EXPECT_EQ(e.drawnAction, ActWalk);
    ASSERT_EQ(e.path.size(), 1u);
    // The clock moves before the second record so that its point gets a later time than the first.
    // That point is appended while the drawn position stays put until advanceEntity runs. The jump
    // to cell 20 throws the older points away, so nothing is left to interpolate from, and x goes
    // straight to (20 - 2) / 2 = 9.
    g->advanceStreamClock(false, 0);
    apply(entityAt(5, KindMonster, 12, 2, ActWalk));  // 1.118 units: a step
    EXPECT_EQ(e.path.size(), 2u);
    EXPECT_FLOAT_EQ(e.drawnX, 4.0f) << "an ordinary step is interpolated, not jumped to";
    apply(entityAt(5, KindMonster, 20, 2, ActWalk));  // 4 units from the last point
    EXPECT_EQ(e.path.size(), 1u);
    EXPECT_FLOAT_EQ(e.drawnX, 9.0f);
}

// Fifteen records, one per clock step, carry the times 0 to 1400. The three oldest (0, 100 and
// 200) fall off the front, which leaves 300 to 1400. The steps of 0.1 cell are small on purpose: a
// jump would restart the path and hide the limit.
TEST_F(EntityFixture, PathKeepsTheTwelveNewestPoints) {
    for (int i = 0; i < 15; ++i) {
        g->advanceStreamClock(false, 0);
        apply(entityAt(5, KindMonster, 10 + i * 0.1f, 2));
    }
    const Entity& e = g->entities.at(5);
    ASSERT_EQ(e.path.size(), 12u);
    EXPECT_FLOAT_EQ(e.path.front().time, 300);
    EXPECT_FLOAT_EQ(e.path.back().time, 1400);
}

// Distances are in world units, where 4 cells along u are 2 across and 1 down, about 2.24. The
// move from 14 to 30 is 16 cells, so 8 across and 4 down, about 8.9. ownId has to be set before
// the records, since the gate concerns the own player.
TEST_F(EntityFixture, OwnJumpFarAwayStartsTheWorldGate) {
    g->ownId = 1;
    apply(entityAt(1, KindPlayer, 10, 10));
    apply(entityAt(1, KindPlayer, 14, 10));  // 2.24 units: a jump but not far
    EXPECT_FALSE(g->world.worldGate.active);
    apply(entityAt(1, KindPlayer, 30, 10));  // 8.9 units
    EXPECT_TRUE(g->world.worldGate.active);
    EXPECT_EQ(g->world.worldGate.reason, "a jump");
}

// The look packs two values: 3 << 28 with 1234 reads as variant 3 of look 1234. A 7 in the same
// bits is not taken as a variant and gives 0. The split is for monsters with a non-negative look;
// a player with the very same bits gets variant 0.
TEST_F(EntityFixture, MonsterLookCarriesItsVariantInTheTopBits) {
    EntityRecord r = entityAt(5, KindMonster, 0, 0);
    r.look = static_cast<int32_t>((3u << 28) | 1234);
    EXPECT_EQ(apply(r).variant, 3);
    EXPECT_EQ(g->entities.at(5).lookId, 1234u);
    r.look = static_cast<int32_t>((7u << 28) | 1234);
    EXPECT_EQ(apply(r).variant, 0);
    r.look = -5;
    EXPECT_EQ(apply(r).lookId, static_cast<uint32_t>(-5)) << "a negative look stays whole";
    r.kind = KindPlayer;
    r.look = static_cast<int32_t>((3u << 28) | 1234);
    EXPECT_EQ(apply(r).variant, 0);
}

// A monster seen alive first gets its death time set to now plus 0.37 s, so 10 becomes 10.37, and
// stays standing on screen until then. -1 means no delay is pending. The revival at 13 must clear
// the old time, or it would linger on a living entity.
TEST_F(EntityFixture, DeathShowsAfterADelayOnlyForAKnownEntity) {
    g->now = 10;
    Entity& e = apply(entityAt(5, KindMonster, 0, 0, ActWalk));
    apply(entityAt(5, KindMonster, 0, 0, ActDead));
    EXPECT_FLOAT_EQ(e.deadShownAfter, 10.37f);
    Entity& born = apply(entityAt(6, KindMonster, 0, 0, ActDead));
    EXPECT_FLOAT_EQ(born.deadShownAfter, -1) << "an entity first seen dead shows dead at once";
    g->now = 13;
    apply(entityAt(5, KindMonster, 0, 0, ActStand));
    EXPECT_FLOAT_EQ(e.deadShownAfter, -1) << "revived more than 2 s later";
}

// The last argument of entityAt is the HP. A living target must survive its own record, so the
// first check guards against clearing the target on any update at all.
TEST_F(EntityFixture, DeadTargetMonsterIsDropped) {
    g->control.targetId = 5;
    apply(entityAt(5, KindMonster, 0, 0, ActStand, 10));
    EXPECT_EQ(g->control.targetId, 5);
    apply(entityAt(5, KindMonster, 0, 0, ActDead, 0));
    EXPECT_EQ(g->control.targetId, 0);
}

// Position is blended between the two points around the clock: 1050 lies halfway between 1000 and
// 1100, so x is 0.5. Direction is not blended but comes from the segment's end point, hence 2 at
// 1050 and 3 at 1150. Before the first point and after the last one the entity rests on that
// point; nothing is extrapolated.
TEST_F(EntityFixture, InterpolatesOnThePlaybackClock) {
    Entity e = withPath(KindMonster, {{1000, 0, 0, 1, ActWalk}, {1100, 1, 0, 2, ActWalk}, {1200, 1, 1, 3, ActStand}});
    struct Case {
        float clock, x, y;
        uint8_t direction;
    } cases[] = {{900, 0, 0, 1},  {1000, 0, 0, 1}, {1050, 0.5f, 0, 2}, {1150, 1, 0.5f, 3},
                 {1200, 1, 1, 3}, {5000, 1, 1, 3}};
    for (const Case& c : cases) {
        g->playbackClockMs = c.clock;
        g->advanceEntity(e, 0.016f);
        EXPECT_NEAR(e.drawnX, c.x, 1e-5) << c.clock;
        EXPECT_NEAR(e.drawnY, c.y, 1e-5) << c.clock;
        EXPECT_EQ(e.drawnDirection, c.direction) << c.clock;
    }
}

// Two points sharing a time would make a segment of zero length and a division by zero, so its
// length counts as 1 ms. At 1000.5 the later segment is the one used: half of the way from 2 to 4
// gives 3.
TEST_F(EntityFixture, PointsWithEqualTimesCountAsOneMillisecondApart) {
    Entity e = withPath(KindMonster, {{1000, 0, 0, 0, ActWalk}, {1000, 2, 0, 0, ActWalk}, {1001, 4, 0, 0, ActWalk}});
    g->playbackClockMs = 1000.5f;
    g->advanceEntity(e, 0.016f);
    EXPECT_NEAR(e.drawnX, 3.0f, 1e-4) << "between the second and third point";
}

// While moving, a run at the start of the segment wins over the stand at its end, but a death at
// the end wins over the start. An attack cannot be shown while sliding along: a monster walks
// instead, an NPC takes the end's action. Without movement the end point's action is used as it
// is.
TEST_F(EntityFixture, ActionOfAMovingSegment) {
    struct Case {
        uint8_t kind, p, q;
        bool moving;
        uint8_t expected;
    } cases[] = {{KindMonster, ActRun, ActStand, true, ActRun},   {KindMonster, ActStand, ActDead, true, ActDead},
                 {KindMonster, ActAttack, ActStand, true, ActWalk}, {KindNpc, ActAttack, ActStand, true, ActStand},
                 {KindMonster, ActWalk, ActAttack, false, ActAttack}};
    for (const Case& c : cases) {
        Entity e = withPath(c.kind, {{0, 0, 0, 0, c.p}, {100, c.moving ? 1.0f : 0.0f, 0, 0, c.q}});
        // 99 is none of the expected actions, so every case counts as a change and must reset the
        // animation clock.
        e.drawnAction = 99;
        g->playbackClockMs = 50;
        g->now = 100;  // far from any hit or death time
        g->advanceEntity(e, 0.016f);
        EXPECT_EQ(e.drawnAction, c.expected) << int(c.p) << "->" << int(c.q);
        EXPECT_FLOAT_EQ(e.animClock, 0) << "a new action restarts its animation";
    }
}

// Both corrections replace the path's action by standing for a while. The death at 5.2 is still
// hidden at 5.0 and shown at 5.3. The attack is judged at the same 5.3, only 0.3 s after hitTime,
// so it is inside the 0.8 s window.
TEST_F(EntityFixture, DeathAndAttackCorrections) {
    Entity e = withPath(KindMonster, {{0, 0, 0, 0, ActDead}});
    g->now = 5;
    e.deadShownAfter = 5.2f;
    g->advanceEntity(e, 0.016f);
    EXPECT_EQ(e.drawnAction, ActStand);
    g->now = 5.3f;
    g->advanceEntity(e, 0.016f);
    EXPECT_EQ(e.drawnAction, ActDead);
    Entity a = withPath(KindMonster, {{0, 0, 0, 0, ActAttack}});
    a.hitTime = 5.0f;
    a.drawnAction = 9;
    g->advanceEntity(a, 0.016f);
    EXPECT_EQ(a.drawnAction, ActStand)
        << "an attack within 0.8 s of its swing's start shows standing: the swing pose shows it";
}

// Other players do not follow the playback clock; they walk towards the last path point at a pace
// set by their action. The gap picks the behaviour: 7 cells are jumped, 3 cells are walked faster
// than normal, 1.5 cells at the normal pace. Results are compared in cells, because the pace is
// given per cell.
TEST_F(EntityFixture, OtherPlayerSnapsWalksAndCatchesUp) {
    // Points in cells along u; the player stands at cell (0, 0).
    auto playerBehind = [](float cells, uint8_t action) {
        Entity e = withPath(KindPlayer, {{0, cellToWorldX(cells, 0), cellToWorldY(cells, 0), 6, action}});
        e.drawnX = 0;
        e.drawnY = 0;
        e.drawnAction = action;
        return e;
    };
    Entity far = playerBehind(7, ActWalk);
    g->advanceEntity(far, 0.016f);
    EXPECT_NEAR(worldToCellU(far.drawnX, far.drawnY), 7, 1e-4) << "7 cells behind snaps";

    Entity near = playerBehind(1.5f, ActWalk);
    g->advanceEntity(near, 0.1f);
    EXPECT_NEAR(near.speedFactor, 1.0f, 1e-6) << "1.5 cells: the normal pace";
    EXPECT_NEAR(worldToCellU(near.drawnX, near.drawnY), 0.2f, 1e-4) << "0.1 s at 500 ms per cell";

    // The factor climbs over several frames instead of leaping to its goal, so after three short
    // frames it is above 1.05 yet still below 1.4.
    Entity behind = playerBehind(3, ActWalk);
    for (int i = 0; i < 3; ++i) g->advanceEntity(behind, 0.016f);
    EXPECT_GT(behind.speedFactor, 1.05f);
    EXPECT_LT(behind.speedFactor, 1.4f);
    Entity running = playerBehind(3, ActRun);
    // Starting from a raised factor lets a single frame prove the catching up: a plain run at 350
    // ms per cell would cover 0.05 / 0.35, about 0.14 cells.
    running.speedFactor = 1.4f;
    g->advanceEntity(running, 0.05f);
    EXPECT_EQ(running.drawnAction, ActRun);
    EXPECT_GT(worldToCellU(running.drawnX, running.drawnY), 0.05f / 0.35f);
}

// The step under way leads from u = 0.5 to cell 1 while the target lies at -2. stepU holds the
// cell walked to, not a direction, so turning round makes it 0 and not -1. Finishing the old step
// first would carry the player further away before it came back.
TEST_F(EntityFixture, StepTowardATargetStraightBehindIsTurnedRound) {
    Entity e = withPath(KindPlayer, {{0, cellToWorldX(-2, 0), cellToWorldY(-2, 0), 2, ActWalk}});
    e.drawnX = cellToWorldX(0.5f, 0);
    e.drawnY = cellToWorldY(0.5f, 0);
    e.drawnAction = ActWalk;
    e.stepping = 1;
    e.stepU = 1;
    e.stepV = 0;
    g->advanceEntity(e, 0.1f);
    EXPECT_EQ(e.stepU, 0);
    EXPECT_LT(worldToCellU(e.drawnX, e.drawnY), 0.5f);
}

// The entities are written into the map directly, so the point times are exactly those listed. A
// walking monster is taken to carry on at its last speed to the next whole cell, here from 1.5 to
// 2. Once it stands, the time of the first point at the resting place counts: 1200 - 1000 = 0.2 s,
// not the 0.3 s of the newest point.
TEST_F(EntityFixture, ArrivalTimes) {
    g->ownId = 1;
    g->playbackClockMs = 1000;
    Entity& m = g->entities[5];
    m.id = 5;
    m.kind = KindMonster;
    m.action = ActWalk;
    // Moving along +u by half a cell per 100 ms; the last point is at u = 1.5.
    m.path = {{1000, cellToWorldX(0.5f, 0), cellToWorldY(0.5f, 0), 0, ActWalk},
              {1100, cellToWorldX(1.0f, 0), cellToWorldY(1.0f, 0), 0, ActWalk},
              {1200, cellToWorldX(1.5f, 0), cellToWorldY(1.5f, 0), 0, ActWalk}};
    // 0.2 s to the last point plus half a cell at 0.005 cells per ms: 0.1 s.
    EXPECT_NEAR(g->entityTimeToArrive(5), 0.3f, 1e-4);
    m.path.push_back(m.path.back());  // standing at the end: arrival is the first of the equal run
    m.path.back().time = 1300;
    EXPECT_NEAR(g->entityTimeToArrive(5), 0.2f, 1e-4);
    g->playbackClockMs = 2000;
    EXPECT_FLOAT_EQ(g->entityTimeToArrive(5), 0) << "never below 0";
    m.action = ActDead;
    g->playbackClockMs = 1000;
    EXPECT_FLOAT_EQ(g->entityTimeToArrive(5), 0);

    Entity& p = g->entities[7];
    p.id = 7;
    p.kind = KindPlayer;
    p.action = ActRun;
    p.path = {{0, cellToWorldX(0.5f, 0), cellToWorldY(0.5f, 0), 0, ActRun}};
    // A player has no use for the point times here: half a cell at the running pace of 350 ms is
    // 0.175 s. Five cells would take 1.75 s and are held at 0.3 s. The own player and unknown ids
    // give 0.
    EXPECT_NEAR(g->entityTimeToArrive(7), 0.175f, 1e-5);
    p.path[0].x = cellToWorldX(5, 0);
    p.path[0].y = cellToWorldY(5, 0);
    EXPECT_FLOAT_EQ(g->entityTimeToArrive(7), 0.3f);
    EXPECT_FLOAT_EQ(g->entityTimeToArrive(1), 0);
    EXPECT_FLOAT_EQ(g->entityTimeToArrive(404), 0);
}

// A loss may reach hp through the server's update before the hit is seen on screen. Each pending
// loss remembers the hpTag it was added under; once hpTag is newer and the hit is not yet due, the
// amount is added back. Here 80 + 30 = 110 is held at maxHp 100. At now = 2 the hits are due and
// the true 80 shows.
TEST_F(EntityFixture, PendingHpIsShownOnlyWhereTheServerIsAhead) {
    g->hp = 80;
    g->maxHp = 100;
    g->now = 1;
    g->addPendingHp(30, 2.0f);  // tag 0
    EXPECT_EQ(g->predictedHp(), 80) << "no newer HP update carries that loss yet";
    g->hpTag = 1;                   // the HP update that already took the 30 arrived
    EXPECT_EQ(g->predictedHp(), 100) << "the drop shows only when the hit lands";
    g->addPendingHp(10, 2.0f);      // after the last update: does not count
    EXPECT_EQ(g->predictedHp(), 100);
    g->now = 2.0f;
    EXPECT_EQ(g->predictedHp(), 80);
    g->hp = 5;
    g->now = 3;
    g->hpTag = 0;
    g->addPendingHp(50, 4);
    ASSERT_FALSE(g->pendingHp.empty());
    EXPECT_EQ(g->pendingHp.back().amount, 5) << "never more than the HP there is";
}

// The lists stay bounded even if hits never come due: 32 entries for the own player, 16 per
// monster. A hit of 99 on a monster with 50 HP is stored as 50. An unknown id must not create an
// empty list in the map.
TEST_F(EntityFixture, PendingListsAreCapped) {
    g->hp = 100;
    for (int i = 0; i < 33; ++i) g->addPendingHp(1, 10);
    EXPECT_EQ(g->pendingHp.size(), 32u);
    apply(entityAt(5, KindMonster, 0, 0, ActStand, 50));
    for (int i = 0; i < 17; ++i) g->addPendingMonsterHp(5, 99, 10);
    ASSERT_EQ(g->pendingMonsterHp.at(5).size(), 16u);
    EXPECT_EQ(g->pendingMonsterHp.at(5)[0].amount, 50);
    g->addPendingMonsterHp(404, 5, 10);
    EXPECT_EQ(g->pendingMonsterHp.count(404), 0u);
}

// Facings go round in eighths: 0 at (1, 1), 1 at (0, 1), 2 at (-1, 1) and so on to 7 at (1, 0).
// The two functions differ for a zero delta: octantOf gives 0, facingFromDelta gives -1, so a
// caller can tell that there is no direction.
TEST(Directions, OctantsAndFacings) {
    EXPECT_EQ(octantOf(1, 1), 0);
    EXPECT_EQ(octantOf(1, -1), 6);
    EXPECT_EQ(octantOf(0, 0), 0);
    EXPECT_EQ(octantOf(-1, -1), 4);
    EXPECT_EQ(octantOf(-1, 1), 2);
    struct Case {
        float dx, dy;
        int32_t facing;
    } cases[] = {{1, 1, 0},   {1, -1, 6}, {0, 0, -1}, {-1, -1, 4}, {-1, 1, 2},
                 {1, 0, 7},   {0, 1, 1},  {-1, 0, 3}, {0, -1, 5}};
    for (const Case& c : cases) EXPECT_EQ(facingFromDelta(c.dx, c.dy), c.facing) << c.dx << "," << c.dy;
}

// Code 9 sets no lock. Code 3 locks for 0.4 s, or for attackDelayMs when that is longer: 10 + 1 =
// 11. A later code 1 leaves the 11 standing. Code 0 is the exception to the rule in the test's
// name, as it pulls the lock back to now and so ends it.
TEST_F(EntityFixture, ActionLockNeverShortens) {
    g->now = 10;
    g->setActionLock(9);
    EXPECT_FLOAT_EQ(g->actionLockUntil, 0);
    g->setActionLock(3);
    EXPECT_FLOAT_EQ(g->actionLockUntil, 10.4f);
    g->attackDelayMs = 1000;
    g->setActionLock(3);
    EXPECT_FLOAT_EQ(g->actionLockUntil, 11.0f);
    g->setActionLock(1);
    EXPECT_FLOAT_EQ(g->actionLockUntil, 11.0f);
    g->setActionLock(7);
    EXPECT_FLOAT_EQ(g->actionLockUntil, 12.2f);
    g->setActionLock(0);
    EXPECT_FLOAT_EQ(g->actionLockUntil, 10.0f);
}

// startHitReaction takes the attacker first and the victim second. The facing is worked out from
// cells: (1, 1) gives 0, though in world units the same delta points straight down.
// scheduleHitReaction marks its second argument, 0.37 s from now, and leaves an item at -1.
TEST_F(EntityFixture, HitReactionsAndFacing) {
    g->now = 4;
    g->combat.hitStopSeconds = 0.1f;
    apply(entityAt(2, KindPlayer, 0, 0, ActWalk));
    apply(entityAt(3, KindMonster, 1, 1));
    g->startHitReaction(2, 3, 1);  // walking player 2 swings at monster 3
    const Entity& p = g->entities.at(2);
    EXPECT_FLOAT_EQ(p.attackStart, 4.1f) << "the swing waits out the hit stop";
    EXPECT_FLOAT_EQ(p.hitTime, 4.1f);
    EXPECT_EQ(p.attackDirection, 0);
    EXPECT_EQ(p.hitWhileMoving, 1);
    EXPECT_TRUE(p.attackKeep);
    EXPECT_EQ(p.secondAttackWanted, 1);
    g->scheduleHitReaction(3, 2);
    EXPECT_FLOAT_EQ(p.reactionDue, 4.37f);
    apply(entityAt(8, KindItem, 0, 0));
    g->scheduleHitReaction(3, 8);
    EXPECT_FLOAT_EQ(g->entities.at(8).reactionDue, -1);

    g->ownId = 1;
    apply(entityAt(1, KindPlayer, 0, 0));
    // A facing stored one second ago is still used. (1, -1) turns into direction 6, and the time
    // then goes to -100 so that the same request is not applied twice.
    g->pendingFacing[0] = 1;
    g->pendingFacing[1] = -1;
    g->pendingFacingTime = 3;
    g->applyPendingFacing();
    EXPECT_EQ(g->entities.at(1).pickupDirection, 6);
    EXPECT_FLOAT_EQ(g->entities.at(1).pickupStart, g->now) << "no step under way: the gesture starts now";
    EXPECT_FLOAT_EQ(g->pendingFacingTime, -100);
}

// A snapshot is a count, that many records and the server tick. The cut message holds a complete
// record for id 9, yet 9 must not appear: everything is read before the first change is made. The
// gone notice removes the entity and also clears a target pointing at it, which would otherwise
// name an entity that no longer exists.
TEST_F(EntityFixture, SnapshotMessagesApplyWholeOrNotAtAll) {
    MessageWriter good(msg::EntitySnapshotNotice);
    good.u16(2).record(entityAt(5, KindMonster, 1, 1)).record(entityAt(6, KindNpc, 2, 2)).u32(777);
    g->onPacket(good.bytes);
    EXPECT_EQ(g->entities.size(), 2u);
    EXPECT_EQ(g->serverTick, 777u);
    MessageWriter cut(msg::EntitySnapshotNotice);
    cut.u16(2).record(entityAt(9, KindMonster, 1, 1));
    cut.bytes.insert(cut.bytes.end(), {1, 0, 0});  // the second record breaks off
    g->onPacket(cut.bytes);
    EXPECT_EQ(g->entities.count(9), 0u);
    EXPECT_EQ(g->monsterHpTag, 1) << "the clock did not move for the dropped message";
    g->control.targetId = 6;
    g->onPacket(MessageWriter(msg::EntityGoneNotice).u32(6).bytes);
    EXPECT_EQ(g->entities.count(6), 0u);
    EXPECT_EQ(g->control.targetId, 0);
}

}  // namespace
}  // namespace kovrane::test

// Snapshot side work: player names kept out of the Traditional conversion, player
// parts made again when the look changes, the frames of a new monster asked for.
namespace kovrane::test {
namespace {

// Adds names and looks to the records. kept looks straight into the set of texts that the
// conversion leaves alone.
struct SnapshotSideWork : EntityFixture {
    FakeContent content{false};
    EntityRecord named(uint32_t id, uint8_t kind, const std::string& name, int32_t look = 0) {
        EntityRecord r = entityAt(id, kind, 10, 10);
        r.name = name;
        r.look = look;
        return r;
    }
    bool kept(const std::string& name) const { return g->assets.traditionalState.protectedSet.count(name) != 0; }
};

TEST_F(SnapshotSideWork, NewAndRenamedPlayersKeepTheirNames) {
    apply(named(1, KindPlayer, "龙王"));
    EXPECT_TRUE(kept("龙王"));
    apply(named(1, KindPlayer, "龙王"));
    apply(named(1, KindPlayer, "凤凰|鳳凰"));  // renamed; a name of two halves keeps both
    EXPECT_TRUE(kept("凤凰|鳳凰"));
    EXPECT_TRUE(kept("凤凰"));
    EXPECT_TRUE(kept("鳳凰"));
    apply(named(2, KindMonster, "龟仙人"));
    apply(named(3, KindNpc, "药师"));
    EXPECT_FALSE(kept("龟仙人"));
    EXPECT_FALSE(kept("药师"));
    // What that means on screen: the name is drawn as written while other text converts.
    g->assets.traditionalOn = 1;
    std::string scratch;
    // Protection works on the whole text: the full name is in the set and comes back unchanged,
    // while its first character alone is not and converts.
    EXPECT_EQ(g->assets.toTraditional("龙王", scratch), "龙王");
    EXPECT_EQ(g->assets.toTraditional("龙", scratch), "龍");
}

// The expected keys come from calling playerPartKeys directly, so this checks when the parts are
// made again, not which parts a look has.
TEST_F(SnapshotSideWork, AChangedLookMakesThePartsAgain) {
    const uint32_t first = 0x000FF0F0u, second = 0x0021F312u;
    Entity& e = apply(named(4, KindPlayer, "a", static_cast<int32_t>(first)));
    int32_t folder = -1;
    EXPECT_EQ(e.partKeys, playerPartKeys(first, folder));
    EXPECT_EQ(e.partsFolder, folder);
    EXPECT_EQ(e.partsLook, first);
    e.partKeys = {"kept"};  // the same look again: nothing is made
    apply(named(4, KindPlayer, "a", static_cast<int32_t>(first)));
    EXPECT_EQ(e.partKeys, std::vector<std::string>{"kept"});
    apply(named(4, KindPlayer, "a", static_cast<int32_t>(second)));
    EXPECT_EQ(e.partKeys, playerPartKeys(second, folder));
    EXPECT_EQ(e.partsFolder, folder);
    EXPECT_EQ(e.partsLook, second);
    // Monsters have no player parts.
    EXPECT_TRUE(apply(named(5, KindMonster, "m", 7)).partKeys.empty());
}

// Look 7 has 8 idle and 16 walk frames, so one new monster queues 24 pictures, idle first, with
// walk ending at f015. The index is loaded before any record arrives, since the look id has to
// lead to the orc folder.
TEST_F(SnapshotSideWork, NewMonstersHaveTheirFramesAskedFor) {
    content.write("looks/looks.json", R"([{"id": 7, "dir": "orc"}])");
    content.write("looks/orc/look.json", R"({"pivotX": 1, "pivotY": 2, "w": 3, "h": 4,
        "actions": {"idle": {"frames": 8, "perDir": 1}, "walk": {"frames": 16, "perDir": 2}}})");
    g->world.looks.loadIndex(g->assets);
    auto queued = [&] { return std::vector<std::string>(g->assets.lowQueue.begin(), g->assets.lowQueue.end()); };

    apply(named(6, KindMonster, "", 7 | (2 << 28)));  // a variant in the top bits: the look is still 7
    std::vector<std::string> all = queued();
    ASSERT_EQ(all.size(), 24u);
    EXPECT_EQ(all.front(), "looks/orc/idle/f000.png");
    EXPECT_EQ(all.back(), "looks/orc/walk/f015.png");
    apply(named(6, KindMonster, "", 7));  // seen again: nothing more
    apply(named(8, KindNpc, "", 7));      // not a monster
    EXPECT_EQ(queued().size(), 24u);

    g->noPrefetch = true;
    apply(named(9, KindMonster, "", 7));
    EXPECT_EQ(queued().size(), 24u);
}

}  // namespace
}  // namespace kovrane::test
