/*
 * Checks the timed poses shown over an entity's normal action: taking a hit, picking something up
 * and swinging an attack. The caller owns the start time and passes it in with the current time
 * and a description of the subject. While a pose runs, the rule returns the seconds since its
 * start; when it has run out or is interrupted, the rule sets the start to -1 so that it cannot
 * resume. Lengths are frames per direction divided by fps, which is why the fixture's looks have
 * such different counts.
 */
#include "FakeContent.h"
#include "assets/Assets.h"
#include "core/Entity.h"
#include "world/Looks.h"
#include "world/Poses.h"

#include <gtest/gtest.h>

namespace kovrane {
namespace {

struct Poses : ::testing::Test {
    test::FakeContent content;
    Assets assets;
    Looks looks;

    void SetUp() override {
        content.write("looks/looks.json", R"([{"id": 1, "dir": "orc"}, {"id": 2, "dir": "slime"}, {"id": 5, "dir": "beast"},
            {"id": 6, "dir": "golem"}, {"id": 7, "dir": "tiny"}])");
        // The definitions differ just in their actions. At 12 fps a hit lasts 4/12 s for orc and
        // 2/12 s for golem, while slime and beast have none.
        auto def = [&](const char* dir, const char* actions) {
            content.write(std::string("looks/") + dir + "/look.json",
                          std::string(R"({"pivotX": 1, "pivotY": 1, "w": 1, "h": 1, "actions": )") + actions + "}");
        };
        def("orc", R"({"hit": {"frames": 32, "perDir": 4}, "attack": {"frames": 40, "perDir": 5}})");
        def("slime", R"({"idle": {"frames": 8, "perDir": 1}})");
        def("beast", R"({"attack": {"frames": 48, "perDir": 6}})");
        def("golem", R"({"hit": {"frames": 16, "perDir": 2}})");
        def("tiny", R"({"hit": {"frames": 8, "perDir": 1}})");
        // One frame at 20 fps would last 0.05 s, which is below the shortest hit pose of 0.1 s.
        content.write("looks/timing.json", R"({"looks": {"tiny": {"hit": {"fps": 20}}}})");
        looks.loadIndex(assets);
    }
    PoseSubject monster(int32_t look) {
        PoseSubject s;
        s.kind = 1;
        s.lookId = look;
        return s;
    }
    // An override of 0 or more marks the player as transformed, and lengths then come from that
    // look instead of the player folder.
    PoseSubject player(int32_t override = -1) {
        PoseSubject s;
        s.kind = 0;
        s.lookOverride = override;
        s.transformed = override >= 0;
        return s;
    }
    // Runs the hit rule at a time after the start; returns t, or -1 when no pose.
    float hitAt(const PoseSubject& who, float start, float now, float* startAfter = nullptr) {
        float s = start, t = -1;
        bool on = hitPoseTime(looks, assets, now, who, s, t);
        if (startAfter) *startAfter = s;
        return on ? t : -1;
    }
};

// Each case lands the blow at 10 s and asks d seconds later. A pose that is on reports d and
// leaves the start alone; one that is off must have cleared it.
TEST_F(Poses, HitPoseLengthsAndEnds) {
    struct Case {
        const char* name;
        PoseSubject who;
        float d;        // seconds since the blow landed
        bool on;
    };
    PoseSubject walking = monster(1);
    walking.action = 1;
    PoseSubject castingPlayer = player();
    castingPlayer.casting = true;
    PoseSubject castingMonster = monster(1);
    castingMonster.casting = true;
    Case cases[] = {
        {"monster inside its 4/12 s", monster(1), 0.3f, true},
        {"monster after it", monster(1), 0.34f, false},
        {"monster look without hit", monster(2), 0.0f, false},
        {"monster not in the index", monster(42), 0.0f, false},
        {"very short hit lasts 0.1 s", monster(7), 0.07f, true},
        {"very short hit at 0.1 s", monster(7), 0.1f, false},
        {"player 4 frames at 12 fps", player(), 0.33f, true},
        {"player after", player(), 0.34f, false},
        {"transformed without hit", player(5), 0.0f, false},
        {"transformed with hit 2/12", player(6), 0.15f, true},
        {"transformed with hit, after", player(6), 0.17f, false},
        {"walking ends it", walking, 0.0f, false},
        {"a casting player shows no hit", castingPlayer, 0.0f, false},
        {"cast records do not touch monsters", castingMonster, 0.0f, true},
    };
    for (const Case& c : cases) {
        float after = 0;
        float t = hitAt(c.who, 10.0f, 10.0f + c.d, &after);
        EXPECT_EQ(t >= 0, c.on) << c.name;
        if (c.on) {
            EXPECT_NEAR(t, c.d, 1e-5) << c.name;
            EXPECT_FLOAT_EQ(after, 10.0f) << c.name;
        } else {
            EXPECT_FLOAT_EQ(after, -1) << c.name;  // ended: it does not start again
        }
    }
}

// A start later than now is a blow that has not landed yet: no pose is shown, but the start must
// survive or the hit would be lost. A negative start means there is no hit at all.
TEST_F(Poses, HitInTheFutureWaits) {
    float start = 5.2f, t = -1;
    EXPECT_FALSE(hitPoseTime(looks, assets, 5.0f, monster(1), start, t));
    EXPECT_FLOAT_EQ(start, 5.2f);  // kept
    EXPECT_TRUE(hitPoseTime(looks, assets, 5.2f, monster(1), start, t));
    EXPECT_FLOAT_EQ(t, 0);
    start = -1;
    EXPECT_FALSE(hitPoseTime(looks, assets, 5.0f, monster(1), start, t));
}

// The pose lasts 4 frames at 12 fps, about 0.333 s, so 0.3 s is inside it and 0.34 s is past it.
// While it runs it turns the player to the given direction, where -1 means none.
TEST_F(Poses, PickupPose) {
    float start = 2.0f, t = -1;
    int32_t dir = 9;
    EXPECT_TRUE(pickupPoseTime(looks, assets, 2.2f, player(), start, 3, t, dir));
    EXPECT_NEAR(t, 0.2f, 1e-6);
    EXPECT_EQ(dir, 3);
    dir = 9;
    EXPECT_TRUE(pickupPoseTime(looks, assets, 2.3f, player(), start, -1, t, dir));
    EXPECT_EQ(dir, 9);  // no direction: kept
    EXPECT_FALSE(pickupPoseTime(looks, assets, 2.34f, player(), start, 3, t, dir));  // 4/12 s
    EXPECT_FLOAT_EQ(start, -1);

    PoseSubject moved = player();
    moved.ownMovedThisFrame = true;
    // The start is set again before the next checks because an ended pose has overwritten it with
    // -1.
    start = 2.0f;
    EXPECT_FALSE(pickupPoseTime(looks, assets, 2.1f, moved, start, 3, t, dir));
    EXPECT_FLOAT_EQ(start, -1);
    start = 2.0f;
    EXPECT_FALSE(pickupPoseTime(looks, assets, 2.1f, player(6), start, 3, t, dir));  // a look override
    PoseSubject running = player();
    running.action = 4;
    start = 2.0f;
    EXPECT_FALSE(pickupPoseTime(looks, assets, 2.1f, running, start, 3, t, dir));
    start = 2.5f;
    EXPECT_FALSE(pickupPoseTime(looks, assets, 2.1f, player(), start, 3, t, dir));
    // As with a hit, a start in the future is left waiting rather than cleared.
    EXPECT_FLOAT_EQ(start, 2.5f);
}

// "attack2" needs the second-pose flag on an untransformed player. Of the class folders tried, 0
// and 6 allow it while 3 and 7 stay with "attack". Kinds 1 and 2 get "attack" even with the flag
// set.
TEST_F(Poses, AttackPoseName) {
    struct Case {
        uint8_t kind;
        bool second, transformed;
        int32_t folder;
        const char* name;
    } cases[] = {
        {0, true, false, 0, "attack2"}, {0, false, false, 0, "attack"}, {0, true, true, 0, "attack"},
        {0, true, false, 3, "attack"},  {0, true, false, 7, "attack"},  {0, true, false, 6, "attack2"},
        {1, true, false, 0, "attack"},  {2, true, false, 1, "attack"},
    };
    for (const Case& c : cases) {
        PoseSubject s;
        s.kind = c.kind;
        s.secondPose = c.second;
        s.transformed = c.transformed;
        s.classFolder = c.folder;
        EXPECT_STREQ(attackPoseName(s), c.name) << int(c.kind) << c.second << c.transformed << c.folder;
    }
}

// A player's swing takes its second pose from the flag its swing set (a critical hit, a weapon strike);
// a monster's "attack2" is its own look's business.
TEST_F(Poses, APlayersSecondSwingPoseFollowsItsSwing) {
    // A fresh entity has no second swing wanted, so the first check covers the default and the
    // second changes just that flag.
    Entity e;
    e.kind = KindPlayer;
    EXPECT_STREQ(attackPoseName(poseSubjectOf(e, ActAttack)), "attack");
    e.secondAttackWanted = 1;
    EXPECT_STREQ(attackPoseName(poseSubjectOf(e, ActAttack)), "attack2");
}

// The player has no files of its own here, so both swings use the built-in 7 frames at 12 fps.
// Beast's attack has 6 per direction and gives 0.5 s, which shows that the transformation's own
// count was used.
TEST_F(Poses, AttackPoseLength) {
    EXPECT_FLOAT_EQ(attackPoseLength(looks, assets, player(), "attack"), 7.0f / 12);
    EXPECT_FLOAT_EQ(attackPoseLength(looks, assets, player(), "attack2"), 7.0f / 12);
    // A transformation look without attack2 uses its attack and that action's perDir.
    EXPECT_FLOAT_EQ(attackPoseLength(looks, assets, player(5), "attack2"), 6.0f / 12);
    // A look without the action at all: 7 frames.
    EXPECT_FLOAT_EQ(attackPoseLength(looks, assets, player(6), "attack"), 7.0f / 12);
    // A look that cannot be read: the player folder's pace.
    EXPECT_FLOAT_EQ(attackPoseLength(looks, assets, player(42), "attack"), 7.0f / 12);
}

}  // namespace
}  // namespace kovrane
