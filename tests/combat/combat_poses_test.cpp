// Combat poses: the cast pose's speed, breaks and walking, and monsters' timed poses with their
// variant looks, one-direction actions and the hold after a knock-back.

#include "core/Game.h"
#include "sound/Audio.h"
#include "tests/world/FakeContent.h"

#include <gtest/gtest.h>

#include <memory>

namespace kovrane {
namespace {

// Starts poses on hand-made entities, moves g->now by hand and asks the Game which frame,
// direction or pose time to draw. Poses are kept in g->combat.timedPoses and castPoses under the
// entity's id, so the tests read both the answer and the map: false with the record still there
// means "not now", false with the record gone means "over". The looks written in SetUp fix the
// expected results, since their folder names decide which variant is found and their frame counts
// decide the number of directions. No update runs here, so time stands still between the lines
// that change it.
constexpr int32_t ownPose = 1, mob = 2, other = 3;

struct CombatPosesTest : ::testing::Test {
    // Declared before g, so it is built first and destroyed after it; the content outlives the
    // Game that loads it.
    test::FakeContent content{false};
    std::unique_ptr<Game> g = std::make_unique<Game>();
    void SetUp() override {
        content.write("looks/looks.json", R"([{"id": 1, "dir": "m12_03"}, {"id": 2, "dir": "m12B_03"},
            {"id": 3, "dir": "m13_01"}, {"id": 4, "dir": "m13B_00"}, {"id": 5, "dir": "ab_1"},
            {"id": 6, "dir": "m14_01"}, {"id": 7, "dir": "ab_B_00"}, {"id": 8, "dir": "m15_02"},
            {"id": 9, "dir": "m15B_02"}])");
        auto look = [&](const char* dir, const char* actions) {
            content.write(std::string("looks/") + dir + "/look.json",
                          std::string(R"({"pivotX": 1, "pivotY": 1, "w": 1, "h": 1, "actions": )") + actions + "}");
        };
        // frames / perDir is the number of directions: 96 / 12, 32 / 4 and 8 / 1 all give 8. With
        // these three actions, poses 4, 5 and 6 each find theirs in look 1.
        look("m12_03", R"({"attack": {"frames": 96, "perDir": 12}, "attack2": {"frames": 32, "perDir": 4},
                            "a6": {"frames": 8, "perDir": 1}})");
        // The walk has 8 / 8 = 1 direction and the attack 48 / 6 = 8, which the direction checks
        // rely on. There is no "idle", so pose 177 has nothing to play on this variant.
        look("m12B_03", R"({"walk": {"frames": 8, "perDir": 8}, "attack": {"frames": 48, "perDir": 6}})");
        look("m13_01", R"({"attack": {"frames": 32, "perDir": 4}})");
        look("m13B_00", R"({"walk": {"frames": 64, "perDir": 8}})");
        look("ab_1", R"({"attack": {"frames": 8, "perDir": 1}})");
        look("m14_01", R"({"attack": {"frames": 8, "perDir": 1}})");
        // What ab_1 would take for its variant if a "_" at position 2 counted.
        look("ab_B_00", R"({"walk": {"frames": 8, "perDir": 1}})");
        // This look and its variant share no action name, so the action alone shows which of the
        // two a started pose came from.
        look("m15_02", R"({"attack": {"frames": 8, "perDir": 1}, "attack2": {"frames": 8, "perDir": 1},
                            "a6": {"frames": 8, "perDir": 1}})");
        look("m15B_02", R"({"idle": {"frames": 8, "perDir": 1}, "walk": {"frames": 8, "perDir": 1}})");
        content.write("looks/timing.json", R"({"looks": {"m12B_03": {"walk": {"fps": 10}}}})");
        g->world.looks.loadIndex(g->assets);
        g->ownId = ownPose;
        g->now = 20;
    }
    // operator[] adds the entity when the id is new and otherwise reuses it; the fields not set
    // here then keep their old values.
    Entity& put(int32_t id, uint8_t kind, uint32_t look) {
        Entity& e = g->entities[id];
        e.id = static_cast<uint32_t>(id);
        e.kind = kind;
        e.lookId = look;
        return e;
    }
    // The entity must have been put first, since operator[] would quietly add an empty one. The
    // last four arguments are outputs.
    bool pose(int32_t id, int32_t& look, std::string& action, int32_t& frame, int32_t& direction) {
        return g->timedPose(id, g->entities[id], look, action, frame, direction);
    }
};

TEST_F(CombatPosesTest, TimedPoseLooksAndActions) {
    Entity& m = put(mob, KindMonster, 1);
    m.drawnDirection = 5;
    struct Case {
        uint32_t ownLook;
        int32_t pose;
        bool started;
        int32_t look;
        const char* action;
    } cases[] = {
        {1, 178, true, 2, "walk"},     // m12_03 -> m12B_03
        {3, 178, true, 4, "walk"},     // m13_01 -> no m13B_01: m13B_00
        {6, 178, false, 0, ""},        // m14_01: neither variant
        {5, 178, false, 0, ""},        // ab_1: its "_" is too early
        {1, 180, true, 2, "attack"},
        {1, 177, false, 0, ""},        // the variant has no "idle"
        {1, 4, true, 1, "attack"},
        {1, 5, true, 1, "attack2"},
        {1, 6, true, 1, "a6"},
        {3, 6, false, 0, ""},          // no "a6"
        {1, 7, false, 0, ""},
        {1, 182, false, 0, ""},
    };
    for (const Case& c : cases) {
        // A pose left by the case before would make the empty() check of a refused case fail.
        g->combat.timedPoses.clear();
        m.lookId = c.ownLook;
        // Direction -1 asks for the entity's own drawnDirection, the 5 set above. A refused pose
        // must return false and leave no record either.
        EXPECT_EQ(g->startTimedPose(mob, c.pose, -1), c.started) << c.ownLook << " pose " << c.pose;
        if (!c.started) {
            EXPECT_TRUE(g->combat.timedPoses.empty());
            continue;
        }
        const TimedPose& p = g->combat.timedPoses.at(mob);
        EXPECT_EQ(p.lookId, c.look);
        EXPECT_EQ(p.action, c.action);
        EXPECT_EQ(p.direction, 5) << "its own direction";
        EXPECT_FLOAT_EQ(p.start, 20);
    }
    put(ownPose, KindPlayer, 1u << 24);
    EXPECT_FALSE(g->startTimedPose(ownPose, 4, 0)) << "monsters only";
    EXPECT_FALSE(g->startTimedPose(99, 4, 0)) << "in view only";
}

TEST_F(CombatPosesTest, CastsStartTheMonsterPoseOfTheirRow) {
    put(mob, KindMonster, 8);
    struct Case {
        int32_t psionic;
        const char* action;  // empty: no pose
        int32_t look;
    } cases[] = {
        {31, "a6", 8},       // pose 6
        {36, "attack", 8},   // pose 4
        {51, "attack2", 8},  // pose 5
        {55, "attack2", 8},
        {32, "idle", 9},     // pose 177 of the variant
        {33, "walk", 9},     // pose 178
        {35, "", 0},
        {3, "idle", 9},      // any other psionic: 177
    };
    // The target is not among the entities here, and the direction comes from the last argument,
    // 2. Psionic 32, for example, leads to pose 177 and so to "idle" of look 9, while 31 leads to
    // pose 6 and "a6" of the caster's own look 8.
    for (const Case& c : cases) {
        g->combat.timedPoses.clear();
        g->castExtras(c.psionic, mob, other, 2);
        if (!*c.action) {
            EXPECT_TRUE(g->combat.timedPoses.empty()) << c.psionic;
            continue;
        }
        // A missing record has to end the test here, as at() on the next line would throw.
        ASSERT_TRUE(g->combat.timedPoses.count(mob)) << c.psionic;
        const TimedPose& p = g->combat.timedPoses.at(mob);
        EXPECT_EQ(p.action, c.action) << c.psionic;
        EXPECT_EQ(p.lookId, c.look) << c.psionic;
        EXPECT_EQ(p.direction, 2) << c.psionic;
    }
}

TEST_F(CombatPosesTest, TimedPoseFramesDirectionAndEnd) {
    Entity& m = put(mob, KindMonster, 1);
    ASSERT_TRUE(g->startTimedPose(mob, 178, 3));
    EXPECT_FLOAT_EQ(g->combat.timedPoses[mob].length, 0.8f) << "8 frames at 10 fps";
    int32_t look = -1, frame = -1, direction = -1;
    std::string action;
    // 0.35 s at 10 fps is 3.5 frames, cut down to frame 3.
    g->now += 0.35f;
    ASSERT_TRUE(pose(mob, look, action, frame, direction));
    EXPECT_EQ(look, 2);
    EXPECT_EQ(action, "walk");
    EXPECT_EQ(frame, 3);
    EXPECT_EQ(direction, 0) << "8 frames of 8 per direction: one direction";

    // Replaces the walk that is still running, as there is one record per entity.
    ASSERT_TRUE(g->startTimedPose(mob, 180, 3));
    g->now += 0.1f;
    ASSERT_TRUE(pose(mob, look, action, frame, direction));
    EXPECT_EQ(direction, 3) << "48 frames of 6: eight directions";
    // Death ends a pose in the middle and takes the record with it, so the next part has to start
    // a new one.
    m.drawnAction = ActDead;
    EXPECT_FALSE(pose(mob, look, action, frame, direction));
    EXPECT_FALSE(g->combat.timedPoses.count(mob));

    m.drawnAction = ActStand;
    ASSERT_TRUE(g->startTimedPose(mob, 4, 1));
    // No timing is written for this attack, so its length is read from the record instead of being
    // a fixed number here.
    const float length = g->combat.timedPoses[mob].length;
    g->now += length;
    EXPECT_FALSE(pose(mob, look, action, frame, direction)) << "over at its length";
    // Not begun yet: nothing, and the record stays.
    ASSERT_TRUE(g->startTimedPose(mob, 4, 1));
    // If asking too early dropped the record, a pose set to begin later would never be seen.
    g->combat.timedPoses[mob].start = g->now + 0.1f;
    EXPECT_FALSE(pose(mob, look, action, frame, direction));
    EXPECT_TRUE(g->combat.timedPoses.count(mob));
}

TEST_F(CombatPosesTest, KnockBackHoldSurvivesWalkingForAWhile) {
    Entity& m = put(mob, KindMonster, 1);
    put(other, KindPlayer, 1u << 24);
    g->combat.hitStopSeconds = 0;
    m.action = ActWalk;  // it walked as it swung: the hold flag
    g->startHitReaction(mob, other, 0);
    ASSERT_TRUE(g->combat.timedPoses.count(mob));
    EXPECT_EQ(g->combat.timedPoses[mob].hold, 1);
    EXPECT_EQ(g->combat.timedPoses[mob].knockBack, 1);
    int32_t look, frame, direction;
    std::string action;
    // `action`, set before the hit, decides the hold flag; `drawnAction` is the one that can end a
    // pose. Walking is tried at 0.3 s, inside the hold, and at 0.45 s, past it.
    m.drawnAction = ActWalk;
    g->now += 0.3f;
    EXPECT_TRUE(pose(mob, look, action, frame, direction)) << "walking does not end it in its first 0.4 s";
    g->now += 0.15f;
    EXPECT_FALSE(pose(mob, look, action, frame, direction)) << "from then on it does";

    // Without the hold, walking ends the pose at once.
    ASSERT_TRUE(g->startTimedPose(mob, 4, 1));
    // drawnAction is still ActWalk from above, and startTimedPose by itself sets no hold.
    EXPECT_FALSE(pose(mob, look, action, frame, direction));
}

TEST_F(CombatPosesTest, MonsterEffectsStartTheirPoses) {
    Audio::reset();
    Audio::looksCodes[1] = 204;
    Entity& m = put(mob, KindMonster, 1);
    Entity& t = put(other, KindPlayer, 1u << 24);
    t.drawnX = 2;  // to its right: direction 6
    g->playMonsterEffect(mob, other, 2);
    ASSERT_TRUE(g->combat.timedPoses.count(mob));
    EXPECT_EQ(g->combat.timedPoses[mob].action, "attack2") << "kind 2 of code 204: pose 5";
    EXPECT_EQ(g->combat.timedPoses[mob].direction, 6);
    // The new effect takes over the mob's record, so no clear is needed in between.
    g->playMonsterEffect(mob, other, 1);
    EXPECT_EQ(g->combat.timedPoses[mob].action, "a6") << "any other kind: pose 6";
    Audio::looksCodes[1] = 150;
    g->combat.timedPoses.clear();
    g->playMonsterEffect(mob, 99, 2);
    EXPECT_TRUE(g->combat.timedPoses.empty()) << "kind 2 of other codes: no pose";
    m.kind = KindNpc;
    g->playMonsterEffect(mob, other, 1);
    EXPECT_TRUE(g->combat.timedPoses.empty());
    // Audio's codes are static, so one left here would be seen by later tests in the same process.
    Audio::reset();
}

TEST_F(CombatPosesTest, CastPoseRunsAtItsSpeedAndBreaks) {
    Entity& p = put(other, KindPlayer, 1u << 24);
    p.drawnDirection = 6;
    // In order: direction, start, length, speed and the action it began in. At speed 1.5 the 0.9 s
    // pose lasts 0.9 / 1.5 = 0.6 s on the game clock.
    g->combat.castPoses[other] = CastPose{2, g->now, 0.9f, 1.5f, ActStand};
    float t = -1;
    int32_t d = -1;
    g->now += 0.3f;
    ASSERT_TRUE(g->castPoseTime(other, p, t, d));
    EXPECT_NEAR(t, 0.45f, 1e-5f);
    EXPECT_EQ(d, 2);
    g->now += 0.31f;
    EXPECT_FALSE(g->castPoseTime(other, p, t, d)) << "0.61 s at 1.5: past its 0.9";
    EXPECT_FALSE(g->combat.castPoses.count(other));

    // The pose is 0.2 s old in each case. An attack with its clock at 0 began after the cast and
    // breaks it; one at 0.3 s was already running and does not. Death breaks it even with a clock
    // of 1 s.
    struct Case {
        uint8_t action;
        float actionTime;
        bool runs;
    } cases[] = {{ActStand, 0, true}, {ActWalk, 0, false}, {ActAttack, 0.0f, false}, {ActAttack, 0.3f, true},
                 {ActDead, 1, false}};
    for (const Case& c : cases) {
        // Set anew each time, since a case that breaks the pose can take its record away.
        g->combat.castPoses[other] = CastPose{-1, g->now - 0.2f, 0.9f, 1, ActAttack};
        p.drawnAction = c.action;
        p.animClock = c.actionTime;
        // A direction of -1 leaves the caller's value alone, so d needs a known value before the
        // call.
        d = 6;
        EXPECT_EQ(g->castPoseTime(other, p, t, d), c.runs) << int(c.action) << " " << c.actionTime;
        EXPECT_EQ(d, 6) << "no direction of its own";
    }
    g->combat.castPoses[other] = CastPose{-1, g->now + 0.2f, 0.9f, 1, ActStand};
    p.drawnAction = ActStand;
    EXPECT_FALSE(g->castPoseTime(other, p, t, d)) << "not begun";
    EXPECT_TRUE(g->combat.castPoses.count(other));
}

TEST_F(CombatPosesTest, OwnCastPoseHidesWhileWalking) {
    Entity& me = put(ownPose, KindPlayer, 1u << 24);
    g->combat.castPoses[ownPose] = CastPose{1, g->now, 0.9f, 1, ActStand};
    // For the own character, waiting steps count as walking, though its drawn action is not
    // touched here. They hide the pose without ending it.
    g->control.motion.steps.push_back({1, 1});
    float t;
    int32_t d = -1;
    g->now += 0.2f;
    EXPECT_FALSE(g->castPoseTime(ownPose, me, t, d));
    EXPECT_TRUE(g->combat.castPoses.count(ownPose));
    g->control.motion.steps.clear();
    g->now += 0.2f;
    ASSERT_TRUE(g->castPoseTime(ownPose, me, t, d));
    // The pose's clock ran on while it was hidden: 0.2 s of walking and 0.2 s after it give 0.4,
    // not 0.2.
    EXPECT_NEAR(t, 0.4f, 1e-5f);
}

}  // namespace
}  // namespace kovrane
