// The world's own sounds each frame: deaths, steps by the zone grid's walk byte, creature idle sounds
// and preloading, the states of entities that left, and the login tune off the world.

#include "core/Clock.h"
#include "core/Game.h"
#include "sound/Audio.h"
#include "sound/WorldSounds.h"
#include "tests/sound/RecordingMixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace kovrane {
namespace {

constexpr int32_t wsOwn = 1, wsPlayer = 2, wsCreature = 3, wsOther = 4;
constexpr uint32_t wsPlayerLook = 1u << 24;

// The value that wsRandom hands to each draw through soundRandom. A test changes it between frames
// to steer the idle throw, and SetUp puts it back to 1.
int wsDice = 1;
int wsRandom() { return wsDice; }

struct WorldSoundsTest : ::testing::Test {
    test::RecordingMixer mixer;
    clock::Driven clockNow;
    std::unique_ptr<Game> g = std::make_unique<Game>();

    void SetUp() override {
        clock::drive(&clockNow);
        clockNow.advanceMs(100000);
        soundRandom = wsRandom;
        wsDice = 1;
        Audio::opened = true;
        // Marks the looks table as already read, so that the codes entered by creature() are the
        // ones in use.
        Audio::looksRead = true;
        for (const char* n : {"efmv01", "efmv02", "efmv03", "efmv04", "efmv05", "efatfm03", "efatfw03", "efatgm03"})
            Audio::knownEffects.insert(n);
        // Six names for each code, such as efmon51 for code 5 and efmon1506 for code 150. They are
        // known even for the codes expected to stay silent, so silence there comes from the code's
        // own rule and not from an unknown name.
        for (int32_t code : {5, 50, 150})
            for (int k = 1; k <= 6; ++k) Audio::knownEffects.insert("efmon" + std::to_string(code) + std::to_string(k));
        g->screen = 3;
        g->ownId = wsOwn;
        at(put(wsOwn, KindPlayer, wsPlayerLook), 0, 0);
    }
    // clockNow is a member of the fixture, so the clock has to let go of it before the fixture is
    // destroyed.
    void TearDown() override { clock::drive(nullptr); }

    // Makes the entity or reuses the one under this id, whose action and position then stay as
    // they were. Tests hold the returned reference while they add further entities, so g->entities
    // must not move its elements; erasing the id ends the reference.
    Entity& put(int32_t id, uint8_t kind, uint32_t look) {
        Entity& e = g->entities[id];
        e.id = static_cast<uint32_t>(id);
        e.kind = kind;
        e.lookId = look;
        return e;
    }
    // The look id is 7000 plus the code: code 150 gives look 7150, so two creatures of one code
    // share a look.
    Entity& creature(int32_t id, int32_t code) {
        Audio::looksCodes[7000 + code] = code;
        return put(id, KindMonster, static_cast<uint32_t>(7000 + code));
    }
    // Places an entity on the grid cell (col, row) by its drawn position.
    static Entity& at(Entity& e, int32_t col, int32_t row) {
        // Cell (12, 9) is drawn at x 1.5, y -5.25. The way back is col = x - 2y = 12 and row = -2y
        // - x = 9.
        e.drawnX = static_cast<float>(col - row) / 2.0f;
        e.drawnY = -static_cast<float>(col + row) / 4.0f;
        return e;
    }
    // Runs one sound step and gives the names it queued. Pending sounds are dropped first, so
    // earlier frames do not show; Audio::requests is left alone, so requestsFor counts over all
    // frames since a test last cleared it.
    std::vector<std::string> frame(uint32_t ms = 16) {
        Audio::pending.clear();
        clockNow.advanceMs(ms);
        g->updateSounds();
        std::vector<std::string> out;
        for (const test::QueuedSound& s : test::queuedSounds()) out.push_back(s.name);
        return out;
    }
    size_t requestsFor(const std::string& request) {
        return static_cast<size_t>(std::count(Audio::requests.begin(), Audio::requests.end(), request));
    }
};

using Heard = std::vector<std::string>;

TEST_F(WorldSoundsTest, DeathSoundsOnceAndNeverForOneSeenDead) {
    Entity& dying = creature(wsCreature, 50);
    Entity& corpse = creature(wsOther, 150);
    corpse.action = ActDead;
    EXPECT_EQ(frame(), Heard{}) << "the first frame only looks";
    EXPECT_EQ(frame(), Heard{}) << "already dead when it came";
    dying.action = ActDead;
    EXPECT_EQ(frame(), Heard{"efmon503"});
    EXPECT_EQ(frame(), Heard{});

    // With bits 20 and 21 set, the expected name has a g where a plain wsPlayerLook gives
    // efatfm03. Bit 27 is set as well, yet the m stays.
    Entity& woman = put(wsPlayer, KindPlayer, wsPlayerLook | 3u << 20 | 1u << 27);
    // She has to be seen alive once; dead on her first frame, she would be silent like the corpse
    // above.
    frame();
    woman.action = ActDead;
    g->entities[wsOwn].action = ActDead;
    g->ownLooks[0] = 1;
    // Another player always dies as a man; the own character by its own sex.
    EXPECT_EQ(frame(), (Heard{"efatfw03", "efatgm03"}));
}

TEST_F(WorldSoundsTest, StepsWithinTwoCellsAndByTheWalkByte) {
    Entity& p = at(put(wsPlayer, KindPlayer, wsPlayerLook), 10, 10);
    frame();
    EXPECT_EQ(frame(), Heard{}) << "standing";
    at(p, 12, 9);
    EXPECT_EQ(frame(), Heard{"efmv01"}) << "no grid: walk byte 1";
    at(p, 15, 9);
    EXPECT_EQ(frame(), Heard{}) << "a jump of three columns";
    // One column from 15, the place after the jump: a move too long for a step still becomes the
    // new starting point.
    at(p, 16, 9);
    EXPECT_EQ(frame(), Heard{"efmv01"}) << "the next step sounds again";

    // A grid: width 20, the first 200 cells walk byte 3, the rest 9 (not a step sound).
    Audio::gridMapId = Audio::gridLoadedId = 7;
    Audio::gridWidth = Audio::gridHeight = 20;
    // A run holds from its first cell up to the next run's. Cell (17, 9) is 9 x 20 + 17 = 197 and
    // falls in the first run; (17, 10) is 217 and falls in the second.
    Audio::runs = {{0, 3, 0}, {200, 9, 0}};
    at(p, 17, 9);
    EXPECT_EQ(frame(), Heard{"efmv03"});
    at(p, 17, 10);
    EXPECT_EQ(frame(), Heard{"efmv01"}) << "a walk byte outside 1..5";
    p.action = ActDead;
    at(p, 17, 9);
    EXPECT_EQ(frame(), Heard{"efatfm03"}) << "falling, it makes no step";
}

TEST_F(WorldSoundsTest, CreatureSoundsByLooksCode) {
    struct Row {
        int32_t code;
        bool preload, step, idle, death;
    } rows[] = {{5, false, false, false, true}, {50, false, false, true, true}, {150, true, true, true, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        // The same id serves all three rows, so the old creature goes and a frame passes without
        // it. The request lists are emptied too, otherwise the preloads of one row could be
        // mistaken for the next one's.
        g->entities.erase(wsCreature);
        frame();
        Audio::requests.clear();
        Audio::requested.clear();
        Entity& c = at(creature(wsCreature, r.code), 3, 3);
        frame();
        const std::string base = "efmon" + std::to_string(r.code);
        EXPECT_EQ(requestsFor("s:" + base + "1"), r.preload ? 1u : 0u);
        EXPECT_EQ(requestsFor("s:" + base + "6"), r.preload ? 1u : 0u);
        at(c, 4, 3);
        EXPECT_EQ(frame(), r.step ? Heard{base + "4"} : Heard{});
        EXPECT_EQ(frame(3001), r.idle ? Heard{base + "5"} : Heard{});
        c.action = ActDead;
        EXPECT_EQ(frame(), r.death ? Heard{base + "3"} : Heard{});
    }
}

TEST_F(WorldSoundsTest, AFloorItemWhoseNumberIsALookIdStaysSilent) {
    // creature() enters a code under 7150, so a lookup by number alone would find one for this
    // item. Its kind has to keep it silent.
    Entity& item = put(wsOther, KindItem, 7150);  // item 7150; look 7150 is a creature of code 150
    creature(wsCreature, 150);
    frame();
    at(item, 1, 0);
    EXPECT_EQ(frame(3001), Heard{"efmon1505"}) << "the creature idles, the item neither steps nor idles";
}

TEST_F(WorldSoundsTest, IdleEveryThreeSecondsTwoThrowsInThree) {
    creature(wsCreature, 50);
    frame();
    EXPECT_EQ(frame(3000), Heard{}) << "3000 ms is not more than 3000";
    EXPECT_EQ(frame(1), Heard{"efmon505"});
    wsDice = 3;  // a throw of 0 modulo 3
    EXPECT_EQ(frame(3001), Heard{});
    // Had the silent throw left the old wait running, this frame would be 6000 ms after the last
    // sound and would play. Counted from the throw it is 2999 ms, and the 2 ms that follow make
    // 3001.
    wsDice = 2;
    EXPECT_EQ(frame(2999), Heard{}) << "the wait restarted without a sound";
    EXPECT_EQ(frame(2), Heard{"efmon505"});
}

TEST_F(WorldSoundsTest, TwoCreaturesOfOneCodeAskForItsSoundsOnce) {
    creature(wsCreature, 150);
    creature(wsOther, 150);
    frame();
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(requestsFor("s:efmon150" + std::to_string(k)), 1u) << k;
}

TEST_F(WorldSoundsTest, StatesGoWithTheirEntitiesAndWithAMapEntry) {
    at(creature(wsCreature, 150), 5, 5);
    frame();
    g->entities.erase(wsCreature);
    frame();
    EXPECT_EQ(Audio::entityStates.count(wsCreature), 0u);
    // Back in view after leaving: first seen again, so its move on that frame makes no step.
    Entity& back = at(creature(wsCreature, 150), 6, 5);
    EXPECT_EQ(frame(), Heard{});
    g->startMapAudio(3);
    EXPECT_TRUE(Audio::entityStates.empty());
    // The entity itself outlives the map entry and moves one column, from (6, 5) to (7, 5). With
    // its old state that would be a step.
    at(back, 7, 5);
    EXPECT_EQ(frame(), Heard{}) << "a map entry starts every state again";
}

TEST_F(WorldSoundsTest, OffTheWorldTheLoginTunePlaysAtSeventyPercent) {
    g->screen = 1;
    Audio::wantedTune = "city";
    Audio::musicVolume = 1.0f;
    frame();
    EXPECT_EQ(Audio::wantedTune, "login_sound");
    EXPECT_EQ(requestsFor("m:login_sound"), 1u);
    // Drops the calls of the first frame, so the single VolumeMusic below belongs to the second:
    // the volume is set again while the tune is already wanted.
    mixer.clearCalls();
    frame();
    const auto volumes = mixer.named("VolumeMusic");
    ASSERT_EQ(volumes.size(), 1u);
    EXPECT_EQ(volumes[0].a, 90) << "0.7 x 128 rounded";
}

}  // namespace
}  // namespace kovrane
