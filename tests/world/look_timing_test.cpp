/*
 * Checks how elapsed animation time becomes a frame number and an action length, and how fast a
 * walking monster's clock runs for the distance it covered. The fixture writes three small looks
 * into fake content and loads their index. The pace tables are read on the first query that needs
 * them and then marked as loaded, so a test has to write its pace file before that query. A file
 * still on its way is not marked: defaults answer for now and a later query reads it.
 */
#include "FakeContent.h"
#include "assets/Assets.h"
#include "world/Looks.h"

#include <gtest/gtest.h>

namespace kovrane {
namespace {

// The content is declared first, so it is constructed before the assets and looks that read from
// it and destroyed after them.
struct LookTiming : ::testing::Test {
    test::FakeContent content;
    Assets assets;
    Looks looks;

    // The looks differ in what they lack: orc has no run or pickup, slime has idle alone and bat
    // has walk alone, which drives the fallbacks. No pace file is written here, so a test can
    // still supply one.
    void SetUp() override {
        content.write("looks/looks.json", R"([{"id": 1, "dir": "orc"}, {"id": 2, "dir": "slime"}, {"id": 3, "dir": "bat"}])");
        content.write("looks/orc/look.json", R"({"pivotX": 1, "pivotY": 1, "w": 1, "h": 1, "actions": {
            "idle": {"frames": 8, "perDir": 1}, "walk": {"frames": 64, "perDir": 8}, "attack": {"frames": 56, "perDir": 7},
            "a8": {"frames": 8, "perDir": 1}, "dead": {"frames": 8, "perDir": 1}}})");
        content.write("looks/slime/look.json", R"({"pivotX": 1, "pivotY": 1, "w": 1, "h": 1, "actions": {"idle": {"frames": 8, "perDir": 1}}})");
        content.write("looks/bat/look.json", R"({"pivotX": 1, "pivotY": 1, "w": 1, "h": 1, "actions": {"walk": {"frames": 32, "perDir": 4}}})");
        looks.loadIndex(assets);
    }
};

// These built-in values apply when no timing entry says otherwise. The sums in the tests below
// rest on them, mainly 5 fps for idle and 12 fps for walk and attack.
TEST(LookActions, DefaultsAndNames) {
    EXPECT_EQ(defaultPerDir("walk"), 12);
    EXPECT_EQ(defaultPerDir("run"), 8);
    EXPECT_EQ(defaultPerDir("attack"), 7);
    EXPECT_EQ(defaultPerDir("attack2"), 7);
    EXPECT_EQ(defaultPerDir("hit"), 4);
    EXPECT_EQ(defaultPerDir("pickup"), 4);
    EXPECT_FLOAT_EQ(defaultActionFps("idle"), 5);
    EXPECT_FLOAT_EQ(defaultActionFps("dead"), 10);
    EXPECT_FLOAT_EQ(defaultActionFps("walk"), 12);
    EXPECT_FLOAT_EQ(runAnimStep(2), 0.7f);
}

// A missing action falls along a chain: run to walk to idle, hit2 to a8 to idle. The attack chain
// ends in "attack" without looking it up, so slime gets "attack" although it has just idle. The
// result is therefore no proof that the look has that action.
TEST_F(LookTiming, ResolveAction) {
    struct Case {
        int32_t id;
        const char* wanted;
        const char* got;
    } cases[] = {
        {1, "cast", "attack"},   // no attack3: attack, untested
        {1, "attack2", "attack"},
        {2, "attack3", "attack"},
        {1, "run", "walk"},
        {2, "run", "idle"},      // only idle
        {1, "hit2", "a8"},
        {2, "hit2", "idle"},
        {1, "pickup", "idle"},   // no aB
        {1, "dead2", "dead"},
        {1, "walk", "walk"},
        {2, "jump", "idle"},
        {99, "cast", "attack3"}, // not in the index: the looked-for name
        {99, "dead2", "dead"},
    };
    for (const Case& c : cases) EXPECT_EQ(looks.resolveAction(assets, c.id, c.wanted), c.got) << c.id << " " << c.wanted;
}

// Seconds times fps, cut to a whole number, gives a step that wraps when looping and otherwise
// stops at count - 1. The count is the argument: orc's walk is defined with 8 per direction, yet
// 12 passed in wraps at 12.
TEST_F(LookTiming, FrameIndexWithoutTiming) {
    EXPECT_EQ(looks.frameIndex(assets, "orc", "idle", 1.0f, 4, true), 1);    // 5 mod 4
    EXPECT_EQ(looks.frameIndex(assets, "orc", "dead", 1.0f, 4, false), 3);   // min(10, 3)
    EXPECT_EQ(looks.frameIndex(assets, "orc", "walk", 1.0f, 12, true), 0);   // 12 mod 12
    EXPECT_EQ(looks.frameIndex(assets, "orc", "walk", -3.0f, 12, true), 0);  // negative time
    EXPECT_EQ(looks.frameIndex(assets, "orc", "walk", 1.0f, 0, true), 0);    // frames 0 counts as 1
    // 1e30 s at 12 fps is far beyond any int, so the step must be limited before it is converted;
    // the unlimited conversion is undefined in C++.
    EXPECT_EQ(looks.frameIndex(assets, "orc", "walk", 1e30f, 12, false), 11);
    EXPECT_TRUE(looks.timingLoaded);  // a content without timing.json is read once, as empty
    EXPECT_FLOAT_EQ(looks.actionSeconds(assets, "orc", "attack", 7), 7.0f / 12);
}

// A "seq" lists the frames to show and its length replaces the passed count, so walk wraps after 4
// steps although 12 is given.
TEST_F(LookTiming, TimingTableChangesPace) {
    content.write("looks/timing.json", R"({
        "players": {"_player": {"hit": {"fps": 20}, "attack": {"fps": 7}}, "orc": {"idle": {"fps": 99}}},
        "looks": {"orc": {"idle": {"fps": 0, "seq": [4, 5, 6]}, "walk": {"seq": [0, 0, 1, 2], "fps": 8},
                          "attack": {"fps": 14}}}})");
    EXPECT_EQ(looks.frameIndex(assets, "orc", "walk", 0.3f, 12, true), 1);   // k = 2 -> seq[2]
    EXPECT_EQ(looks.frameIndex(assets, "orc", "walk", 0.5f, 12, true), 0);   // k = 4 mod 4
    EXPECT_EQ(looks.frameIndex(assets, "orc", "walk", 5.0f, 12, false), 2);  // stops on the last
    // fps 0 falls back to 5 for idle; the count is the seq's; "looks" replaced "players".
    EXPECT_EQ(looks.frameIndex(assets, "orc", "idle", 0.4f, 8, true), 6);    // k = 2
    EXPECT_EQ(looks.frameIndex(assets, "orc", "idle", 0.6f, 8, true), 4);    // k = 3 mod 3
    EXPECT_FLOAT_EQ(looks.actionSeconds(assets, "orc", "attack", 7), 0.5f);
    // The length of an action with fps 0 falls back to 12, not to the 5 that picks idle's frames:
    // 3 steps last 0.25 s here, not 0.6 s.
    EXPECT_FLOAT_EQ(looks.actionSeconds(assets, "orc", "idle", 8), 3.0f / 12);
    // "_player" has no entry under "looks", so its "players" entry stands: 4 frames at 20 fps.
    EXPECT_FLOAT_EQ(looks.actionSeconds(assets, "_player", "hit", 4), 0.2f);
    EXPECT_TRUE(looks.timingLoaded);
}

TEST_F(LookTiming, BrokenTimingKeepsTheDefaults) {
    content.write("looks/timing.json", R"({"looks": {"orc": {"walk": {"fps": "fast"}}}})");
    EXPECT_EQ(looks.frameIndex(assets, "orc", "walk", 1.0f, 12, true), 0);
    EXPECT_TRUE(looks.timing.empty());
    EXPECT_TRUE(looks.timingLoaded);
    EXPECT_EQ(content.logLines().size(), 1u);
}

// At 0.5 s the default 12 fps gives step 6 while the file is on its way. Once it can be read, 24
// fps gives step 12, which wraps to 0. Had the first miss been kept, the answer would stay 6.
TEST_F(LookTiming, TimingOnItsWayIsReadLater) {
    content.write("looks/timing.json", R"({"looks": {"orc": {"walk": {"fps": 24}}}})");
    content.coming.insert("looks/timing.json");
    EXPECT_EQ(looks.frameIndex(assets, "orc", "walk", 0.5f, 12, true), 6);
    content.coming.clear();
    EXPECT_EQ(looks.frameIndex(assets, "orc", "walk", 0.5f, 12, true), 0);  // 12 mod 12
}

// The clock advances by distance / stride x cycle length, held between 0.6 and 2 times dt by
// default.
TEST_F(LookTiming, MonsterWalkPace) {
    const float dt = 1.0f / 60;
    // The stride file still on its way: the clock runs at normal speed.
    content.write("fx/mob_stride.json", R"({"looks": {"orc": 64, "slime": 3, "bat": "x", "wolf": 40}})");
    content.coming.insert("fx/mob_stride.json");
    EXPECT_FLOAT_EQ(looks.mobStride(assets, 1, 4, dt), dt);
    EXPECT_FALSE(looks.strideLoaded);
    content.coming.clear();
    // Stride 64, walk 8 per direction at 12 fps (2/3 s): 4 px -> 0.0417 s, held to 2 x dt.
    EXPECT_FLOAT_EQ(looks.mobStride(assets, 1, 4, dt), 2 * dt);
    EXPECT_NEAR(looks.mobStride(assets, 1, 1, dt), 1.0f / 64 * 2 / 3, 1e-6);  // 0.0104 inside the band
    EXPECT_FLOAT_EQ(looks.mobStride(assets, 1, 0.05f, dt), 0.6f * dt);      // held to min
    // No movement bypasses the lower limit; otherwise the legs of a standing monster would keep
    // moving at 0.6 of normal speed.
    EXPECT_FLOAT_EQ(looks.mobStride(assets, 1, 0, dt), 0);                  // standing still
    EXPECT_FLOAT_EQ(looks.mobStride(assets, 1, 4, 0), 0);
    EXPECT_FLOAT_EQ(looks.mobStride(assets, 2, 4, dt), dt);   // stride below 4 ignored
    EXPECT_FLOAT_EQ(looks.mobStride(assets, 3, 4, dt), dt);   // not a number
    EXPECT_FLOAT_EQ(looks.mobStride(assets, 99, 4, dt), dt);  // no look
    // The two kept are orc and wolf. Strides are stored by folder name, so wolf stays although the
    // index has no such look.
    EXPECT_EQ(looks.strides.size(), 2u);
}

TEST_F(LookTiming, StrideClampFactors) {
    content.write("fx/mob_stride.json", R"({"min": 0.05, "max": 9, "looks": {"orc": 64}})");
    // Called for its side effect of reading the stride file; the limits it found are checked next,
    // 0.05 raised to 0.1 and 9 lowered to 4.
    looks.mobStride(assets, 1, 1, 0.1f);
    EXPECT_FLOAT_EQ(looks.strideMin, 0.1f);
    EXPECT_FLOAT_EQ(looks.strideMax, 4.0f);
    // The first object already holds its strides, so a fresh one is needed to read the rewritten
    // file.
    Looks other;
    other.loadIndex(assets);
    content.write("fx/mob_stride.json", R"({"min": "low", "looks": {"orc": 64}})");
    // Had orc's stride survived the bad "min", 4 px would give 0.0417 s, raised to 0.06 s by the
    // default limit. Getting the plain 0.1 shows the whole file was dropped.
    EXPECT_FLOAT_EQ(other.mobStride(assets, 1, 4, 0.1f), 0.1f);  // broken file: defaults, no strides
    EXPECT_TRUE(other.strideLoaded);
    EXPECT_FLOAT_EQ(other.strideMin, 0.6f);
}

}  // namespace
}  // namespace kovrane
