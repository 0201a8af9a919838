// Event effects and the transformation: the event table through the effects they start and the
// sounds they ask for, level-up de-duplication, the 'L' message, the flash's layers, the suit's
// variant, timing, lock, fetch list, grade and psionic effects, and the suit pose.

#include "combat/TransformEffect.h"
#include "core/Game.h"
#include "net/Messages.h"
#include "sound/Audio.h"
#include "tests/sound/RecordingMixer.h"
#include "tests/world/GameFixture.h"
#include "ui/frame_support.h"
#include "world/Appearance.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <set>

namespace kovrane::test {
namespace {

// Starts event effects, level-ups and suit casts through Game calls and packets, then reads what
// they leave behind: records in combat.projectiles, flashes in combat.transformEffects, suits in
// combat.transforms and sounds in Audio::pending. The fixture writes an effect definition file,
// places three entities and records sounds instead of playing them. These lists keep growing
// within a test, so loops clear them before each case. The suit rules are also checked on their
// own, without a Game.
constexpr int32_t selfId = 1, heroId = 70, mobId = 500;

// Every definition the events, suits and level-up start, each with one landing phase.
std::string definitions() {
    std::string s = "{";
    bool first = true;
    for (int n : {24, 118, 301, 302, 303, 304, 305, 306, 307, 308, 309, 310, 311, 312, 313, 314, 316, 317, 318, 323,
                  324, 325, 326, 333, 334, 424, 425, 950, 951, 952, 953, 954, 1001, 1011, 1031, 1061, 1071}) {
        // Only 118 gets eight directions, so its flight takes a variant from its two points and
        // with it the horizontal speed factor of 1.5 that the suit test expects. The landing phase
        // of three frames at 10 a second lasts 0.3 s, which the level-up tests rely on.
        s += std::string(first ? "" : ",") + "\"" + std::to_string(n) + "\": {" + (n == 118 ? "\"dirs\": 8, " : "") +
             "\"acts\": {\"dst_up\": [0, 1, 2], \"fly\": [0]}, \"fps\": {\"dst_up\": 10}}";
        first = false;
    }
    return s + "}";
}

struct Events : GameFixture {
    Events() : GameFixture(320, 240) {}
    MetricsGuard metrics;
    void SetUp() override {
        // The base class has to succeed first, since the lines below use its content folder and
        // its Game.
        ASSERT_NO_FATAL_FAILURE(GameFixture::SetUp());
        ScreenMetrics::width = 320;
        ScreenMetrics::height = 240;
        content.write("fx/psi_fx.json", definitions());
        g->ownId = selfId;
        g->now = 50;
        for (int32_t id : {selfId, heroId, mobId}) {
            Entity& e = g->entities[id];
            e.id = static_cast<uint32_t>(id);
            e.kind = id == mobId ? KindMonster : KindPlayer;
            e.hp = 100;
        }
        // Away from the own character, so that a sound placed by the entity's position can be told
        // from one at the listener.
        g->entities[heroId].drawnX = 3;
        g->entities[heroId].drawnY = -1;
        Audio::reset();
        mixer = std::make_unique<RecordingMixer>();
        ASSERT_TRUE(Audio::open(g->assets));
        // Only names in this set can be queued; a sound missing from it is skipped.
        for (const char* n :
             {"efpt06", "efpt07", "efpt08", "efpt23", "effire01", "effire02", "efftrans00000", "efftrans00109"})
            Audio::knownEffects.insert(n);
    }
    void TearDown() override {
        mixer.reset();
        Audio::reset();
        GameFixture::TearDown();
    }
    std::unique_ptr<RecordingMixer> mixer;
    // Definition numbers in the order of the records, which is the order they were started in.
    std::vector<int32_t> started() const {
        std::vector<int32_t> d;
        for (const PlayingEffect& p : g->combat.projectiles) d.push_back(p.definition);
        return d;
    }
};

TEST_F(Events, TheEventTableStartsItsEffectsAndSounds) {
    // Kinds 9 and 26 start nothing at all, 21 is a sound without an effect, and 2 is an effect
    // without a sound.
    struct Case {
        int32_t kind;
        std::vector<int32_t> effects;
        std::vector<std::string> sounds;
    } cases[] = {
        {2, {303}, {}},
        {4, {305}, {}},
        {6, {308, 309}, {"efpt06"}},
        {8, {308, 311}, {"efpt08"}},
        {9, {}, {}},
        {10, {312, 313}, {"effire02"}},
        {12, {316}, {"efpt06"}},
        {14, {318}, {"efpt08"}},
        {17, {323}, {}},
        {20, {326}, {}},
        {21, {}, {"efpt07"}},
        {22, {334}, {}},
        {23, {333}, {"efpt23"}},
        {25, {308, 425}, {"efpt07"}},
        {26, {}, {}},
    };
    for (const Case& c : cases) {
        g->combat.projectiles.clear();
        Audio::pending.clear();
        g->playEffectEvent(heroId, c.kind);
        EXPECT_EQ(started(), c.effects) << "kind " << c.kind;
        std::vector<std::string> sounds;
        for (const auto& s : queuedSounds()) sounds.push_back(s.name);
        EXPECT_EQ(sounds, c.sounds) << "kind " << c.kind;
        for (const PlayingEffect& p : g->combat.projectiles) {
            EXPECT_EQ(p.sourceId, heroId);
            EXPECT_EQ(p.targetId, heroId);
        }
        // The hero stands at (3, -1), yet event sounds are queued at 0, 0. The transformation
        // sound further down does carry a position.
        for (const auto& s : queuedSounds()) {
            EXPECT_EQ(s.x, 0);
            EXPECT_EQ(s.z, 0);
        }
    }
    // Out of view: nothing, not even the sound.
    g->combat.projectiles.clear();
    Audio::pending.clear();
    // Kind 6 gives two effects and a sound in the table above, so the silence here can only come
    // from the missing entity.
    g->playEffectEvent(4242, 6);
    EXPECT_TRUE(g->combat.projectiles.empty());
    EXPECT_TRUE(Audio::pending.empty());
}

TEST_F(Events, KindFiveStartsOneOrTwoFiresWithTheirSoundsAfterThem) {
    std::set<size_t> counts;
    // The count, the choice of fire and the delay are drawn at random, so the limits are checked
    // over 39 seeds.
    for (uint32_t seed = 1; seed < 40; ++seed) {
        g->combat.randomState = seed;
        g->combat.projectiles.clear();
        Audio::pending.clear();
        g->playEffectEvent(heroId, 5);
        const size_t n = g->combat.projectiles.size();
        ASSERT_TRUE(n == 1 || n == 2);
        counts.insert(n);
        const auto queued = queuedSounds();
        // Each fire has its own sound, queued in the same order as the records.
        ASSERT_EQ(queued.size(), n);
        for (size_t i = 0; i < n; ++i) {
            const PlayingEffect& p = g->combat.projectiles[i];
            EXPECT_TRUE(p.definition == 306 || p.definition == 307);
            // A waiting record has a negative age, so -0.25 means a delay of 250 ms. Rounding
            // keeps a float such as 249.99 from losing a millisecond.
            const int32_t delayMs = static_cast<int32_t>(std::lround(-p.age * 1000));
            EXPECT_GE(delayMs, 0);
            EXPECT_LT(delayMs, 600);
            EXPECT_EQ(queued[i].name, "effire01");
            // The sound comes 350 ms after its fire starts: a fire delayed by 250 ms is heard at
            // 600 ms.
            EXPECT_EQ(queued[i].delayMs, delayMs + 350);
        }
    }
    EXPECT_EQ(counts.size(), 2u) << "both counts come up";
    // The same seed gives the same choice.
    g->combat.randomState = 7;
    g->combat.projectiles.clear();
    g->playEffectEvent(heroId, 5);
    // Taken as a copy, because the records are cleared before the second run.
    const std::vector<int32_t> a = started();
    g->combat.randomState = 7;
    g->combat.projectiles.clear();
    g->playEffectEvent(heroId, 5);
    EXPECT_EQ(started(), a);
}

TEST_F(Events, AnUnknownSoundIsSkippedTheEffectsStillStart) {
    // Kind 12 normally plays this sound along with effect 316.
    Audio::knownEffects.erase("efpt06");
    g->playEffectEvent(heroId, 12);
    EXPECT_EQ(started(), (std::vector<int32_t>{316}));
    EXPECT_TRUE(Audio::pending.empty());
}

TEST_F(Events, TwoLevelUpsCloseTogetherShowOneEffect) {
    // The result is 0 when an effect starts now, 0.3 when one is already running and no second is
    // started, and -1 when the own character is not in view.
    EXPECT_FLOAT_EQ(g->playLevelUpEffect(), 0);
    g->now += 0.2f;
    // Records age by the time passed to the tick, not by g->now, so both have to move by the same
    // amount here.
    g->updateCombat(0.2f);
    EXPECT_FLOAT_EQ(g->playLevelUpEffect(), 0.3f);
    EXPECT_EQ(started(), (std::vector<int32_t>{301}));
    g->now += 0.3f;
    // The first record is now 0.5 s old, past the 0.3 s of its only phase, and the tick has
    // removed it. That is why the list still holds just one entry after the next call.
    g->updateCombat(0.3f);
    EXPECT_FLOAT_EQ(g->playLevelUpEffect(), 0) << "0.5 s after the first: a second effect";
    ASSERT_EQ(started(), (std::vector<int32_t>{301}));
    EXPECT_FLOAT_EQ(g->combat.projectiles[0].age, 0) << "the first one has played out; a new one started";
    g->combat.projectiles.clear();
    g->entities.erase(selfId);
    EXPECT_FLOAT_EQ(g->playLevelUpEffect(), -1) << "not in view";
}

TEST_F(Events, ALevelUpEffectCountsAsRunningForItsFirstThreeTenthsOfASecond) {
    struct Case {
        float age;
        float gives;
        size_t effects;
    } cases[] = {{0.29f, 0.3f, 1}, {0.31f, 0, 2}};
    for (const Case& c : cases) {
        g->combat.projectiles.clear();
        ASSERT_FLOAT_EQ(g->playLevelUpEffect(), 0);
        // The age is set by hand and no tick runs, so at 0.31 the old record is still in the list
        // and the new one makes two.
        g->combat.projectiles[0].age = c.age;
        EXPECT_FLOAT_EQ(g->playLevelUpEffect(), c.gives) << c.age;
        EXPECT_EQ(g->combat.projectiles.size(), c.effects) << c.age;
    }
}

TEST(SuitSet, FourOfTheSetKeysCountedEachTimeTheyOccur) {
    Entity e;
    // "100" is not one of the set keys. If it were, the count would be five and the answer false.
    e.partKeys = {"904", "206", "406", "503", "100"};
    EXPECT_TRUE(e.wearsSuitSet());
    // The repeated "904" counts twice, so three different keys still reach four.
    e.partKeys = {"904", "904", "206", "406"};
    EXPECT_TRUE(e.wearsSuitSet());
    e.partKeys = {"904", "206", "406"};
    EXPECT_FALSE(e.wearsSuitSet());
    e.partKeys = {"904", "904", "206", "406", "503"};
    EXPECT_FALSE(e.wearsSuitSet()) << "five is not four";
}

TEST(SuitRules, VariantsGradesKeysAndTiming) {
    Entity male, female;
    // Bit 27 of the look word selects the female folders: for psionic 24 it moves the variant from
    // 1 to 5.
    female.lookId = 1u << 27;
    EXPECT_EQ(suitVariant(24, &male), 1);
    EXPECT_EQ(suitVariant(24, &female), 5);
    EXPECT_EQ(suitVariant(23, &female), 4);
    EXPECT_EQ(suitVariant(40, &male), 3);
    // Without an entity the variant falls back to 0.
    EXPECT_EQ(suitVariant(24, nullptr), 0);
    EXPECT_EQ(playerLookFolder(suitVariant(24, &male)), "_player9");
    EXPECT_EQ(playerLookFolder(suitVariant(24, &female)), "_player19");
    EXPECT_EQ(suitPartKeys(1, false), (std::vector<std::string>{"000", "A00", "A9F", "B0F"}));
    EXPECT_EQ(suitPartKeys(5, false)[2], "A9F");
    EXPECT_EQ(suitPartKeys(3, true), (std::vector<std::string>{"001"}));
    // The fetch list leaves out "A9F", which the drawn parts do include.
    EXPECT_EQ(suitFetchKeys(false), (std::vector<std::string>{"000", "A00", "B0F"}));
    // Indexed by the top four bits of the look word: 0 to 5 stand for themselves, 6 to 11 give 3
    // and 12 to 15 give 0. For example 0x70001234 gives 3; the low bits play no part.
    const int32_t grades[16] = {0, 1, 2, 3, 4, 5, 3, 3, 3, 3, 3, 3, 0, 0, 0, 0};
    for (uint32_t top = 0; top < 16; ++top) EXPECT_EQ(suitGrade(top << 28 | 0x1234), grades[top]) << top;
    // The world finds the variant's folder again in the appearance word it is given.
    for (int32_t v = 0; v < 8; ++v) {
        // Starts at -1 so that a call which never wrote the folder would fail even for variant 0.
        int32_t folder = -1;
        playerPartKeys(suitAppearance(v), folder);
        EXPECT_EQ(folder, v);
    }

    using nlohmann::json;
    const json doc = json::parse(R"({"players": {"_player9": {"suit": {"fps": 0.5, "seq": [1, 2, 3]}},
        "_player3": {"suit": {"fps": "fast", "seq": []}}, "_player6": {"suit": [1]}, "_player": 5}})");
    SuitTiming t = readSuitTiming(doc, "_player9");
    EXPECT_FLOAT_EQ(t.fps, 1) << "below 1 becomes 1";
    EXPECT_EQ(t.frames, 3);
    // A speed that is not a number and an empty frame list each fall back on their own, to 20
    // frames a second and 31 frames.
    t = readSuitTiming(doc, "_player3");
    EXPECT_FLOAT_EQ(t.fps, 20);
    EXPECT_EQ(t.frames, 31);
    // The same fallback holds when the suit is a list, the player is a number or the whole
    // document is not an object.
    EXPECT_EQ(readSuitTiming(doc, "_player6").frames, 31);
    EXPECT_EQ(readSuitTiming(doc, "_player").frames, 31);
    EXPECT_EQ(readSuitTiming(json::array(), "_player").frames, 31);
}

TEST_F(Events, TheLMessageFlashesTransformationsAndPassesOtherKindsOn) {
    // Slot 1 is the longest: 3 frames at 10 a second make 0.3 s, against 0.2 s for slots 0 and 6
    // and 0.05 s for slot 5. The expiry at the end of this test is counted from it.
    content.write("effects/effects.json", R"([{"name": "eff1000", "ani": {"slots": [
        {"slot": 0, "fps": 10, "seq": [[0, 1]]}, {"slot": 1, "fps": 10, "seq": [[2, -1, 3]]},
        {"slot": 5, "fps": 20, "seq": [[4]]}, {"slot": 6, "fps": 10, "seq": [[5, 5]]}]}}])");
    // Each picture is 10 + f pixels wide, so the width of a draw item tells which frame it shows.
    for (int f = 0; f < 6; ++f) ASSERT_NO_FATAL_FAILURE(png("effects/Effect/eff1000/f00" + std::to_string(f) + ".png", 10 + f, 20, 0, 0xFFFFFFFFu));

    const auto message = [&](int32_t id, uint8_t kind) {
        // Sent as a packet, so the reading of the id and the kind byte is tested too.
        g->onPacket(MessageWriter(msg::TransformEffectNotice).u32(static_cast<uint32_t>(id)).u8(kind).bytes);
    };
    message(heroId, 15);
    message(mobId, 16);
    // A flash for an entity out of view is still kept in the list, but it makes no sound and draws
    // nothing.
    message(4242, 15);
    ASSERT_EQ(g->combat.transformEffects.size(), 3u);
    const auto queued = queuedSounds();
    ASSERT_EQ(queued.size(), 2u) << "no sound for the one out of view";
    EXPECT_EQ(queued[0].name, "efftrans00000");
    // Three cells right and one down of the listener.
    EXPECT_FLOAT_EQ(queued[0].x, 0.75f);
    // The two axes are scaled differently: three cells across give 0.75, one cell down gives
    // 0.125.
    EXPECT_FLOAT_EQ(queued[0].z, -0.125f);
    EXPECT_TRUE(g->combat.projectiles.empty());
    message(heroId, 3);
    EXPECT_EQ(g->combat.transformEffects.size(), 3u);
    EXPECT_EQ(started(), (std::vector<int32_t>{304})) << "kind 3 is an event effect";

    // Behind the figure: slots 1 and 6 at their own speeds; the gap of slot 1 draws nothing.
    std::vector<DrawItem> items;
    // Only slots 1 and 6 belong behind the figure; slots 0 and 5 are left to
    // drawTransformEffectTop.
    g->pushTransformEffectItems(items);
    ASSERT_EQ(items.size(), 4u) << "hero and monster, two layers each";
    EXPECT_EQ(items[0].w, 12) << "slot 1's frame 2";
    EXPECT_EQ(items[1].w, 15) << "slot 6's frame 5";
    EXPECT_EQ(items[0].layer, -1);
    EXPECT_FLOAT_EQ(items[0].x, 3);
    // At 0.15 s and 10 frames a second both slots are at index 1: the -1 in slot 1 and frame 5
    // again in slot 6.
    g->now += 0.15f;
    items.clear();
    g->pushTransformEffectItems(items);
    ASSERT_EQ(items.size(), 2u) << "slot 1 is in its gap";
    EXPECT_EQ(items[0].w, 15);
    // The flashes go 0.1 s after the longest slot (0.3 s), also the one out of view.
    g->now = 50.39f;
    items.clear();
    // This call also drops flashes that have run out; no tick runs in this test.
    g->pushTransformEffectItems(items);
    EXPECT_EQ(g->combat.transformEffects.size(), 3u) << "0.39 s: still within its 0.4 s";
    g->now = 50.41f;
    items.clear();
    g->pushTransformEffectItems(items);
    EXPECT_TRUE(g->combat.transformEffects.empty());
    EXPECT_TRUE(items.empty());
}

TEST_F(Events, AFlashOnTopDrawsItsSlotsOverTheFigure) {
    content.write("effects/effects.json", R"([{"name": "eff1000", "ani": {"slots": [
        {"slot": 0, "fps": 10, "seq": [[0]]}, {"slot": 5, "fps": 10, "seq": [[1]]}]}}])");
    ASSERT_NO_FATAL_FAILURE(png("effects/Effect/eff1000/f000.png", 10, 10, 0, 0xFF00FF00u));
    ASSERT_NO_FATAL_FAILURE(png("effects/Effect/eff1000/f001.png", 4, 4, 0, 0xFFFF0000u));
    // Centres both pictures on the hero: the green one reaches 5 pixels to each side, the red one
    // only 2. A point 4 pixels off therefore shows slot 0 alone, and one 20 pixels off shows
    // neither.
    content.write("effects/Effect/eff1000/pivot.json", R"({"pivotX": 0.5, "pivotY": 0.5})");
    g->combat.transformEffects.push_back({heroId, g->now});
    // Puts the camera on the hero, so the flash falls well inside the small render target.
    g->cameraX = 3;
    g->cameraY = -1;
    SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl.renderer);
    g->drawTransformEffectTop();
    const ScreenPoint c = g->worldToScreen(3, -1);
    EXPECT_EQ(sdl.pixel(static_cast<int>(c.x) - 4, static_cast<int>(c.y) - 4) & 0xFFFFFF, 0x00FF00u);
    // Only the red channel is compared, because effect frames are blended additively and the green
    // below can remain.
    EXPECT_EQ(sdl.pixel(static_cast<int>(c.x), static_cast<int>(c.y)) & 0xFF0000, 0xFF0000u) << "slot 5 over slot 0";
    EXPECT_EQ(sdl.pixel(static_cast<int>(c.x) + 20, static_cast<int>(c.y)) & 0xFFFFFF, 0u);
}

TEST_F(Events, ASuitCastTurnsLocksFetchesAndStartsItsEffects) {
    // Psionic 24 on a look word without bit 27 gives variant 1, whose folder is _player9, so this
    // timing of five frames applies.
    content.write("looks/timing.json", R"({"players": {"_player9": {"suit": {"fps": 10, "seq": [0, 1, 2, 3, 4]}}}})");
    Entity& me = g->entities[selfId];
    me.lookId = 2u << 28;  // grade 2
    me.direction = 5;
    // A cast pose that is already running has to give way to the suit.
    g->combat.castPoses[selfId].start = g->now;
    g->actionLockUntil = 0;
    // Two equal points give no direction to turn to.
    g->startSuitEffect(24, selfId, mobId, Vec2{0, 0}, Vec2{0, 0});  // same point: the caster's own direction
    ASSERT_TRUE(g->combat.transforms.count(selfId));
    const SuitState s = g->combat.transforms[selfId];
    EXPECT_EQ(s.variant, 1);
    EXPECT_EQ(s.direction, 5);
    EXPECT_FLOAT_EQ(s.start, 50);
    EXPECT_FALSE(g->combat.castPoses.count(selfId));
    EXPECT_EQ(g->control.motion.direction, 5);
    // The lock is 0.8 s from now and not the length of the suit, which is 5 / 10 = 0.5 s here.
    EXPECT_FLOAT_EQ(g->actionLockUntil, 50.8f);
    // Grade 2: 1011 with its sound; psionic 24: 954 at the caster, then 24 flying 0.37 s.
    EXPECT_EQ(started(), (std::vector<int32_t>{1011, 954, 24}));
    EXPECT_EQ(g->combat.projectiles[1].targetId, 0);
    // A fixed time: the two points coincide, so a flight timed by distance would take 0.
    EXPECT_FLOAT_EQ(g->combat.projectiles[2].travel, 0.37f);
    EXPECT_EQ(g->combat.projectiles[2].posAtSource, 0);
    EXPECT_EQ(g->combat.projectiles[0].posAtSource, 1);
    ASSERT_EQ(Audio::pending.size(), 1u);
    EXPECT_EQ(Audio::pending[0].name, "efftrans00109");
    // Five frames of direction 5 for each fetched part.
    for (const char* key : {"000", "A00", "B0F"})
        for (int j = 25; j < 30; ++j) {
            // Frames are numbered direction * frames + frame, so direction 5 with five frames
            // covers f025 to f029.
            char name[64];
            std::snprintf(name, sizeof name, "looks_hd/_player9/%s/suit/f%03d.png", key, j);
            EXPECT_TRUE(g->assets.requested.count(name)) << name;
        }

    // Another player: no lock, no turn; toward the target.
    g->actionLockUntil = 0;
    g->startSuitEffect(26, heroId, mobId, Vec2{3, -1}, Vec2{8, -1});
    EXPECT_FLOAT_EQ(g->actionLockUntil, 0);
    ASSERT_FALSE(g->combat.projectiles.empty());
    // Records of the first cast are still in the list, so the new flight is found at the back.
    const PlayingEffect& wave = g->combat.projectiles.back();
    EXPECT_EQ(wave.definition, 118);
    // The flight waits 0.8 s before it leaves, the same time as the lock of an own cast.
    EXPECT_FLOAT_EQ(wave.age, -0.8f);
    // Five cells of 64 pixels less 15 are 305 pixels; at 650 * 1.5 = 975 pixels a second that is
    // about 0.313 s.
    EXPECT_NEAR(wave.travel, (5 * 64 - 15) / (650.0f * 1.5f), 1e-5f) << "a horizontal flight";
    EXPECT_EQ(g->combat.transforms[heroId].direction, directionIndex(8, 3, -1, 8, -1));
}

TEST_F(Events, TheSuitPoseAndItsEnd) {
    // Variant 5, direction 3, started half a second before the clock's 50. No timing file is
    // written here, so the default of 20 frames a second and 31 frames applies.
    g->combat.transforms[heroId] = SuitState{5, 3, 49.5f};
    Entity& e = g->entities[heroId];
    e.drawnAction = ActStand;
    uint32_t appearance = 0;
    std::vector<std::string> keys;
    // Starts at -1, a value no valid pose has, so the checks show that the call filled both in.
    int32_t frame = -1, direction = -1;
    ASSERT_TRUE(g->suitPose(heroId, e, appearance, keys, frame, direction));
    EXPECT_EQ(direction, 3);
    EXPECT_EQ(keys, (std::vector<std::string>{"000", "A00", "A9F", "B0F"}));
    EXPECT_EQ(frame, 10) << "0.5 s at the default 20 frames a second";
    int32_t folder = -1;
    playerPartKeys(appearance, folder);
    EXPECT_EQ(folder, 5);
    // 10.5 s at 20 frames a second would be frame 210, held at 30, the last of 31. Asking for the
    // pose does not remove a suit that has run out; updateCombat does that.
    g->now = 60;
    ASSERT_TRUE(g->suitPose(heroId, e, appearance, keys, frame, direction));
    EXPECT_EQ(frame, 30) << "holds the last frame";
    e.drawnAction = ActWalk;
    // This query changes state: for a walking figure it erases the suit as well as returning
    // false.
    EXPECT_FALSE(g->suitPose(heroId, e, appearance, keys, frame, direction));
    EXPECT_FALSE(g->combat.transforms.count(heroId)) << "walking leaves the suit at once";
    // An entity that wears no suit simply gets false.
    EXPECT_FALSE(g->suitPose(mobId, g->entities[mobId], appearance, keys, frame, direction));
}

}  // namespace
}  // namespace kovrane::test
