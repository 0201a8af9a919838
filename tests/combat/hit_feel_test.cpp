/*
 * Checks how hits turn into stops, shoves, shakes and sounds by calling react, queueHit, shake and
 * update on a Game whose clock the tests move by hand. The tunables sit in the global params,
 * which loadIniFrom or a test writes and later reactions read, so resetUnit has to put them back
 * between tests. A reaction leaves its marks in g->combat: a record for a fighter with its stop
 * end and shove, and a single shake for the whole view. update then works from those marks as the
 * clock advances, while applyShove derives the shove from the clock alone.
 */
#include "combat/HitFeel.h"
#include "support/Harness.h"
#include "tests/sound/HeardSounds.h"
#include "ui/frame_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

// Hit feel on a hand-driven game clock: the tuning file, hit stop, shove, shake, queued hits and the
// hit-sound variation.
namespace kovrane::test {
namespace {

using namespace HitFeel;

// resetUnit runs before and after each test because the tuning is global and outlives the Game in
// g: an on_player left at 1 would change what the next test sees. The monster stands at (3, 4),
// five cells from the own character at the origin, so the direction between them is exactly (0.6,
// 0.8).
struct HitFeelTest : ::testing::Test {
    std::unique_ptr<Game> g = worldGame();
    static constexpr int32_t own = 1, monster = 500, other = 600;

    HitFeelTest() {
        resetUnit();
        g->ownId = own;
        g->now = 10;
        place(own, KindPlayer, 0, 0);
        place(monster, KindMonster, 3, 4);
        place(other, KindPlayer, -3, 0);
    }
    ~HitFeelTest() override { resetUnit(); }
    Entity& place(int32_t id, uint8_t kind, float x, float y) {
        Entity& e = g->entities[id];
        e.id = static_cast<uint32_t>(id);
        e.kind = kind;
        e.drawnX = x;
        e.drawnY = y;
        e.hp = 100;
        return e;
    }
    // Null when hit feel holds no record for the entity. The pointer leads into g->combat itself,
    // so it shows later changes and must not be kept across a reaction that may reclaim the slot.
    const HitFeelTarget* record(int32_t id) const {
        for (const HitFeelTarget& t : g->combat.hitFeelTargets)
            if (t.id == id) return &t;
        return nullptr;
    }
    // The -1 for a missing record lies before every clock value used here, so
    // EXPECT_LE(stopEnd(id), g->now) passes both for a fighter without a record and for one whose
    // stop is over.
    float stopEnd(int32_t id) const {
        const HitFeelTarget* r = record(id);
        return r ? r->hitStopEnd : -1;
    }
    // The clock moves before update runs, so update sees the time at the end of the frame and dt
    // reaches back to its start.
    void frame(float dt) {
        g->now += dt;
        update(*g, dt);
    }
};

// Applies the line to a fresh copy of the defaults and leaves the global params alone. A rejected
// line therefore shows up as the default of its tunable.
float stored(const char* line, Tunable t) {
    Params p = defaultParams();
    bool sprites = false;
    applyLine(line, p, sprites);
    return p[t];
}

// A value is clamped and rounded to its row's step in file units, and converted afterwards. With
// steps of 5 ms, 42 is 8.4 steps, becomes 8 and is stored as 0.040 s; 42.5 is 8.5 steps, becomes 9
// and is stored as 0.045 s. Percentages are stored as fractions, pixels unchanged.
TEST(HitFeelIni, ValuesAreClampedSteppedAndConverted) {
    struct Case {
        const char* line;
        Tunable tunable;
        float expected;
    } cases[] = {
        {"stop_crit_ms = 42", StopCritMs, 0.040f},
        {"stop_crit_ms=42.5", StopCritMs, 0.045f},   // halves away from zero
        {"stop_ms = 900", StopMs, 0.3f},             // clamped to the row's maximum
        {"  shove_px =  -3", ShovePx, 0},            // and to its minimum
        {"shove_crit_px = 2.3", ShoveCritPx, 2.5f},  // half-pixel steps
        {"num_fade_at_pct = 72", NumFadeAtPct, 0.7f},
        {"crit_gain_pct = 150", CritGainPct, 1.5f},
        {"shake_decay = 0.1", ShakeDecay, 0.5f},
        {"num_crit_g = 152", NumCritG, 150},
        // Not finite, a comment, no number, upper case: the default stands.
        {"stop_special_ms = nan", StopSpecialMs, 0.08f},
        {"shake_crit_px = inf", ShakeCritPx, 1.5f},
        {"shake_crit_px = -inf", ShakeCritPx, 1.5f},
        {"#stop_crit_ms = 100", StopCritMs, 0.04f},
        {"stop_crit_ms = ", StopCritMs, 0.04f},
        {"STOP_CRIT_MS = 100", StopCritMs, 0.04f},
    };
    for (const Case& c : cases) EXPECT_NEAR(stored(c.line, c.tunable), c.expected, 1e-6f) << c.line;
}

TEST(HitFeelIni, DefaultsMatchTheKeyTable) {
    const Params p = defaultParams();
    EXPECT_FLOAT_EQ(p[StopCritMs], 0.04f);
    EXPECT_FLOAT_EQ(p[ShakeCritPx], 1.5f);
    EXPECT_FLOAT_EQ(p[PitchVarPct], 0.05f);
    EXPECT_FLOAT_EQ(p[NumLifeMs], 0.8f);
    EXPECT_FLOAT_EQ(p[Heavy], 1);
    // Every position is named exactly once.
    std::array<int, TunableCount> seen{};
    // A position missing from the table leaves a 0 in seen and one used twice leaves a 2, so a
    // copied row whose position was not changed fails twice.
    for (const Key& k : keys()) ++seen[static_cast<size_t>(k.position)];
    for (int n : seen) EXPECT_EQ(n, 1);
}

TEST(HitFeelIni, FileReadLineByLineLaterLinesWinAndMissingFileKeepsDefaults) {
    TempDir dir;
    const std::string path = dir.file("hitfeel.ini");
    // stop_ms comes twice to show that the later 35 replaces the 20. The unknown key, the line
    // without a key and the 300 blanks must each be passed over without ending the read, which the
    // last line proves.
    dir.write("hitfeel.ini",
              "# tuning\n"
              "stop_ms = 20\n"
              "unknown_key = 5\n"
              "this line does not match\n"
              "stop_ms = 35\n"
              "sprites = 2\n"
              "on_player=1\n" +
                  std::string(300, ' ') + "\n" +
                  "shake_hit_px = 3\n");
    // Unlike applyLine on a local copy, this writes the global params and useSprites.
    loadIniFrom(path);
    EXPECT_FLOAT_EQ(params[StopMs], 0.035f);
    EXPECT_FLOAT_EQ(params[OnPlayer], 1);
    EXPECT_FLOAT_EQ(params[ShakeHitPx], 3) << "a line after an over-long one is still read";
    EXPECT_TRUE(useSprites);

    loadIniFrom(dir.file("absent.ini"));
    EXPECT_FLOAT_EQ(params[StopMs], 0) << "a new load starts from the defaults";
    EXPECT_FLOAT_EQ(params[OnPlayer], 0);
    // No fixture cleans up after a plain TEST, so it has to restore the globals itself.
    resetUnit();
}

// The flags argument decides the reaction: 0 is a normal hit, 2 a critical one. A normal hit still
// creates a record for the target, only with a shove of 0.
TEST_F(HitFeelTest, DefaultsGiveANormalHitNothingAndACriticalHitStopShoveAndShake) {
    react(*g, own, monster, 10, 0, false);
    EXPECT_LE(stopEnd(own), g->now) << "stop_ms is 0";
    EXPECT_LE(stopEnd(monster), g->now);
    ASSERT_NE(record(monster), nullptr);
    EXPECT_FLOAT_EQ(record(monster)->shoveDistance, 0);
    EXPECT_FLOAT_EQ(g->combat.hitShakeLeft, 0);

    react(*g, own, monster, 10, 2, false);
    EXPECT_NEAR(stopEnd(own), g->now + 0.04f, 1e-5f);
    EXPECT_NEAR(stopEnd(monster), g->now + 0.04f, 1e-5f);
    EXPECT_FLOAT_EQ(record(monster)->shoveDistance, 2);
    EXPECT_NEAR(record(monster)->shoveDirX, 0.6f, 1e-6f);  // from (0, 0) towards (3, 4)
    EXPECT_NEAR(record(monster)->shoveDirY, 0.8f, 1e-6f);
    EXPECT_FLOAT_EQ(g->combat.hitShakePx, 1.5f);
    EXPECT_FLOAT_EQ(g->combat.hitShakeLength, 0.1f);
    // A reaction stamps the current time here, and update measures its three quiet seconds from
    // this stamp.
    EXPECT_FLOAT_EQ(g->combat.hitFeelActiveAt, g->now);
}

TEST_F(HitFeelTest, PlayersAreSparedUntilOnPlayerIsSet) {
    // With a hurt shake set, the missing shake below can only come from the sparing and not from a
    // strength of 0.
    params[ShakeHurtPx] = 2;
    react(*g, monster, own, 10, 2, false);
    EXPECT_LE(stopEnd(own), g->now) << "no hit stop on the spared player";
    EXPECT_NEAR(stopEnd(monster), g->now + 0.04f, 1e-5f) << "the attacker still stops";
    EXPECT_FLOAT_EQ(record(own)->shoveDistance, 0);
    EXPECT_FLOAT_EQ(g->combat.hitShakeLeft, 0) << "no hurt shake";

    // The own character hitting another player: the own stop stays, the target is spared.
    react(*g, own, other, 10, 2, false);
    EXPECT_NEAR(stopEnd(own), g->now + 0.04f, 1e-5f);
    EXPECT_LE(stopEnd(other), g->now);

    // A player hitting itself is spared as attacker too.
    g->now += 1;
    // The clock is now at 11 while the last stop ended at 10.04, so an old stop cannot pass for a
    // new one.
    react(*g, own, own, 10, 2, false);
    EXPECT_LE(stopEnd(own), g->now);

    params[OnPlayer] = 1;
    g->now += 1;
    react(*g, own, own, 10, 2, false);
    EXPECT_NEAR(stopEnd(own), g->now + 0.04f, 1e-5f) << "with on_player set it stops";
    g->now += 1;
    react(*g, monster, own, 10, 2, false);
    EXPECT_NEAR(stopEnd(own), g->now + 0.04f, 1e-5f);
    EXPECT_FLOAT_EQ(record(own)->shoveDistance, 2);
    // Being hit takes its strength from shake_hurt_px and lasts 0.08 s, where a critical hit dealt
    // by the own character shakes for 0.1 s.
    EXPECT_FLOAT_EQ(g->combat.hitShakePx, 2);
    EXPECT_FLOAT_EQ(g->combat.hitShakeLength, 0.08f);
}

// The strength left falls linearly for this comparison: 4 px with 0.5 s of 1 s to go counts as 2
// px. So 1.9 is ignored and 2 takes over with its own strength and length. The visible swing fades
// faster, by the square of the time left, and is not what gets compared.
TEST_F(HitFeelTest, AWeakerShakeIsIgnoredAndAnEqualOneRestarts) {
    shake(*g, 4, 1);
    frame(0.5f);  // 2 px of strength left
    shake(*g, 1.9f, 1);
    EXPECT_FLOAT_EQ(g->combat.hitShakePx, 4);
    EXPECT_FLOAT_EQ(g->combat.hitShakeLeft, 0.5f);
    shake(*g, 2, 0.3f);
    EXPECT_FLOAT_EQ(g->combat.hitShakePx, 2);
    EXPECT_FLOAT_EQ(g->combat.hitShakeLeft, 0.3f);
    EXPECT_FLOAT_EQ(g->combat.hitShakeLength, 0.3f);
}

TEST_F(HitFeelTest, TheShakeMovesTheViewOnlyWithTheOptionOnAndTheSaverOff) {
    shake(*g, 4, 1);
    frame(0.25f);
    const float expectedK = std::pow(0.75f, 2.0f);
    // The phase comes from the game clock and not from the start of the shake, at 29 swings a
    // second across and 37 down. At 10.25 that is 297.25 and 379.25 turns, so the sine is 1 and
    // the cosine 0: x is 0.5625 * 4 = 2.25 px and y about 0.
    const float t = 6.2831855f * g->now;
    EXPECT_NEAR(g->combat.hitFeelOffsetX, std::sin(29 * t) * expectedK * 4, 1e-3f);
    EXPECT_NEAR(g->combat.hitFeelOffsetY, std::cos(37 * t) * expectedK * 4, 1e-3f);
    EXPECT_GT(std::hypot(g->combat.hitFeelOffsetX, g->combat.hitFeelOffsetY), 0.5f);
    EXPECT_FLOAT_EQ(g->worldCamera().hitFeelY, g->combat.hitFeelOffsetY) << "the world view carries it";

    g->options.saver = true;
    frame(0.01f);
    EXPECT_FLOAT_EQ(g->combat.hitFeelOffsetX, 0);
    EXPECT_FLOAT_EQ(g->combat.hitFeelOffsetY, 0);
    EXPECT_FLOAT_EQ(g->combat.hitShakeLeft, 0) << "the running shake ends";
    shake(*g, 4, 1);
    EXPECT_FLOAT_EQ(g->combat.hitShakeLeft, 0) << "none starts with the saver on";

    // The saver goes off again so that only the shake option can hold the shake back.
    g->options.saver = false;
    g->options.shake = false;
    react(*g, own, monster, 10, 2, false);
    EXPECT_FLOAT_EQ(g->combat.hitShakeLeft, 0);
}

// The 2000 ms are cut to 1500, which makes the hit due at 11.5: the frame ending at 11.49 leaves
// it queued, the one ending at 11.51 fires it. The stop then counts from the frame that fired the
// hit, not from its due time.
TEST_F(HitFeelTest, QueuedHitsFireAtTheirDelayAndAtMostAfterOneAndAHalfSeconds) {
    queueHit(*g, own, monster, 10, 2, 2000);
    frame(1.49f);
    EXPECT_LE(stopEnd(monster), g->now) << "not yet";
    EXPECT_TRUE(g->combat.queuedHits[0].used);
    frame(0.02f);
    EXPECT_FALSE(g->combat.queuedHits[0].used);
    EXPECT_NEAR(stopEnd(monster), g->now + 0.04f, 1e-4f) << "the critical reaction ran";

    // A negative delay takes the attacker's swing-to-hit time (its class's timing row: 370 ms here).
    Audio::timing[10] = {370, 0};
    queueHit(*g, own, monster, 10, 2, -1);
    // The fired hit gave its slot back, so this one lands in slot 0 again.
    EXPECT_NEAR(g->combat.queuedHits[0].due, g->now + 0.37f, 1e-4f);

    // A miss queues nothing.
    queueHit(*g, own, monster, 10, 1, 0);
    EXPECT_FALSE(g->combat.queuedHits[1].used);
}

// A hit is lethal when its amount reaches the target's hp at queueing time. Hits already waiting
// are not subtracted: after a queued 30 against 30 hp, a 29 still counts as not lethal.
TEST_F(HitFeelTest, AFullQueueDropsTheHitAndAQueuedHitRemembersItsTarget) {
    g->entities[monster].hp = 30;
    queueHit(*g, own, monster, 30, 0, 100);
    const QueuedHit& first = g->combat.queuedHits[0];
    EXPECT_FLOAT_EQ(first.x, 3);
    EXPECT_FLOAT_EQ(first.y, 4);
    EXPECT_TRUE(first.lethal);
    queueHit(*g, own, monster, 29, 0, 100);
    EXPECT_FALSE(g->combat.queuedHits[1].lethal);
    // Two hits are queued already, so this fills the remaining 30 of the 32 slots. The amount 777
    // is used by no other hit, so finding it anywhere would mean that a waiting hit was
    // overwritten.
    for (int i = 2; i < 32; ++i) queueHit(*g, own, monster, 1, 0, 100);
    const uint32_t before = g->combat.queuedHits[31].amount;
    queueHit(*g, own, monster, 777, 0, 100);
    for (const QueuedHit& q : g->combat.queuedHits) EXPECT_NE(q.amount, 777);
    EXPECT_EQ(static_cast<uint32_t>(g->combat.queuedHits[31].amount), before);

    // A hit on the own character holds its HP loss back until it lands.
    Game& game = *g;
    game.hp = 100;
    game.maxHp = 100;
    // Clearing used is enough to free a slot; without it the next hit would be dropped too.
    for (QueuedHit& q : game.combat.queuedHits) q.used = 0;
    queueHit(game, monster, own, 40, 0, 500);
    EXPECT_EQ(game.pendingHp.size(), 1u);
    EXPECT_EQ(game.pendingHp[0].amount, 40);
    EXPECT_NEAR(game.pendingHp[0].until, game.now + 0.5f, 1e-4f);
}

TEST_F(HitFeelTest, HitStopHoldsTheClocksOfBothFighters) {
    Entity& m = g->entities[monster];
    m.drawnAction = ActStand;
    m.animClock = 1.0f;
    m.hitTime = 10.0f;
    TimedPose held;
    held.start = 10.5f;
    held.knockBack = 1;
    g->combat.timedPoses[monster] = held;
    Entity& me = g->entities[own];
    me.drawnAction = ActWalk;  // a walking figure's clock is not held
    me.animClock = 1.0f;
    me.attackStart = 9.9f;     // but its swing waits: its pose and its weapon-hit window start later

    react(*g, own, monster, 10, 2, false);  // 40 ms stop
    // The engine advances the clocks, then hit feel takes the stopped part back.
    for (int i = 0; i < 3; ++i) {
        // The stop ends at 10.04 and the frames at 10.016, 10.032 and 10.048, so update takes back
        // 16, 16 and 8 ms. Only the part of a frame that overlaps the stop is held.
        m.animClock += 0.016f;
        frame(0.016f);
    }
    EXPECT_NEAR(m.animClock, 1.008f, 1e-5f) << "of 48 ms of frames the 40 ms of the stop are taken back";
    EXPECT_NEAR(g->combat.timedPoses[monster].start, 10.54f, 1e-4f) << "the knock-back pose waits 40 ms";
    EXPECT_NEAR(m.hitTime, 10.04f, 1e-4f);
    EXPECT_NEAR(me.attackStart, 9.94f, 1e-4f) << "the attacker's swing starts 40 ms later";
    EXPECT_FLOAT_EQ(m.attackStart, -10) << "no swing: nothing to move";
    // The test never advances this clock, so it would drop below 1 if update also took time back
    // from a walking figure.
    EXPECT_NEAR(me.animClock, 1.0f, 1e-6f);
    m.animClock += 0.016f;
    frame(0.016f);
    EXPECT_NEAR(m.animClock, 1.024f, 1e-5f) << "after the stop the clock runs again";
}

TEST_F(HitFeelTest, TheShoveRisesThenSlidesBack) {
    react(*g, own, monster, 10, 2, false);  // 2 px along (0.6, 0.8), 30 ms out, 150 ms back
    const float start = g->now;
    struct Case {
        float at, fraction;
    } cases[] = {{0.015f, 0.5f}, {0.030f, 1.0f}, {0.105f, 0.5f}, {0.180f, 0}, {-0.01f, 0}};
    for (const Case& c : cases) {
        // Setting the clock is enough, with no update in between. The shove grows evenly for 30 ms
        // and shrinks evenly for 150: at 0.105 s, 75 of the 150 ms back have passed and half is
        // left. A clock before the start gives no shove.
        g->now = start + c.at;
        std::vector<DrawItem> items(3);
        items[0].x = 7;  // before the entity's first item: untouched
        applyShove(*g, monster, items, 1);
        EXPECT_FLOAT_EQ(items[0].x, 7);
        for (size_t i = 1; i < 3; ++i) {
            // Shoves are tuned in pixels but items are placed in cells of 64 pixels, so half of 2
            // px along 0.6 is 0.009375.
            EXPECT_NEAR(items[i].x, c.fraction * 2 / 64 * 0.6f, 1e-6f) << c.at;
            EXPECT_NEAR(items[i].y, c.fraction * 2 / 64 * 0.8f, 1e-6f) << c.at;
        }
    }
    std::vector<DrawItem> items(1);
    g->now = start + 0.015f;
    applyShove(*g, other, items, 0);
    EXPECT_FLOAT_EQ(items[0].x, 0) << "an entity hit feel never touched";
}

// The clock steps between hits give each record its own time of last use, which decides the one to
// reclaim. Attacker 0 must take no record, or 1000 would be gone before the 49th target arrives.
TEST_F(HitFeelTest, FortyEightRecordsWithTheLeastRecentlyUsedReclaimed) {
    for (int32_t id = 1000; id < 1048; ++id) {
        g->now += 0.01f;
        react(*g, 0, id, 0, 2, false);
    }
    EXPECT_NE(record(1000), nullptr);
    g->now += 0.01f;
    react(*g, 0, 2000, 0, 2, false);
    EXPECT_EQ(record(1000), nullptr) << "the oldest went";
    EXPECT_NE(record(1001), nullptr);
    EXPECT_NE(record(2000), nullptr);
}

TEST_F(HitFeelTest, SpecialHitsOfOthersOnlyShakeAndOwnOnesReactInFull) {
    test::RecordingMixer mixer;
    test::hearSounds(mixer, {"EFATFCZER"});
    reactSpecial(*g, monster, other);
    EXPECT_FLOAT_EQ(g->combat.hitShakeLeft, 0) << "special_near is 0 by default";
    // The factor scales the shake of an own special hit: 0.5 of 4 px gives the 2 px below. Neither
    // fighter is stopped or shoved.
    params[SpecialNear] = 0.5f;
    g->shakeForHit(monster, other);
    EXPECT_FLOAT_EQ(g->combat.hitShakePx, 2);
    EXPECT_EQ(record(monster), nullptr);

    g->now += 5;
    params[ShovePx] = 1;  // apart from shove_crit_px, which a special hit takes
    g->shakeForHit(own, monster);
    EXPECT_NEAR(stopEnd(monster), g->now + 0.08f, 1e-5f);
    EXPECT_FLOAT_EQ(record(monster)->shoveDistance, 2) << "not critical, yet the critical shove";
    EXPECT_FLOAT_EQ(g->combat.hitShakePx, 4);
    // The own class F's hit impact, at the monster 3 cells right and 4 up: (0.75, 0.5) in sound units,
    // heard at distance 0.75 + 0.5 in the same direction.
    ASSERT_EQ(test::soundsHeard(), std::vector<std::string>{"efatfczer"});
    // The vector (0.75, 0.5) is 0.9014 long and is stretched to 1.25: 0.75 * 1.25 / 0.9014 =
    // 1.0401, and 0.6934 for z.
    EXPECT_NEAR(Audio::pending[0].x, 1.0401f, 1e-4f);
    EXPECT_NEAR(Audio::pending[0].z, 0.6934f, 1e-4f);
    params[Heavy] = 0;
    g->shakeForHit(own, monster);
    EXPECT_EQ(test::soundsHeard().size(), 1u);
}

TEST_F(HitFeelTest, AfterThreeQuietSecondsTheUpdateDoesNothing) {
    queueHit(*g, own, monster, 10, 2, 0);
    // The hit is due at once, so if it is still queued after the frame, update left before
    // reaching the queue.
    g->combat.hitFeelActiveAt = g->now - 3.5f;
    frame(0.01f);
    EXPECT_TRUE(g->combat.queuedHits[0].used);
}

TEST(HitFeelSound, PitchStepsFromTheSeedAndCriticalGain) {
    resetUnit();
    // 12345 * 1103515245 + 12345 (mod 2^32) = 3554416254: step ((3554416254 >> 16) mod 5) - 2 = -1.
    float gain = 1, pitch = 1;
    soundVariation(0, gain, pitch);
    EXPECT_FLOAT_EQ(pitch, 0.975f);
    EXPECT_FLOAT_EQ(gain, 1);
    EXPECT_EQ(soundSeed, 3554416254u);
    for (uint32_t flags : {1u, 8u, 9u}) {
        gain = pitch = 1;
        soundVariation(flags, gain, pitch);
        EXPECT_FLOAT_EQ(gain, 1) << flags;
        EXPECT_FLOAT_EQ(pitch, 1) << flags;
    }
    EXPECT_EQ(soundSeed, 3554416254u) << "a miss or heal draws no number";
    gain = pitch = 1;
    soundVariation(2, gain, pitch);
    EXPECT_FLOAT_EQ(gain, 1.2f);
    EXPECT_FLOAT_EQ(pitch, 0.975f);
    // The draws after the first give steps -1 and -2, each worth 0.025. Pitch goes in as 0.975 and
    // comes out as 0.95, so it is set afresh and not multiplied onto the old value.
    soundVariation(0, gain, pitch);
    EXPECT_FLOAT_EQ(pitch, 0.95f);
    resetUnit();
}

}  // namespace
}  // namespace kovrane::test
