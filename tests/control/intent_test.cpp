/*
 * Drives a game through its intents frame by frame and checks the requests that reach a recording
 * link, with their bytes and times. A test places entities around the player at (10, 10), sets an
 * intent and runs frames. A frame sends the request once the target is in reach and nothing holds
 * the player back; otherwise it walks or waits. The record of sent requests grows through a whole
 * test, so later counts include earlier requests unless the test clears it. The action lock also
 * outlives an intent, which is why some tests reset it by hand between steps.
 */
#include "control_fixture.h"
#include "known_psionic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

// Intents and their arrival actions: what is sent, when, and when an intent gives up.
namespace kovrane::test {
namespace {

struct IntentTest : ControlFixture {
    // Runs one frame and then drops whatever it sent, so that each test counts only its own
    // requests.
    IntentTest() {
        frame();
        link.sent.clear();
        link.sentAt.clear();
    }
    Intent& intent() { return g->control.intent; }
    // Runs frames until ms have passed.
    void runMs(double ms, float step = 10) {
        // Time moves in whole steps, so a time limit can be noticed up to one step late. With the
        // default of 10 ms, runMs(200) runs 20 frames.
        for (double t = 0; t < ms; t += step) frame(step);
    }
    // The milliseconds between neighbouring attack requests: n requests give n - 1 gaps, and fewer
    // than two give none.
    std::vector<uint32_t> attackGaps() const {
        std::vector<Sent> a = sentOf(msg::AttackRequest);
        std::vector<uint32_t> gaps;
        for (size_t i = 1; i < a.size(); ++i) gaps.push_back(a[i].at - a[i - 1].at);
        return gaps;
    }
};

TEST_F(IntentTest, RequestBytes) {
    knowPsionic(*g, 46, 3, 1, 2);
    putEntity(0x01020304, KindMonster, 11, 10);
    g->setAttackIntent(0x01020304);
    frame();
    putEntity(600, KindItem, 12, 12);
    // The action before may have left a lock that would hold this request back, so it is lifted
    // before each new intent.
    g->actionLockUntil = 0;
    g->setPickUpIntent(600);
    frame();
    putEntity(700, KindNpc, 12, 12).lookId = 3;
    g->actionLockUntil = 0;
    g->setTalkIntent(700);
    frame();
    g->actionLockUntil = 0;
    g->setCastIntent(46, 0x01020304, 2);
    frame();
    g->items.worn[4] = ItemRecord{};
    g->items.worn[4].itemId = 9;
    g->items.worn[4].count = 1;
    // The swap is no intent: it goes out from this call, without a frame.
    g->requestWeaponSwap();

    const std::vector<Sent> s = sent();
    // Exactly five, so no step may send an extra request. The rows are compared by position and
    // would be out of line otherwise.
    ASSERT_EQ(s.size(), 5u);
    // Entity ids travel as four bytes, lowest first: 600 is 0x258 and becomes 0x58, 2, 0, 0. A
    // cast puts the psionic's id in one byte before the target, and a swap has no payload.
    struct Row {
        uint8_t opcode;
        std::vector<uint8_t> payload;
    } rows[] = {
        {msg::AttackRequest, {4, 3, 2, 1}},
        {msg::PickUpRequest, {0x58, 2, 0, 0}},
        {msg::TalkRequest, {0xBC, 2, 0, 0}},
        {msg::CastRequest, {46, 4, 3, 2, 1}},
        {msg::SwapWeaponRequest, {}},
    };
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(s[i].opcode, rows[i].opcode) << i;
        EXPECT_EQ(s[i].payload, rows[i].payload) << i;
    }
}

TEST_F(IntentTest, AttackCadenceIsTheIntervalPlus40AndAtLeast240) {
    // The gap is the larger of interval + 40 and 240: 150 gives 190 and is raised to 240, while
    // 500 gives 540.
    struct Case {
        int32_t interval;
        uint32_t gap;
    } cases[] = {{150, 240}, {0, 240}, {500, 540}};
    for (const Case& c : cases) {
        link.sent.clear();
        link.sentAt.clear();
        g->items.attackIntervalMs = c.interval;
        putEntity(50, KindMonster, 11, 10);
        g->setAttackIntent(50);
        runMs(2200);
        const std::vector<uint32_t> gaps = attackGaps();
        ASSERT_GE(gaps.size(), 3u) << c.interval;
        for (uint32_t gap : gaps) {
            // Never early, and late by at most the one 10 ms frame in which the time runs out.
            EXPECT_GE(gap, c.gap) << c.interval;
            EXPECT_LE(gap, c.gap + 10) << c.interval;
        }
        // The 600 ms outlast the longest gap of 540, so the last attack of one case cannot delay
        // the first of the next.
        g->resetIntent();
        runMs(600);
    }
}

TEST_F(IntentTest, ASecondAttackIntentOnTheSameTargetKeepsCadenceAndFacing) {
    g->items.attackIntervalMs = 500;
    putEntity(50, KindMonster, 11, 10);
    g->setAttackIntent(50);
    frame(10);
    ASSERT_EQ(sentOf(msg::AttackRequest).size(), 1u);
    const uint32_t facingTicks = intent().attackFacingTicks;
    const int32_t facing = intent().attackFacing;
    EXPECT_EQ(facing, facingFromDelta(1, 0));
    runMs(200);
    // Repeating the intent must not restart the wait or send at once. The first attack is 200 ms
    // old here, 520 after the next run and 550 after the last, so the second one falls into that
    // final 30 ms.
    g->setAttackIntent(50);
    EXPECT_EQ(intent().attackFacingTicks, facingTicks);
    EXPECT_EQ(intent().attackFacing, facing);
    runMs(320);
    EXPECT_EQ(sentOf(msg::AttackRequest).size(), 1u) << "540 ms have not passed";
    runMs(30);
    EXPECT_EQ(sentOf(msg::AttackRequest).size(), 2u);
    EXPECT_EQ(g->control.hitTarget, 50);
    EXPECT_EQ(g->control.targetId, 50);
}

TEST_F(IntentTest, AGoneOrDeadTargetEndsTheIntentSilently) {
    putEntity(50, KindMonster, 20, 10);
    g->setAttackIntent(50);
    frame();
    EXPECT_FALSE(g->control.motion.path.empty()) << "walks towards it";
    // A dead monster may still be in the entity map, so zero HP has to end the intent just as the
    // erased item does further down.
    g->entities[50].hp = 0;
    frame();
    EXPECT_EQ(intent().code, IntentNone);
    EXPECT_TRUE(g->control.motion.path.empty());
    putEntity(51, KindItem, 20, 10);
    g->setPickUpIntent(51);
    g->entities.erase(51);
    frame();
    EXPECT_EQ(intent().code, IntentNone);
    EXPECT_TRUE(sentOf(msg::AttackRequest).empty());
}

TEST_F(IntentTest, CastOfAFinishingMoveTurnsIntoAnAttackUnlessAutoHuntRuns) {
    knowPsionic(*g, 61, 3, 1, 1);
    putEntity(50, KindMonster, 11, 10);
    g->setCastIntent(61, 50, 1);
    // Whether an attack follows is decided when the intent is set, not when the cast goes out.
    EXPECT_EQ(intent().keepAttacking, 1);
    frame();
    ASSERT_EQ(sentOf(msg::CastRequest).size(), 1u);
    EXPECT_EQ(intent().code, IntentAttack);
    EXPECT_EQ(intent().targetId, 50);
    EXPECT_EQ(intent().resumePsionic, 61);
    EXPECT_GT(g->actionLockUntil, g->now) << "psionic 61 holds the action lock";

    // The attack waits for the cast's pose (up to 1 s) before it resumes.
    g->actionLockUntil = 0;
    runMs(500);
    EXPECT_TRUE(sentOf(msg::AttackRequest).empty());
    // Stands in for the start of the cast. Until this time is set the attack is held back even
    // though the action lock is open, and afterwards the next frame sends it.
    g->combat.lastCastAt = g->now;
    frame(10);
    EXPECT_EQ(sentOf(msg::AttackRequest).size(), 1u);

    g->resetIntent();
    // While auto-hunt runs, the same cast on the same target leaves no attack behind, and the
    // intent ends once it is sent.
    g->control.autoHunt.running = 1;
    g->setCastIntent(61, 50, 1);
    EXPECT_EQ(intent().keepAttacking, 0);
    runMs(300);
    EXPECT_EQ(sentOf(msg::CastRequest).size(), 2u);
    EXPECT_EQ(intent().code, IntentNone);

    g->control.autoHunt.running = 0;
    // Psionics 60, 61 and 63 turn into an attack by themselves, but 61 does not do so on target 0
    // or 1. Psionic 12 only carries on an attack that was already running on the target.
    struct Case {
        int32_t psionic, target;
        bool attacking, keep;
    } cases[] = {{60, 50, false, true}, {63, 50, false, true}, {12, 50, false, false}, {12, 50, true, true},
                 {61, 0, false, false}, {61, 1, false, false}};
    for (const Case& c : cases) {
        g->resetIntent();
        if (c.attacking) g->setAttackIntent(50);
        g->setCastIntent(c.psionic, c.target, 0);
        EXPECT_EQ(intent().keepAttacking, c.keep) << c.psionic << " on " << c.target;
        // The range was passed as 0 and comes out as 1, so a cast always has a reach of at least
        // one cell.
        EXPECT_EQ(intent().range, 1);
    }
}

// Psionics 46 and 47 are sent like other casts but leave the lock at 0, unlike 61 in the test
// above. An attack may therefore follow them without waiting for it.
TEST_F(IntentTest, SelfBuffsLeaveTheActionLockAlone) {
    knowPsionic(*g, 46, 3, 1, 1);
    knowPsionic(*g, 47, 3, 1, 1);
    putEntity(50, KindMonster, 11, 10);
    for (int32_t psionic : {46, 47}) {
        g->actionLockUntil = 0;
        g->setCastIntent(psionic, 50, 1);
        frame();
        EXPECT_EQ(g->actionLockUntil, 0) << psionic;
    }
    EXPECT_EQ(sentOf(msg::CastRequest).size(), 2u);
}

// A cast after a walk goes out like every other cast: the request is recorded, so a second tap
// within 1 s waits for the server's answer, and a cooldown still running keeps or drops it.
TEST_F(IntentTest, ACastAfterAWalkIsRecordedAndHeldByItsCooldown) {
    knowPsionic(*g, 12, 3, 1, 1);
    putEntity(50, KindMonster, 14, 10);
    g->control.targetId = 50;
    g->castPsionic(12);
    ASSERT_EQ(intent().code, IntentCast);
    // Sixty frames are only an upper bound, so that a walk which never arrives fails the count
    // below instead of looping for ever.
    for (int i = 0; i < 60 && sentOf(msg::CastRequest).empty(); ++i) {
        frame();
        answerAll();
    }
    ASSERT_EQ(sentOf(msg::CastRequest).size(), 1u);
    EXPECT_GT(g->control.motion.x, 10) << "it walked into reach first";
    EXPECT_EQ(g->combat.lastCastSentId, 12);
    EXPECT_FLOAT_EQ(g->combat.lastCastSentAt, g->now);
    EXPECT_TRUE(g->isCastPending(12));

    runMs(500);
    g->castPsionic(12);
    EXPECT_EQ(intent().code, IntentNone) << "no answer yet: the second tap does nothing";
    runMs(300);
    EXPECT_EQ(sentOf(msg::CastRequest).size(), 1u);

    // On arrival with 0.35 s of cooldown left the cast is dropped; with 0.25 s it waits and then goes.
    struct Case {
        float cooldown;
        bool sentLater;
    } cases[] = {{0.35f, false}, {0.25f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cooldown);
        // Lets the 1 s wait for an answer to the previous cast run out, so that only the cooldown
        // decides what happens next.
        runMs(1100);
        link.sent.clear(), link.sentAt.clear();
        // The extra 0.01 s is used up by the 10 ms frame below, so the cooldown has exactly 0.35
        // or 0.25 s left when the cast is tried.
        g->combat.psiCooldowns[12] = {1, g->now + 0.01f + c.cooldown};
        g->setCastIntent(12, 50, 1);
        frame(10);
        EXPECT_TRUE(sentOf(msg::CastRequest).empty());
        // The intent ends in both cases. A cast that waits lives on in pendingCast, and -1 there
        // means it was dropped.
        EXPECT_EQ(intent().code, IntentNone);
        EXPECT_EQ(g->combat.pendingCast.psionic, c.sentLater ? 12 : -1);
        runMs(500);
        EXPECT_EQ(sentOf(msg::CastRequest).size(), c.sentLater ? 1u : 0u);
    }
}

TEST_F(IntentTest, PickUpThreeCellsAwayWaitsOnlyForTheLastStep) {
    // A step of 0.35 s is far longer than the 0.12 s at which the request may go out, so there are
    // frames in which it has to wait.
    g->items.stepMs = 350;
    putEntity(600, KindItem, 13, 10);
    g->control.motion.steps = {{11, 10}};  // a step under way moves the destination to (11, 10)
    g->setPickUpIntent(600);
    bool sawWait = false;
    for (int i = 0; i < 20 && sentOf(msg::PickUpRequest).empty(); ++i) {
        // Read before the frame runs, because this is the walking time left when the frame decides
        // whether to send.
        const float before = g->walkTimeLeft();
        frame();
        if (sentOf(msg::PickUpRequest).empty()) {
            sawWait = sawWait || before > 0.12f;
        } else {
            // The small margin takes up rounding in the float times.
            EXPECT_LE(before, 0.12f + 1e-4f) << "sent with the step queue nearly walked";
        }
    }
    EXPECT_TRUE(sawWait);
    ASSERT_EQ(sentOf(msg::PickUpRequest).size(), 1u);
    EXPECT_EQ(intent().code, IntentNone);
    // The facing is the item's offset from the cell the step ends on: 13 - 11 = 2 across and 0
    // down.
    EXPECT_EQ(g->pendingFacing[0], 2);
    EXPECT_EQ(g->pendingFacing[1], 0);
    runMs(500);
    EXPECT_EQ(sentOf(msg::PickUpRequest).size(), 1u) << "once";
    EXPECT_EQ(g->control.motion.x, 11) << "no walking beyond the step under way";
}

TEST_F(IntentTest, TalkReachIsTwoCellsEitherWay) {
    putEntity(700, KindNpc, 12, 12).lookId = 3;
    EXPECT_TRUE(g->control.talkableMonsters.empty());
    g->setTalkIntent(700);
    frame();
    EXPECT_EQ(sentOf(msg::TalkRequest).size(), 1u) << "two cells diagonally is in reach";
    EXPECT_EQ(g->control.motion.x, 10);

    // From (10, 10) this NPC is three cells away along the row. One step to (11, 10) leaves two,
    // and the walk has to stop there.
    putEntity(701, KindNpc, 13, 10).lookId = 3;
    g->setTalkIntent(701);
    frame();
    EXPECT_EQ(sentOf(msg::TalkRequest).size(), 1u) << "three cells away is not";
    EXPECT_FALSE(g->control.motion.path.empty());
    // The steps need the server's answers to go on, so each frame is followed by answering what
    // was sent.
    for (int i = 0; i < 45; ++i) {
        frame();
        answerAll();
    }
    ASSERT_EQ(sentOf(msg::TalkRequest).size(), 2u);
    EXPECT_EQ(roundedCell(g->control.motion.x, g->control.motion.y), (Cell{11, 10})) << "stops where it reaches";
}

TEST_F(IntentTest, TalkingTurnsAnIdleNpcThatCanFaceEveryWay) {
    // The idle numbers 16 and 2 make eight facings, 4 and 1 only four. Both looks go straight into
    // the cache, while the look of the last case is not in it.
    LookDef full;
    full.actions["idle"] = LookAction{16, 2};
    LookDef four;
    four.actions["idle"] = LookAction{4, 1};
    g->world.looks.lookCache[3] = {full, true};
    g->world.looks.lookCache[4] = {four, true};
    struct Case {
        uint32_t look;
        uint8_t action;
        bool talkable, turns;
    } cases[] = {
        {3, ActStand, false, true},
        {4, ActStand, false, false},  // idle frames for four directions only
        {3, ActWalk, false, false},   // not in its idle pose
        {3, ActStand, true, false},   // a talkable monster is not turned
        {0xFFFFFFFEu, ActStand, false, false},
    };
    int32_t id = 700;
    for (const Case& c : cases) {
        // Each case gets a fresh id, so a turn recorded for an earlier NPC cannot pass for this
        // one.
        Entity& npc = putEntity(++id, KindNpc, 12, 12);
        npc.lookId = c.look;
        npc.drawnAction = c.action;
        npc.drawnDirection = 6;
        g->control.talkableMonsters.clear();
        if (c.talkable) g->control.talkableMonsters.insert(id);
        g->setTalkIntent(id);
        frame();
        // The talk request goes out in every case, one per id so far. Only the turn depends on the
        // look, the pose and the talkable set.
        ASSERT_EQ(sentOf(msg::TalkRequest).size(), static_cast<size_t>(id - 700)) << id;
        auto turn = g->control.npcTurns.find(id);
        ASSERT_EQ(turn != g->control.npcTurns.end(), c.turns) << id;
        if (c.turns) {
            EXPECT_EQ(turn->second.facing, 4) << "the player stands straight up the screen";
            // The old direction is kept beside the new one, since the turn would otherwise lose
            // it.
            EXPECT_EQ(turn->second.formerDirection, 6);
        }
    }
}

TEST_F(IntentTest, AWalkThatCannotLeaveItsCellIsGivenUpAtTheNinthFailure) {
    g->world.map.walk = asciiMap({
        ".....",
        ".###.",
        ".#.#.",
        ".###.",
        ".....",
    });
    // The player's own position and the server's idea of it are set together, because the fixture
    // starts both elsewhere.
    g->onPositionSet(2, 2, 0);
    serverMovesOwn(2, 2);
    g->walkToCell(0, 0);
    EXPECT_EQ(intent().blocked, 1);
    runMs(2150);
    EXPECT_EQ(intent().code, IntentWalk) << "eight failures by now";
    // Each failure adds a quarter, so eight make 2.0. The ninth comes within the next 300 ms and
    // ends the walk.
    EXPECT_FLOAT_EQ(intent().failures, 2.0f);
    runMs(300);
    EXPECT_EQ(intent().code, IntentNone);
}

TEST_F(IntentTest, AWalkToAWalledOffCellEndsAtTheClosestCell) {
    g->world.map.walk = asciiMap({
        "..........",
        "..........",
        "......###.",
        "......#.#.",
        "......###.",
        "..........",
    });
    g->onPositionSet(1, 3, 0);
    serverMovesOwn(1, 3);
    // The goal is itself a free cell, but walls close it in on all sides. Any cell just outside
    // them is two away, counting the larger of the two axis distances.
    g->walkToCell(7, 3);
    for (int i = 0; i < 200 && intent().code != IntentNone; ++i) {
        frame();
        answerAll();
    }
    EXPECT_EQ(intent().code, IntentNone);
    const Cell end = roundedCell(g->control.motion.x, g->control.motion.y);
    EXPECT_EQ(std::max(std::abs(end.x - 7), std::abs(end.y - 3)), 2) << "beside the walls, as near as it gets";
    EXPECT_TRUE(g->world.map.walk.isWalkable(end.x, end.y));
    EXPECT_FALSE(reports().empty());
}

// A default WalkMap has no cells to search, so the walk is refused at once and no intent is left.
TEST_F(IntentTest, WalkingNeedsAWalkGrid) {
    g->world.map.walk = WalkMap{};
    g->walkToCell(12, 10);
    EXPECT_EQ(intent().code, IntentNone);
}

TEST_F(IntentTest, WeaponSwapAtMostOnceASecondAndOnlyWithAWeapon) {
    g->requestWeaponSwap();
    EXPECT_TRUE(sentOf(msg::SwapWeaponRequest).empty()) << "no weapon, no swap";
    // Item id 0 is a real item: the count tells whether a slot is filled, not the id.
    g->items.worn[5].itemId = 0;
    g->items.worn[5].count = 1;
    g->requestWeaponSwap();
    clock.advanceMs(999);
    g->requestWeaponSwap();
    EXPECT_EQ(sentOf(msg::SwapWeaponRequest).size(), 1u);
    // The refused try at 999 ms must not restart the second, so one more millisecond is enough.
    clock.advanceMs(1);
    g->requestWeaponSwap();
    EXPECT_EQ(sentOf(msg::SwapWeaponRequest).size(), 2u);
}

TEST_F(IntentTest, WeaponRangeComesFromTheWornWeapon) {
    EXPECT_EQ(g->weaponRange(), 1);
    g->data.items[77].range = 3;
    g->data.items[78].range = 0;
    g->items.worn[4].itemId = 77;
    g->items.worn[4].count = 1;
    EXPECT_EQ(g->weaponRange(), 3);
    // A count of 0 means an empty slot even though the id is still there, so the range falls back
    // to 1. A weapon whose own range is 0 gives 1 as well.
    g->items.worn[4].count = 0;
    EXPECT_EQ(g->weaponRange(), 1);
    g->items.worn[4].itemId = 78;
    g->items.worn[4].count = 1;
    EXPECT_EQ(g->weaponRange(), 1);

    // A range 3 weapon hits from six cells away.
    g->items.worn[4].itemId = 77;
    putEntity(50, KindMonster, 16, 10);
    g->setAttackIntent(50);
    frame();
    EXPECT_EQ(sentOf(msg::AttackRequest).size(), 1u);
}

TEST_F(IntentTest, TalkTargetIsTheNearestNpcWithALook) {
    g->ownX = 0, g->ownY = 0;
    // A look of -1 becomes the largest unsigned value, which marks an NPC without a look.
    auto npc = [&](int32_t id, float wx, float wy, int32_t look) {
        Entity& e = g->entities[id];
        e.id = static_cast<uint32_t>(id);
        e.kind = KindNpc;
        e.lookId = static_cast<uint32_t>(look);
        e.drawnX = wx, e.drawnY = wy;
    };
    npc(20, 2.1f, 0, 4);
    npc(21, 0, 1.0f, 4);
    npc(22, 0.5f, 0, -1);
    npc(23, 0, -1.0f, 4);  // as near as 21, met later in id order
    // NPC 22 is nearest at 0.5 but has no look, so 21 at 1.0 wins. NPC 23 is just as far, and a
    // tie keeps the one met first.
    g->findTalkTarget();
    EXPECT_EQ(g->control.talkTargetId, 21);
    EXPECT_FALSE(g->control.talkTargetFallback);
    g->entities.erase(21);
    g->entities.erase(23);
    g->entities[20].drawnX = 2.2f;
    g->findTalkTarget();
    EXPECT_EQ(g->control.talkTargetId, 22) << "a lookless NPC only when no other is near";
    EXPECT_TRUE(g->control.talkTargetFallback);
    g->entities.erase(22);
    g->findTalkTarget();
    EXPECT_EQ(g->control.talkTargetId, 0) << "2.2 away is too far";
}

TEST_F(IntentTest, AttackChecks) {
    g->control.talkableMonsters = {50};
    EXPECT_FALSE(g->monsterAttackable(50));
    // Nothing with id 51 exists here: the check looks at the talkable set and PK mode, not at
    // whether the monster is there. PK mode lifts the protection of talkable ones.
    EXPECT_TRUE(g->monsterAttackable(51));
    g->control.pkMode = true;
    EXPECT_TRUE(g->monsterAttackable(50));

    g->actionLockUntil = g->now + 0.01f;
    EXPECT_TRUE(g->playerBusy());
    // A lock that ends exactly now no longer counts as busy.
    g->actionLockUntil = g->now;
    EXPECT_FALSE(g->playerBusy());
}

TEST_F(IntentTest, NoAttackWhileBusy) {
    putEntity(50, KindMonster, 11, 10);
    g->actionLockUntil = g->now + 0.5f;
    g->setAttackIntent(50);
    // The intent outlives the lock: 450 ms lie inside the 0.5 s, and the attack goes out by itself
    // in the 100 ms that follow.
    runMs(450);
    EXPECT_TRUE(sentOf(msg::AttackRequest).empty());
    runMs(100);
    EXPECT_EQ(sentOf(msg::AttackRequest).size(), 1u);
}

}  // namespace
}  // namespace kovrane::test
