// The attack and cast effects: every row of the attack, cast-extra and monster-effect tables through the
// records startEffect leaves (definition, from, to, delay), the weapon hit, the strike, the cast pose and
// the cast lock. The looks codes and swing timing come from the sound module's tables (Audio::looksCodes,
// Audio::timing).

#include "combat/AttackEffects.h"
#include "combat/PsiFx.h"
#include "tests/control/own_walk_cases.h"
#include "core/Game.h"
#include "sound/Audio.h"
#include "tests/sound/HeardSounds.h"
#include "tests/sound/RecordingMixer.h"
#include "tests/world/FakeContent.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <memory>
#include <tuple>

namespace kovrane {
namespace {

using Start = std::tuple<int32_t, int32_t, int32_t, int32_t>;  // definition, from, to, delay ms
using Starts = std::vector<Start>;

// Ids of the attacker, the target and the own character. They differ so that a started record
// shows which of the three it runs from and to.
constexpr int32_t A = 10, T = 20, ownFx = 1;
// The look with only bit 24 set stands for a man of class 0, kind 0 and style 0. The cases OR in
// the kind at bits 0-3, the class from bit 20, the woman's bit 27 and the style from bit 28.
constexpr uint32_t playerFigure = 1u << 24;

// Each test gets a fresh Game, but the Audio tables are static and outlive it, so they are reset
// both before and after a test. Otherwise looks codes and timings would leak into the next one.
struct AttackEffectsTest : ::testing::Test {
    std::unique_ptr<Game> g = std::make_unique<Game>();
    void SetUp() override {
        Audio::reset();
        // Every definition the tables start: one landing frame, no travel.
        nlohmann::json defs = nlohmann::json::object();
        // With no travel in a definition, a shot's hit time is its start delay alone. The range
        // runs past 1008, the highest definition the tests expect.
        for (int n = 1; n <= 1100; ++n) defs[std::to_string(n)] = {{"acts", {{"dst_up", {0}}}}};
        // This must follow the loop, which also writes entry 121. The flight adds 49 * 1000 / 650
        // = 75 ms to the hit time in the shooter cases.
        defs["121"] = {{"acts", {{"fly", {0}}}}, {"fps", {{"fly", 10}}}};  // a shot that travels
        g->combat.psiFxTable.defs = readPsiFxDefinitions(defs);
        g->combat.psiFxTable.loaded = true;
        // A clock well above zero keeps "a moment ago" positive and far from -10, the value
        // attackStart takes once a swing is used up. The absolute times expected below (50.3,
        // 50.6) count from here.
        g->now = 50;
        g->ownId = ownFx;
        put(ownFx, KindPlayer, playerFigure, 0, 0);
    }
    void TearDown() override { Audio::reset(); }
    // Reusing an id overwrites only the fields set here; others, such as attackStart and
    // secondAttackWanted, keep their values from the previous case. Cell and drawn positions are
    // equal, so a distance is the same from either.
    Entity& put(int32_t id, uint8_t kind, uint32_t look, float x, float y) {
        Entity& e = g->entities[id];
        e.id = static_cast<uint32_t>(id);
        e.kind = kind;
        e.lookId = look;
        e.cellX = e.drawnX = x;
        e.cellY = e.drawnY = y;
        return e;
    }
    // A monster of a looks code (its look id is 1000 + code).
    Entity& monster(int32_t id, int32_t code, float x = 0, float y = 0) {
        // The code reaches the game through the look id, so the shared table needs the entry
        // before an attack looks it up. Code -1 lands on look 999.
        Audio::looksCodes[1000 + code] = code;
        return put(id, KindMonster, static_cast<uint32_t>(1000 + code), x, y);
    }
    // Returns the effects started since the last call and empties the list, so each check sees
    // only its own attack. The comparison is also sensitive to the order of starting.
    Starts started() {
        Starts s;
        // A waiting effect has a negative age in seconds: -0.3 reads as a delay of 300 ms.
        // Rounding is needed because the float product may fall just under the whole number.
        for (const PlayingEffect& r : g->combat.projectiles)
            s.emplace_back(r.definition, r.sourceId, r.targetId, static_cast<int32_t>(std::lround(-r.age * 1000)));
        g->combat.projectiles.clear();
        return s;
    }
};

TEST_F(AttackEffectsTest, SuppressedAttacksShowNothing) {
    // Code 100 normally starts effect 101 and reports a hit at 300 ms, so an empty result here
    // comes from the flag.
    monster(A, 100);
    monster(T, 5, 1, 0);
    for (uint8_t bit : {0x04, 0x08, 0x10, 0x20, 0x40}) {
        // 7 is not an expected result, so reading -1 afterwards proves that the call wrote both
        // outputs even though it showed nothing.
        int32_t hit = 7, ranged = 7;
        g->playAttackEffect(A, T, bit, hit, ranged);
        EXPECT_EQ(hit, -1);
        EXPECT_EQ(ranged, -1);
        EXPECT_TRUE(started().empty()) << int(bit);
    }
}

// One row per branch of the monster attack table. A hit of -1 means the attack reports no hit
// time; ranged is 1 for the far or second form of an attack and 0 for the near one.
TEST_F(AttackEffectsTest, MonsterRows) {
    struct Case {
        int32_t code;
        float distance;  // cells between attacker and target
        uint8_t flags;
        bool secondPose;
        Starts want;  // the weapon hit (300) included where it follows
        // The rows list ranged before hit, while playAttackEffect takes hit before ranged. Keep
        // this in mind when adding a row.
        int32_t ranged, hit;
    } cases[] = {
        {100, 1, 0, false, {{101, A, T, 300}}, 0, 300},
        {100, 1, 0x01, false, {{101, A, T, 300}}, 0, -1},  // mode 2: no hit time
        {108, 1, 0, false, {{102, A, T, 250}}, 0, 250},
        {109, 1, 0, false, {{103, A, T, 250}}, 0, 250},
        {154, 1, 0, false, {{106, A, T, 250}, {300, A, T, 0}}, 0, -1},
        {171, 1, 0, false, {{107, A, T, 0}, {300, A, T, 0}}, 0, -1},
        {172, 1, 0, false, {{108, A, T, 0}, {300, A, T, 0}}, 0, -1},
        {173, 1, 0, false, {{109, A, T, 0}, {300, A, T, 0}}, 0, -1},
        {175, 1, 0, false, {{111, A, T, 0}, {300, A, T, 0}}, 0, -1},
        {182, 1, 0, false, {{113, A, T, 0}, {300, A, T, 0}}, 0, -1},
        {183, 1, 0, false, {{116, A, T, 0}, {300, A, T, 0}}, 0, -1},
        {190, 1, 0, false, {{112, A, T, 0}, {300, A, T, 0}}, 0, -1},
        {185, 1, 0, false, {{114, A, T, 250}, {115, A, T, 250}, {300, A, T, 0}}, 0, -1},
        {184, 1, 0, true, {{300, A, T, 0}}, 1, -1},
        {204, 1, 0, false, {{300, A, T, 0}}, 0, -1},
        {200, 1, 0, false, {{120, A, T, 400}, {300, A, T, 0}}, 0, -1},
        {200, 1, 0, true, {{300, A, T, 0}}, 1, -1},
        {201, 6, 0, false, {{119, A, T, 250}, {300, A, T, 0}}, 1, -1},
        {201, 3, 0, false, {{300, A, T, 0}}, 0, -1},
        {206, 1, 0, false, {{208, A, A, 0}, {209, T, T, 400}, {300, A, T, 0}}, 0, -1},
        {207, 6, 0, false, {{39, T, T, 0}, {212, T, T, 0}, {300, A, T, 0}}, 1, -1},
        {208, 1, 0, false, {{300, A, T, 0}}, 1, -1},
        {209, 1, 0, false, {{124, A, T, 200}, {125, A, T, 200}, {300, A, T, 0}}, 1, -1},
        {210, 6, 0, false, {{122, A, T, 400}, {300, A, T, 0}}, 1, -1},
        {211, 1, 0, false, {{327, T, T, 150}, {300, A, T, 0}}, 0, -1},
        {212, 6, 0, false, {{190, A, T, 0}, {300, A, T, 0}}, 1, -1},
        {212, 2, 0, false, {{331, A, A, 0}, {300, A, T, 0}}, 0, -1},
        {213, 3, 0, false, {{329, T, T, 150}, {328, A, A, 0}, {300, A, T, 0}}, 0, -1},
        {213, 6, 0, false, {{127, A, T, 0}, {300, A, T, 0}}, 1, -1},
        // Far is more than 4 cells.
        {213, 4, 0, false, {{329, T, T, 150}, {328, A, A, 0}, {300, A, T, 0}}, 0, -1},
        {213, 5, 0, false, {{127, A, T, 0}, {300, A, T, 0}}, 1, -1},
        {201, 4, 0, false, {{300, A, T, 0}}, 0, -1},
        {201, 5, 0, false, {{119, A, T, 250}, {300, A, T, 0}}, 1, -1},
        {214, 6, 0, false, {{196, A, T, 0}, {300, A, T, 0}}, 1, -1},
        {99, 1, 0, false, {{300, A, T, 0}}, 0, -1},
        {99, 1, 0x80, false, {}, 0, -1},  // a result message: no weapon hit
        {99, 1, 0x01, false, {}, 0, -1},  // mode 2: no weapon hit
    };
    for (const Case& c : cases) {
        Entity& a = monster(A, c.code);
        // Set for each row because the entity is reused; a true left from the row before would
        // select the wrong attack.
        a.secondAttackWanted = c.secondPose;
        monster(T, 5, c.distance, 0);
        // A pose has to exist before the call, or the check that the attack ends it would pass
        // without testing anything.
        g->combat.timedPoses[A] = TimedPose{};
        int32_t hit = 7, ranged = 7;
        g->playAttackEffect(A, T, c.flags, hit, ranged);
        EXPECT_EQ(started(), c.want) << "code " << c.code << " at " << c.distance;
        EXPECT_EQ(ranged, c.ranged) << "code " << c.code << " at " << c.distance;
        EXPECT_EQ(hit, c.hit) << "code " << c.code;
        EXPECT_FALSE(g->combat.timedPoses.count(A)) << "the attacker's timed pose ends";
    }
}

// The distance is |dx| + |dy|, and far begins above 4. (3, 2) gives 5 and is far, although the
// straight line is only about 3.6; (2, 2) gives exactly 4 and is near. Negative offsets count by
// their size.
TEST_F(AttackEffectsTest, TheDistanceAddsBothAxes) {
    struct Case {
        float dx, dy;
        int32_t ranged;
    } cases[] = {{2, 2, 0}, {3, 2, 1}, {-2, -3, 1}, {4, 0, 0}};
    for (const Case& c : cases) {
        monster(A, 210);
        monster(T, 5, c.dx, c.dy);
        int32_t hit = 7, ranged = 7;
        g->playAttackEffect(A, T, 0, hit, ranged);
        EXPECT_EQ(ranged, c.ranged) << c.dx << ", " << c.dy;
        // Empties the list so that effects do not pile up over the cases; only the ranged result
        // matters here.
        started();
    }
}

TEST_F(AttackEffectsTest, FarCode207PlaysItsSoundAtTheTarget) {
    test::RecordingMixer mixer;
    ASSERT_TRUE(Audio::open(g->assets));
    // The name is registered by hand so that the sound can be queued without a sound file.
    Audio::knownEffects.insert("efpt39");
    monster(A, 207);
    monster(T, 5, 3, 4);
    // Moves the listener off the attacker's cell. The position expected below is then measured
    // from the own character and not from the attacker.
    g->entities[ownFx].drawnX = 1;
    int32_t hit, ranged;
    g->playAttackEffect(A, T, 0, hit, ranged);
    // Two cells right of the listener and four up: half a sound unit along each axis, heard at
    // distance 1 in the same direction.
    const auto queued = test::queuedSounds();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].name, "efpt39");
    // The direction (0.5, 0.5) is about 0.707 long; stretched to length 1 it has 0.70711 on both
    // axes.
    EXPECT_NEAR(queued[0].x, 0.70711f, 1e-4f);
    EXPECT_NEAR(queued[0].z, 0.70711f, 1e-4f);
    // The sound waits 300 ms although effect 39 itself starts with no delay, as its row in
    // MonsterRows shows.
    EXPECT_EQ(queued[0].delayMs, 300);
}

// For player figures the look's bits and the attack mode choose the effects. Swinging classes
// report no hit time and start the weapon hit themselves; shooters report the hit time and start
// no weapon hit.
TEST_F(AttackEffectsTest, PlayerFiguresSwingAndShoot) {
    // Only these two timing rows are filled. The class 1 cases have no row of their own, which is
    // why their weapon hit comes after 0 ms.
    Audio::timing[10] = {420, 0};  // men of class 0
    Audio::timing[22] = {380, 0};  // women of class 2
    monster(T, 5, 1, 0);
    struct Case {
        uint32_t appearance;
        uint8_t flags;
        Starts want;
        int32_t hit;
    } cases[] = {
        // Class 0, kind 0, style 0, mode 3: the swing, then the weapon hit after the class's timing.
        {playerFigure, 0x02, {{602, A, T, 0}, {300, A, T, 420}}, -1},
        {playerFigure, 0x00, {{601, A, T, 0}, {300, A, T, 420}}, -1},
        // A woman of class 2: swing 711 and her own timing row.
        {playerFigure | 1u << 27 | 2u << 20, 0x00, {{711, A, T, 0}, {300, A, T, 380}}, -1},
        // Class 1 swings with no effect of its own.
        {playerFigure | 1u << 20, 0x00, {{300, A, T, 0}}, -1},
        // Bits 0-3 all set: kind 0 whatever the class.
        {playerFigure | 1u << 20 | 0xF, 0x00, {{601, A, T, 0}, {300, A, T, 0}}, -1},
        // Style 1: no swing effect.
        {playerFigure | 1u << 28, 0x00, {{300, A, T, 420}}, -1},
        // Class 3 shoots: style 4 twice, the hit time from the first, no weapon hit.
        {playerFigure | 3u << 20 | 4u << 28, 0x00, {{121, A, T, 250}, {121, A, T, 350}}, 250 + 49 * 1000 / 650},
        // Style 0 shooter: the plain shot, and in mode 3 the woman's trail 810.
        {playerFigure | 1u << 27 | 3u << 20, 0x02, {{100, A, T, 250}, {810, A, T, 0}}, 250},
        // Style 13 counts as 0; style 7 as 3 (one shot).
        {playerFigure | 3u << 20 | 13u << 28, 0x00, {{100, A, T, 250}}, 250},
        {playerFigure | 3u << 20 | 7u << 28, 0x00, {{121, A, T, 250}}, 250 + 49 * 1000 / 650},
    };
    for (const Case& c : cases) {
        put(A, KindPlayer, c.appearance, 0, 0);
        int32_t hit = 7, ranged = 7;
        g->playAttackEffect(A, T, c.flags, hit, ranged);
        EXPECT_EQ(started(), c.want) << std::hex << c.appearance;
        // The tolerance of 1 ms covers rounding of the travel time: the shot 121 arrives at 250 +
        // 75 = 325 ms.
        EXPECT_NEAR(hit, c.hit, 1) << std::hex << c.appearance;
        // Player attackers get -1 here, not the 0 or 1 that the monster rows give.
        EXPECT_EQ(ranged, -1);
    }
}

TEST_F(AttackEffectsTest, PeacefulAttackersShootAndPeacefulTargetsShowNoHit) {
    // Membership in this set makes A peaceful. Without it, code 154 would start effect 106 and a
    // weapon hit.
    g->control.talkableMonsters.insert(A);
    monster(A, 154);
    monster(T, 5, 1, 0);
    int32_t hit, ranged;
    // Flag 0x02 is mode 3, which gives a woman shooter her trail; the peaceful attacker must show
    // the shot alone.
    g->playAttackEffect(A, T, 0x02, hit, ranged);
    EXPECT_EQ(started(), (Starts{{100, A, T, 250}})) << "the plain shot, no trail and no table row";
    EXPECT_EQ(hit, 250);
    EXPECT_EQ(ranged, -1);

    // Assigning replaces the whole set, so A is no longer peaceful and only the target is. Code 99
    // against this target would otherwise start the weapon hit 300.
    g->control.talkableMonsters = {T};
    monster(A, 99);
    g->playAttackEffect(A, T, 0, hit, ranged);
    EXPECT_TRUE(started().empty());
}

// The codes sit on the edges of the rule: 0 to 199 show a hit except 106, so -1 and 200 fall just
// outside. The rule is checked directly and again through a real attack.
TEST_F(AttackEffectsTest, WeaponHitDependsOnTheTargetsLook) {
    monster(A, 99);
    struct Case {
        int32_t code;
        bool shows;
    } cases[] = {{-1, false}, {0, true}, {105, true}, {106, false}, {107, true}, {199, true}, {200, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(showsHitEffect(c.code), c.shows) << c.code;
        monster(T, c.code, 1, 0);
        int32_t hit, ranged;
        g->playAttackEffect(A, T, 0, hit, ranged);
        EXPECT_EQ(started().size(), c.shows ? 1u : 0u) << c.code;
    }
    // A player figure counts as code 0; an attacker out of view waits 370 ms and the hit starts at the target.
    put(T, KindPlayer, playerFigure, 1, 0);
    // With the attacker gone there is no look to take a timing from and no place to start at, so
    // the fixed 370 ms and the target's own id stand in.
    g->entities.erase(A);
    int32_t hit, ranged;
    g->playAttackEffect(A, T, 0, hit, ranged);
    EXPECT_EQ(started(), (Starts{{300, T, T, 370}}));
}

// attackStart is the swing's only record of whether its hit is still due. playWeaponHitEffect
// delays the effect by the time left until the hit, then sets attackStart to -10 so that a second
// call finds nothing.
TEST_F(AttackEffectsTest, OneWeaponHitPerSwing) {
    Audio::timing[10] = {370, 0};  // the swing-to-hit time of men of class 0
    Entity& a = put(A, KindPlayer, playerFigure, 0, 0);
    monster(T, 5, 1, 0);
    // 600 ms have gone, later than the 370 ms at which the hit was due.
    a.attackStart = g->now - 0.6f;
    g->playWeaponHitEffect(A, T);
    EXPECT_TRUE(started().empty()) << "0.6 s after the swing";

    a.attackStart = g->now - 0.2f;
    g->playWeaponHitEffect(A, T);
    EXPECT_EQ(started(), (Starts{{300, A, T, 170}})) << "370 ms to the hit less the 200 ms gone";
    EXPECT_FLOAT_EQ(a.attackStart, -10);
    g->playWeaponHitEffect(A, T);
    EXPECT_TRUE(started().empty()) << "the swing has had its hit";

    Audio::timing[10] = {5000, 0};  // clamped to 1500
    // The clamp comes before the elapsed time is taken off: 1500 - 100 = 1400 ms.
    a.attackStart = g->now - 0.1f;
    g->playWeaponHitEffect(A, T);
    EXPECT_EQ(started(), (Starts{{300, A, T, 1400}}));
}

// Each row gives the extra effects of one psionic and the expected return value. The two are
// independent: 33 starts nothing and returns true, 39 starts nothing and returns false.
TEST_F(AttackEffectsTest, CastExtras) {
    monster(A, 99);
    monster(T, 5, 2, 0);
    struct Case {
        int32_t psionic;
        Starts want;
        bool standard;
    } cases[] = {
        {31, {{507, A, A, 0}}, true},
        {33, {}, true},
        {37, {{37, T, T, 300}, {210, T, T, 300}}, false},
        {38, {{38, T, T, 300}}, false},
        {39, {}, false},
        {255, {}, false},
        {40, {{211, A, T, 0}}, true},
        {41, {{41, A, T, 1400}, {214, T, T, 1500}, {215, T, T, 1500}, {207, T, T, 1700}}, false},
        {48, {{128, A, T, 200}}, true},
        {49, {{1005, A, T, 0}}, false},
        {51, {{4, A, T, 370}}, false},
        {52, {}, false},
        {55, {}, true},
        {56, {{1008, A, T, 300}}, false},
        {57, {{1006, A, T, 0}}, false},
        {58, {{1007, A, T, 700}}, false},
        {59, {{1007, A, T, 700}}, false},
        {3, {}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(g->castExtras(c.psionic, A, T, 2), c.standard) << c.psionic;
        EXPECT_EQ(started(), c.want) << c.psionic;
    }
    // None of the rows above may shake the screen, so the mode set by psionic 32 below is its own
    // doing.
    EXPECT_EQ(g->combat.quakeMode, 0);
    EXPECT_TRUE(g->castExtras(32, A, T, 2));
    EXPECT_EQ(g->combat.quakeMode, 1);
    EXPECT_FLOAT_EQ(g->combat.quakeStart, 50);
    // Cleared by hand, or the mode left by the first cast would hide whether the second one set
    // it.
    g->combat.quakeMode = 0;
    g->castExtras(32, 77, T, 2);
    EXPECT_EQ(g->combat.quakeMode, 0) << "a caster out of view shakes nothing";
}

// Covers the effects, sounds and quakes of monster actions by looks code. Codes 125, 142 and 148
// aim at the own character even though T is passed as the target.
TEST_F(AttackEffectsTest, MonsterEffects) {
    test::RecordingMixer mixer;
    test::hearSounds(mixer, {"efmon1251", "efmon1421", "efmon1481", "efmon1501", "efmon1521", "efmon1791_1", "efmon1801",
                      "efmon1861", "efmon1891", "efmon2041", "efmon2091", "efmon2111_1", "efmon2126", "efmon2131",
                      "efmon2146", "efmon2156", "efmon981"});
    monster(T, 5, 2, 0);
    struct Case {
        int32_t code;
        int32_t kind;
        Starts want;
    } cases[] = {
        {125, 0, {{505, A, ownFx, 0}}},  {142, 0, {{500, A, ownFx, 0}}}, {148, 0, {{501, A, ownFx, 0}}},
        {150, 0, {{502, A, T, 370}}},  {152, 0, {{503, A, A, 370}, {503, A, A, 420}}},
        {179, 0, {{507, A, T, 0}}},    {180, 0, {{506, A, T, 0}}},   {186, 0, {{508, A, T, 0}}},
        {189, 0, {{509, A, T, 0}}},    {204, 2, {}},                 {209, 0, {{126, A, T, 900}}},
        {211, 0, {{516, A, A, 0}}},    {212, 0, {{332, A, A, 0}}},   {213, 0, {{518, A, A, 0}}},
        {214, 0, {{43, T, T, 0}, {219, A, A, 0}}}, {215, 0, {{336, T, T, 0}}}, {98, 0, {}},
    };
    for (const Case& c : cases) {
        monster(A, c.code);
        // Seeded so that the check below shows the action ending a cast pose.
        g->combat.castPoses[A] = CastPose{};
        g->playMonsterEffect(A, T, c.kind);
        EXPECT_EQ(started(), c.want) << c.code;
        EXPECT_FALSE(g->combat.castPoses.count(A));
    }
    // Each action also has its sound, named by the looks code (kind 1 picks 204's other one).
    EXPECT_EQ(test::soundsHeard(),
              (std::vector<std::string>{"efmon1251", "efmon1421", "efmon1481", "efmon1501", "efmon1521", "efmon1791_1",
                                        "efmon1801", "efmon1861", "efmon1891", "efmon2041", "efmon2091", "efmon2111_1",
                                        "efmon2126", "efmon2131", "efmon2146", "efmon2156", "efmon981"}));
    // Code 204 ran above with kind 2, which gives a sound but no effect and no quake; kind 1 below
    // starts three effects and quake mode 2.
    EXPECT_EQ(g->combat.quakeMode, 0);

    monster(A, 215);
    g->playMonsterEffect(A, 999, 0);  // target out of view: the own character takes it
    EXPECT_EQ(started(), (Starts{{336, ownFx, ownFx, 0}}));

    monster(A, 204);
    g->playMonsterEffect(A, T, 1);
    EXPECT_EQ(started(), (Starts{{510, A, A, 0}, {511, A, A, 0}, {512, A, A, 0}}));
    EXPECT_EQ(g->combat.quakeMode, 2);

    // The same id now holds a player figure, so the look of the entity decides and not the id.
    put(A, KindPlayer, playerFigure, 0, 0);
    g->playMonsterEffect(A, T, 0);
    EXPECT_TRUE(started().empty()) << "only monsters";
}

// The lock is the smaller of the cast delay, taken as 600 when it is 0, and the psionic's fifth
// value: 0 and 450 give 450, 0 and 800 give 600, 300 and 450 give 300. Psionic 7, whose third
// value is 20, gets 600 and not its 100, and so does the unknown id 99.
TEST_F(AttackEffectsTest, CastLock) {
    g->combat.psionics = {Psionic{5, 3, 0, 10, 450, 1}, Psionic{6, 3, 0, 10, 800, 1}, Psionic{7, 3, 20, 10, 100, 1}};
    struct Case {
        int32_t castDelay, psionic, lock;
    } cases[] = {{0, 5, 450}, {0, 6, 600}, {0, 7, 600}, {0, 99, 600}, {300, 5, 300}, {500, 5, 450}};
    for (const Case& c : cases) {
        g->castDelayMs = c.castDelay;
        EXPECT_EQ(g->castLockMs(c.psionic), c.lock) << c.castDelay << " " << c.psionic;
    }
}

TEST_F(AttackEffectsTest, CastPoseOfTheOwnCharacterLocksAndTurns) {
    g->castDelayMs = 400;
    g->combat.psionics = {Psionic{5, 3, 0, 10, 300, 1}};
    g->actionLockUntil = 0;
    g->startCastPose(ownFx, 3, 5);
    // An assert, because operator[] on the next line would otherwise insert an empty pose and the
    // checks after it would read that.
    ASSERT_TRUE(g->combat.castPoses.count(ownFx));
    const CastPose& p = g->combat.castPoses[ownFx];
    EXPECT_EQ(p.direction, 3);
    EXPECT_FLOAT_EQ(p.start, 50);
    EXPECT_FLOAT_EQ(p.speed, 1.5f);
    EXPECT_GT(p.length, 0);
    // The psionic's 300 ms is below the cast delay of 400 and wins, so the action lock ends at 50
    // + 0.3.
    EXPECT_EQ(g->combat.lastCastLockMs, 300);
    EXPECT_FLOAT_EQ(g->actionLockUntil, 50.3f);
    // The turn has to reach both the control state and the drawn figure.
    EXPECT_EQ(g->control.motion.direction, 3);
    EXPECT_EQ(g->entities[ownFx].drawnDirection, 3);

    monster(A, 99);
    g->startCastPose(A, 1, 5);
    EXPECT_FALSE(g->combat.castPoses.count(A)) << "players only";
}

TEST_F(AttackEffectsTest, StrikeOfTheOwnCharacter) {
    monster(T, 5, 1, 0);
    g->castDelayMs = 0;
    // A cast pose is put in place first so that the strike can be seen to replace it.
    g->combat.castPoses[ownFx] = CastPose{};
    g->psionicWeaponStrike(60, ownFx, T, 2);
    EXPECT_FALSE(g->combat.castPoses.count(ownFx));
    const Entity& me = g->entities[ownFx];
    EXPECT_FLOAT_EQ(me.attackStart, 50);
    EXPECT_EQ(me.secondAttackWanted, 1);
    EXPECT_EQ(me.drawnAction, ActAttack);
    EXPECT_EQ(me.drawnDirection, 2);
    // The cast delay is 0 and the test adds no psionic 60, so the lock is the 600 ms fallback: 50
    // + 0.6.
    EXPECT_FLOAT_EQ(g->actionLockUntil, 50.6f);
    EXPECT_GT(g->combat.attackPoseUntil, 50);
    EXPECT_EQ(started(), (Starts{{602, ownFx, T, 0}})) << "the swing of mode 3, no weapon hit";
    // Psionic 63 leaves attackStart at -10, the same mark playWeaponHitEffect leaves on a swing
    // that has had its hit, whereas 60 sets it to the current time.
    g->psionicWeaponStrike(63, ownFx, T, -1);
    EXPECT_FLOAT_EQ(g->entities[ownFx].attackStart, -10);
}

// The strike switches the own figure to its attack action only while it does not walk, whether the walk
// follows queued steps or the stick (which queues none, so no walk time is left).
TEST_F(AttackEffectsTest, AStrikeLeavesAWalkingFigureWalking) {
    monster(T, 5, 1, 0);
    g->items.stepMs = 500;
    for (const test::OwnWalkCase& c : test::kOwnWalkCases) {
        test::setOwnWalk(*g, c);
        Entity& me = g->entities[ownFx];
        // Set after setOwnWalk so that each case starts from the same walking picture. The clock
        // value 0.4 shows whether the animation was restarted: an attack sets it to 0, a walk
        // leaves it alone.
        me.drawnAction = ActWalk;
        me.animClock = 0.4f;
        g->psionicWeaponStrike(60, ownFx, T, 2);
        EXPECT_EQ(me.drawnAction, c.attacks ? ActAttack : ActWalk) << c.what;
        EXPECT_FLOAT_EQ(me.animClock, c.attacks ? 0 : 0.4f) << c.what;
        // The second attack is asked for in both situations; walking only keeps the drawn action
        // and its clock from changing.
        EXPECT_EQ(me.secondAttackWanted, 1) << c.what;
        started();
    }
}

}  // namespace
}  // namespace kovrane
