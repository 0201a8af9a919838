// The combat sounds as the game plays them: swing and hurt names, places and delays by attack flags,
// the swing-to-hit delay, psionic, monster, hit and stun sounds. The effect player runs on a recording
// mixer, so every sound shows as a queued record.

#include "combat/HitFeel.h"
#include "core/Game.h"
#include "sound/Audio.h"
#include "tests/sound/RecordingMixer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kovrane {
namespace {

// Drives Game's sound calls and reads back what they put in the effect queue, without pumping it,
// so nothing has to be loaded or played. The fixture fills the shared Audio tables by hand: known
// names, timing rows and look codes. Tests then place entities, call one of the play methods and
// compare names and delays in queue order. The queue outlives a call, so tests clear it between
// cases.
constexpr int32_t csOwn = 1, csOther = 2, csMonster = 3, csTarget = 4;
constexpr uint32_t csPlayerLook = 1u << 24;  // class 0, man, armed (weapon part 0)

// The class takes four bits from bit 20, sex is bit 27, and the low four bits hold the weapon
// part, where 15 means unarmed. An unarmed woman of class 2 is 0x0920000F.
uint32_t csAppearance(int32_t cls, bool female, bool armed) {
    return csPlayerLook | static_cast<uint32_t>(cls) << 20 | (female ? 1u << 27 : 0u) | (armed ? 0u : 15u);
}

struct CombatSoundsTest : ::testing::Test {
    // Declared before the game so that it is destroyed after it; its destructor then resets the
    // Audio state that SetUp filled, which is why there is no TearDown.
    test::RecordingMixer mixer;
    std::unique_ptr<Game> g = std::make_unique<Game>();

    void SetUp() override {
        // Audio::open is not run in these tests, so the flags it would leave are set directly.
        Audio::opened = true;
        Audio::looksRead = true;
        // A name missing here is not queued, so a test that expects a new sound has to add it
        // first, in lower case as the queue holds it.
        for (const char* n : {"efatfm00", "efatfm01", "efatfm02", "efatsw00", "efatsw01", "efatsw02", "efatswf0",
                              "efatem00", "efatem02", "efatemf0", "efmon2071", "efmon2076", "efmon2072", "efmon1501", "efmon1502",
                              "efsc021", "efsc021_1", "efsg002", "efse006", "efmon2041_1", "efmon2041", "efatfczer",
                              "efatsczer", "efsc017", "efpt210", "efsc037"})
            Audio::knownEffects.insert(n);
        // The first number is the time from swing to hit, the second the delay of the swing sound.
        // Rows are 10 + class for men, 20 + class for women, and the creature's own code.
        Audio::timing[10] = {420, 30};
        Audio::timing[12] = {440, 40};
        Audio::timing[20] = {380, 50};
        Audio::timing[22] = {360, 60};
        Audio::timing[207] = {600, 120};
        // A row of zeros counts as no time given: the hit delay then falls back to 370.
        Audio::timing[150] = {0, 0};
        g->ownId = csOwn;
        // The own character is the listener, so the origin is where sounds are heard from.
        put(csOwn, KindPlayer, csAppearance(0, false, true), 0, 0);
    }
    // Reuses the entity if the id is already there, replacing its look and drawn place. cellX and
    // cellY are left alone; a test that depends on distance in cells sets them itself.
    Entity& put(int32_t id, uint8_t kind, uint32_t look, float x, float y) {
        Entity& e = g->entities[id];
        e.id = static_cast<uint32_t>(id);
        e.kind = kind;
        e.lookId = look;
        e.drawnX = x;
        e.drawnY = y;
        return e;
    }
    // A creature of a looks code (look id 5000 + code), standing at server cell (cx, cy).
    Entity& creature(int32_t id, int32_t code, float x = 1, float y = 0) {
        // Sounds are chosen by code, not look id, so the link has to exist before a sound is asked
        // for: code 207 is reached through look 5207.
        Audio::looksCodes[5000 + code] = code;
        return put(id, KindMonster, static_cast<uint32_t>(5000 + code), x, y);
    }
    // Gives entries such as "efmon2071+120", in the order they were queued; the number is the
    // delay after queueing, not a clock time.
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const test::QueuedSound& s : test::queuedSounds()) out.push_back(s.name + "+" + std::to_string(s.delayMs));
        return out;
    }
};

using Names = std::vector<std::string>;

TEST_F(CombatSoundsTest, FlagsChooseWhichSoundsPlay) {
    creature(csMonster, 207, 1, 0);
    struct Row {
        uint8_t flags;
        Names sounds;
    } rows[] = {
        {0x00, {"efmon2071+120", "efatfm02+600"}},
        {0x01, {"efmon2071+120"}},            // a miss: no hurt
        {0x08, {}},                           // a heal: neither
        {0x40, {}},                           // nothing at all
        {0x04, {"efatfm02+0"}},               // a skill: no swing, the hurt when its projectile lands
        {0x10, {"efatfm02+0"}},               // a creature has no second attack sound
    };
    for (const Row& r : rows) {
        Audio::pending.clear();
        // The delay of -1 leaves the hurt to the attacker's row, hence +600 in the first case, and
        // choice 0 fixes the first swing.
        g->playCombatSound(csMonster, csOwn, r.flags, -1, 0);
        // The flags are cast because a uint8_t would be printed as a character.
        EXPECT_EQ(names(), r.sounds) << "flags " << int(r.flags);
    }
}

// With choice -1 the distance decides: 5 cells bring the second swing and 4 do not. A choice of 0
// or 1 overrides it, as the last two rows show by pairing each with the distance that would say
// the opposite.
TEST_F(CombatSoundsTest, CreatureSecondSwingByDistanceOrChoice) {
    Entity& m = creature(csMonster, 207);
    Entity& t = put(csTarget, KindPlayer, csPlayerLook, 0, 0);
    struct Row {
        float targetCellX;
        int32_t choice;
        const char* swing;
    } rows[] = {{5, -1, "efmon2076+120"}, {4, -1, "efmon2071+120"}, {5, 0, "efmon2071+120"}, {4, 1, "efmon2076+120"}};
    for (const Row& r : rows) {
        Audio::pending.clear();
        // Only the server cells change between rows; the drawn places stay one cell apart, so a
        // distance taken from those would fail the first row.
        m.cellX = 0;
        m.cellY = 0;
        t.cellX = r.targetCellX;
        t.cellY = 0;
        // Flag 0x01, a miss, keeps the hurt out and leaves the swing as the single record.
        g->playCombatSound(csMonster, csTarget, 0x01, -1, r.choice);
        ASSERT_EQ(names(), Names{r.swing}) << r.targetCellX << " cells, choice " << r.choice;
        EXPECT_EQ(Audio::pending.back().swing, static_cast<uint32_t>(csMonster)) << "a swing cuts the last one";
    }
}

TEST_F(CombatSoundsTest, PlayerSwingsBySexClassAndWeapon) {
    put(csOther, KindPlayer, csAppearance(2, true, true), 1, 0);
    // The target has no entity yet, and the swing is queued all the same.
    g->playCombatSound(csOther, csTarget, 0x01, -1, -1);
    // Same woman, now unarmed: the weapon part alone moves the name from 00 to 01.
    put(csOther, KindPlayer, csAppearance(2, true, false), 1, 0);
    g->playCombatSound(csOther, csTarget, 0x01, -1, -1);
    // Another woman's swing is timed by the women's row 20 + class.
    EXPECT_EQ(names(), (Names{"efatsw00+60", "efatsw01+60"}));

    Audio::pending.clear();
    put(csOther, KindPlayer, csAppearance(2, true, true), 1, 0);
    put(csTarget, KindPlayer, csAppearance(1, false, true), 2, 0);
    g->playCombatSound(csOther, csTarget, 0x10, 250, -1);  // the second attack of a class 2
    // efatemf0 is among the known effects, so its absence shows that the class was turned down,
    // not the name. The given 250 is not used with flag 0x10: both hurts come at 0.
    g->playCombatSound(csTarget, csOther, 0x10, 250, -1);  // class 1 has none
    EXPECT_EQ(names(), (Names{"efatswf0+60", "efatem02+0", "efatsw02+0"}));
}

// The delay is the given one, or the attacker's row when it is -1, plus the hit stop, held to
// 1500: 600 + 250 = 850, while 600 + 1200 = 1800 is cut to 1500.
TEST_F(CombatSoundsTest, HurtDelayGivenComputedOrClamped) {
    put(csOther, KindPlayer, csAppearance(0, false, true), 1, 0);
    creature(csMonster, 207, 1, 0);
    creature(csTarget, 150, 2, 0);
    struct Row {
        int32_t attacker;
        int32_t given;
        float hitStop;
        const char* hurt;
    } rows[] = {
        {csMonster, 250, 0, "efmon1502+250"},  // as the message timed it
        {csMonster, -1, 0, "efmon1502+600"},   // the attacker's row
        {csOther, -1, 0, "efmon1502+420"},     // another man of class 0: row 10
        {csMonster, -1, 0.25f, "efmon1502+850"},
        {csMonster, -1, 1.2f, "efmon1502+1500"},  // 1800 played at 1500
    };
    for (const Row& r : rows) {
        Audio::pending.clear();
        // The stop is tied to the attacker's id, and both fields are set for every row because the
        // game object is shared.
        g->combat.hitStopId = r.attacker;
        g->combat.hitStopSeconds = r.hitStop;
        g->playCombatSound(r.attacker, csTarget, 0x00, r.given, -1);
        ASSERT_EQ(names().size(), 2u);
        EXPECT_EQ(names()[1], r.hurt) << r.attacker << " given " << r.given << " stop " << r.hitStop;
    }
    // The hit stop also holds the swing back.
    EXPECT_EQ(names()[0], "efmon2071+1320");
}

TEST_F(CombatSoundsTest, ASkillsHurtWaitsForItsProjectile) {
    creature(csMonster, 207, 1, 0);
    creature(csTarget, 150, 2, 0);
    PlayingEffect flying;
    flying.sourceId = csMonster;
    flying.targetId = csTarget;
    // Time left is travel minus age: 0.5 - 0.25 s gives the 250 expected below, and the 900 passed
    // in is ignored.
    flying.age = 0.25f;
    flying.travel = 0.5f;
    // Past its travel time, this one must not count: next to a flying projectile it changes
    // nothing, and alone it gives a delay of 0.
    PlayingEffect landed = flying;
    landed.age = 0.75f;
    g->combat.projectiles = {flying, landed};
    g->playCombatSound(csMonster, csTarget, 0x04, 900, -1);
    EXPECT_EQ(names(), Names{"efmon1502+250"});
    Audio::pending.clear();
    g->combat.projectiles = {landed};
    g->playCombatSound(csMonster, csTarget, 0x04, 900, -1);
    EXPECT_EQ(names(), Names{"efmon1502+0"});
}

TEST_F(CombatSoundsTest, HurtPitchAndGainFromTheHitFeel) {
    creature(csMonster, 207, 1, 0);
    HitFeel::params[HitFeel::PitchVarPct] = 0.1f;
    // A gain of 1.35 becomes 14 tenths after rounding.
    HitFeel::params[HitFeel::CritGainPct] = 1.35f;
    g->playCombatSound(csMonster, csOwn, 0x02, 100, -1);  // critical: the first pitch throw is one step down
    ASSERT_EQ(Audio::pending.size(), 2u);
    EXPECT_EQ(Audio::pending[0].pitch, 0) << "the swing is never varied";
    EXPECT_EQ(Audio::pending[1].pitch, -2);
    EXPECT_EQ(Audio::pending[1].gain, 14);

    HitFeel::params[HitFeel::PitchVarPct] = 0;
    Audio::pending.clear();
    // CritGainPct is still 1.35 here; the gain of 10 comes from the critical flag 0x02 being
    // clear.
    g->playCombatSound(csMonster, csOwn, 0x00, 100, -1);
    ASSERT_EQ(Audio::pending.size(), 2u);
    EXPECT_EQ(Audio::pending[1].pitch, 0);
    EXPECT_EQ(Audio::pending[1].gain, 10);
}

// An attack delay scales the own swing: 420 * 200 / 400 = 210. The other woman's hit uses row 12
// (440) and not row 22 (360), although her swing sound is timed by row 22. An attacker out of view
// gets the fallback and still its hit stop, 370 + 250 = 620.
TEST_F(CombatSoundsTest, SwingToHitDelay) {
    put(csOther, KindPlayer, csAppearance(2, true, true), 1, 0);
    creature(csMonster, 207);
    creature(csTarget, 150);
    struct Row {
        const char* what;
        int32_t attacker;
        int32_t attackDelayMs;
        bool ownFemale;
        float hitStop;
        int32_t ms;
    } rows[] = {
        {"own, delay 200", csOwn, 200, false, 0, 210},
        {"own, delay 400", csOwn, 400, false, 0, 420},
        {"own, no delay", csOwn, 0, false, 0, 420},
        {"own woman", csOwn, 0, true, 0, 380},  // row 20 + class 0
        {"other woman", csOther, 0, false, 0, 440},  // row 10 + class 2
        {"creature", csMonster, 0, false, 0, 600},
        {"creature without time", csTarget, 0, false, 0, 370},
        {"creature in hit stop", csMonster, 0, false, 0.25f, 850},
        {"not in view", 99, 0, false, 0.25f, 620},
    };
    for (const Row& r : rows) {
        g->attackDelayMs = r.attackDelayMs;
        // The own sex is taken from ownLooks; the own entity keeps its male look in all rows.
        g->ownLooks[0] = r.ownFemale ? 1 : 0;
        g->combat.hitStopId = r.attacker;
        g->combat.hitStopSeconds = r.hitStop;
        EXPECT_EQ(g->hitDelayMs(r.attacker), r.ms) << r.what;
    }
}

TEST_F(CombatSoundsTest, PsionicSoundsSitAtCasterTargetOrBetween) {
    // Caster 2 right and 1 down, target 4 right: below or level with the listener, so no distance stretch.
    put(csOther, KindPlayer, csPlayerLook, 2, -1);
    creature(csTarget, 150, 4, 0);
    g->playPsiSound(21, csOther, csTarget);
    g->playPsiSound(12, csOther, csTarget);
    // Psionic 23 is silent, so the four calls leave four records, two of them from psionic 21.
    g->playPsiSound(23, csOther, csTarget);
    g->playPsiSound(7, 0, csTarget);
    const auto q = test::queuedSounds();
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(q[0].name, "efsc021");
    EXPECT_EQ(q[0].delayMs, 370);
    // A cell is 64 units; x is divided by 256 and the other axis by 512, so 2 cells right become
    // 0.5.
    EXPECT_FLOAT_EQ(q[0].x, 2 * 64 / 256.0f);
    EXPECT_EQ(q[1].name, "efsc021_1");
    EXPECT_EQ(q[1].delayMs, 300);
    EXPECT_FLOAT_EQ(q[1].x, 4 * 64 / 256.0f);
    EXPECT_EQ(q[2].name, "efsg002");
    EXPECT_FLOAT_EQ(q[2].x, 3 * 64 / 256.0f) << "between caster and target";
    // Halfway between -1 and 0 down the other axis: -0.5 * 64 / 512 = -0.0625.
    EXPECT_FLOAT_EQ(q[2].z, -0.5f * 64 / 512.0f);
    EXPECT_EQ(q[3].name, "efse006");
    EXPECT_EQ(q[3].delayMs, 370) << "without its caster psionic 7 waits as any other";
}

TEST_F(CombatSoundsTest, MonsterHitAndStunSounds) {
    creature(csMonster, 204, 1, 0);
    Audio::timing[204] = {500, 80};
    g->playMonsterSound(csMonster, 1);
    g->playMonsterSound(csMonster, 0);
    creature(csTarget, 1, 1, 0);  // a code below 2 has no special sound
    g->playMonsterSound(csTarget, 0);
    // The +80 is the second number of row 204, the same delay a swing gets.
    EXPECT_EQ(names(), (Names{"efmon2041_1+80", "efmon2041+80"}));

    Audio::pending.clear();
    put(csOther, KindPlayer, csAppearance(0, false, true), 1, 0);
    // The attacker picks the name, a player of class 0 or a creature, and the target gives the
    // place.
    g->playHitSound(csOther, csMonster);
    g->playHitSound(csMonster, csOwn);
    g->playHitSound(csMonster, 99);  // the target gone: heard at the listener
    const auto hits = test::queuedSounds();
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].name, "efatfczer");
    EXPECT_EQ(hits[1].name, "efatsczer");
    EXPECT_FLOAT_EQ(hits[2].x, 0);

    Audio::pending.clear();
    // stun_impact is not known yet, so efsc017 stands in; the same call after the insert takes
    // stun_impact. A target out of view, 99, queues nothing.
    g->playStunHit(csMonster);
    Audio::knownEffects.insert("stun_impact");
    g->playStunHit(csMonster);
    g->playStunHit(99);
    EXPECT_EQ(names(), (Names{"efsc017+0", "stun_impact+0"}));
}

TEST_F(CombatSoundsTest, NothingWithoutTheOwnCharacter) {
    creature(csMonster, 207, 1, 0);
    // The creature stays in place, so the missing listener is what silences the calls made on it.
    g->entities.erase(csOwn);
    g->playCombatSound(csMonster, csTarget, 0, -1, -1);
    g->playPsiSound(12, csMonster, csMonster);
    g->playMonsterSound(csMonster, 0);
    g->playHitSound(csMonster, csMonster);
    g->playStunHit(csMonster);
    EXPECT_TRUE(Audio::pending.empty());
}

}  // namespace
}  // namespace kovrane
