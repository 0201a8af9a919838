// The world gate on a driven clock: when the world shows, the fade after it, the overlay's numbers,
// the one "[gate]" line, and a pending map that loads once its files arrive, even after the cap.
#include "FakeContent.h"
#include "core/Clock.h"
#include "core/Game.h"
#include "world/WorldGate.h"

#include <gtest/gtest.h>

namespace kovrane {
namespace {

// A frame with the map loaded and everything in view ready.
GateFrame readyFrame() {
    GateFrame f;
    f.mapReady = true;
    f.groundInView = f.groundReady = 4;
    f.objectsInView = f.objectsReady = 2;
    f.entitiesInView = 3;
    f.ownPresent = true;
    return f;
}

bool opened(GateOutcome o) { return o == GateOutcome::Opened || o == GateOutcome::OpenedAtCap; }

// Steps the gate every 16 ms from t until it opens; the time it opened at, or 0 when it did not by the end.
uint32_t openTime(WorldGate& gate, const GateFrame& f, uint32_t t, uint32_t end, GateOutcome* how = nullptr) {
    for (; t <= end; t += 16) {
        const GateOutcome o = stepGate(gate, f, t);
        if (opened(o)) {
            if (how) *how = o;
            return t;
        }
    }
    return 0;
}

TEST(WorldGate, WhenTheWorldShows) {
    GateFrame othersWaiting = readyFrame();
    othersWaiting.entitiesHeldBack = 2;
    GateFrame ownMissing = readyFrame();
    ownMissing.ownPresent = false;
    GateFrame ownHeld = readyFrame();
    ownHeld.ownHeldBack = true;
    GateFrame noMap = readyFrame();
    noMap.mapReady = false;
    GateFrame chunkWaiting = readyFrame();
    chunkWaiting.chunksPending = 1;
    GateFrame groundWaiting = readyFrame();
    groundWaiting.groundReady = 3;

    struct Case {
        const char* name;
        GateFrame frame;
        uint32_t opensAt;  // ms after the start, from frames every 16 ms
        GateOutcome how;
        int32_t phase;     // while waiting
    } cases[] = {
        {"ready: the third ready frame", readyFrame(), 32, GateOutcome::Opened, 0},
        {"others still loading hold it 3 s, no longer", othersWaiting, 3040, GateOutcome::Opened, 3},
        {"own character not in the map: the cap", ownMissing, 30016, GateOutcome::OpenedAtCap, 3},
        {"own character held back: the cap", ownHeld, 30016, GateOutcome::OpenedAtCap, 3},
        {"no map: the cap", noMap, 30016, GateOutcome::OpenedAtCap, 1},
        {"an object list not read: the cap", chunkWaiting, 30016, GateOutcome::OpenedAtCap, 2},
        {"a ground tile missing: the cap", groundWaiting, 30016, GateOutcome::OpenedAtCap, 2},
    };
    for (const Case& c : cases) {
        WorldGate gate;
        beginGate(gate, "the entry", true, 1000);
        stepGate(gate, c.frame, 1000);
        EXPECT_EQ(gate.phase, c.phase) << c.name;
        GateOutcome how = GateOutcome::Idle;
        EXPECT_EQ(openTime(gate, c.frame, 1016, 40000, &how), 1000 + c.opensAt) << c.name;
        EXPECT_EQ(how, c.how) << c.name;
        EXPECT_FALSE(gate.active) << c.name;
        EXPECT_FLOAT_EQ(gate.progress, 1.0f) << c.name;
        EXPECT_FLOAT_EQ(gate.alpha, 1.0f) << c.name;  // the fade starts from full cover
    }
}

TEST(WorldGate, FadesOver350MsAfterOpening) {
    WorldGate gate;
    beginGate(gate, "the entry", true, 0);
    ASSERT_EQ(openTime(gate, readyFrame(), 0, 100), 32u);
    struct {
        uint32_t at;
        float alpha;
    } fade[] = {{32, 1.0f}, {207, 0.5f}, {382, 0.0f}, {900, 0.0f}};
    for (const auto& f : fade) {
        EXPECT_EQ(stepGate(gate, readyFrame(), f.at), GateOutcome::Idle);
        EXPECT_NEAR(gate.alpha, f.alpha, 1e-4) << f.at;
    }
}

TEST(WorldGate, AJumpReadyAtOnceEndsUnseen) {
    WorldGate gate;
    beginGate(gate, "a jump", false, 500);
    EXPECT_FLOAT_EQ(gate.alpha, 0.0f);
    EXPECT_EQ(stepGate(gate, readyFrame(), 500), GateOutcome::EndedUnseen);
    EXPECT_FALSE(gate.active);
    EXPECT_FLOAT_EQ(gate.alpha, 0.0f);

    // Not ready on its first frame: the overlay is raised and it runs as a covered gate.
    GateFrame waiting = readyFrame();
    waiting.groundReady = 0;
    beginGate(gate, "a jump", false, 600);
    EXPECT_EQ(stepGate(gate, waiting, 600), GateOutcome::Waiting);
    EXPECT_TRUE(gate.covered);
    EXPECT_FLOAT_EQ(gate.alpha, 1.0f);
    EXPECT_TRUE(gate.barReset);
    EXPECT_EQ(openTime(gate, readyFrame(), 616, 1000), 648u);
}

TEST(WorldGate, OneUnreadyFrameStartsTheCountAgain) {
    WorldGate gate;
    beginGate(gate, "the entry", true, 0);
    GateFrame waiting = readyFrame();
    waiting.objectsReady = 1;
    EXPECT_EQ(stepGate(gate, readyFrame(), 0), GateOutcome::Waiting);
    EXPECT_EQ(stepGate(gate, readyFrame(), 16), GateOutcome::Waiting);
    EXPECT_EQ(stepGate(gate, waiting, 32), GateOutcome::Waiting);
    EXPECT_EQ(gate.readyStreak, 0);
    EXPECT_EQ(stepGate(gate, readyFrame(), 48), GateOutcome::Waiting);
    EXPECT_EQ(stepGate(gate, readyFrame(), 64), GateOutcome::Waiting);
    EXPECT_EQ(stepGate(gate, readyFrame(), 80), GateOutcome::Opened);
}

TEST(WorldGate, ProgressOnlyRisesAndCountsStayInRange) {
    WorldGate gate;
    beginGate(gate, "the entry", true, 0);
    // Nothing in view and no map: the counts are 0 / 1 and the bar stays at 0.
    EXPECT_EQ(stepGate(gate, GateFrame{}, 0), GateOutcome::Waiting);
    EXPECT_EQ(gate.doneCount, 0);
    EXPECT_EQ(gate.totalCount, 1);
    EXPECT_FLOAT_EQ(gate.progress, 0.0f);

    GateFrame f = readyFrame();
    f.groundReady = 2;  // done 2 + 2 + 3 + 1 = 8 of 4 + 2 + 3 + 1 = 10
    stepGate(gate, f, 16);
    EXPECT_FLOAT_EQ(gate.progress, 0.8f);
    EXPECT_EQ(gate.doneCount, 8);
    EXPECT_EQ(gate.totalCount, 10);
    f.groundReady = 0;  // pictures dropped: the numbers follow, the bar does not fall
    stepGate(gate, f, 32);
    EXPECT_FLOAT_EQ(gate.progress, 0.8f);
    EXPECT_EQ(gate.doneCount, 6);
    GateFrame over = readyFrame();
    over.entitiesHeldBack = 0;
    over.groundReady = 4;
    over.ownHeldBack = true;  // all but the own character: stays below 1
    over.groundReady = over.groundInView;
    stepGate(gate, over, 48);
    EXPECT_LE(gate.progress, 0.99f);
    EXPECT_GT(gate.progress, 0.8f);

    // A second entry during a gate starts it over with the new reason.
    beginGate(gate, "a zone change", true, 64);
    EXPECT_FLOAT_EQ(gate.progress, 0.0f);
    EXPECT_EQ(gate.reason, "a zone change");
    EXPECT_EQ(gate.frames, 0);
}

TEST(WorldGate, TheBarStopsAtNinetyNinePercentUntilTheWorldShows) {
    WorldGate gate;
    beginGate(gate, "the entry", true, 0);
    GateFrame f = readyFrame();
    f.groundInView = 44;
    f.groundReady = 43;  // 49 of 50 done
    stepGate(gate, f, 0);
    EXPECT_FLOAT_EQ(gate.progress, 0.98f) << "below the cap the bar shows the fraction";
    f.groundReady = 44;  // 50 of 50: whole, but not yet shown
    EXPECT_EQ(stepGate(gate, f, 16), GateOutcome::Waiting);
    EXPECT_FLOAT_EQ(gate.progress, 0.99f);
    EXPECT_EQ(stepGate(gate, f, 32), GateOutcome::Waiting);
    EXPECT_FLOAT_EQ(gate.progress, 0.99f);
    EXPECT_EQ(stepGate(gate, f, 48), GateOutcome::Opened);
    EXPECT_FLOAT_EQ(gate.progress, 1.0f);
}

TEST(WorldGate, LogLineSaysHowItOpened) {
    WorldGate gate;
    beginGate(gate, "the entry", true, 2000);
    GateFrame f = readyFrame();
    f.entitiesHeldBack = 1;
    ASSERT_EQ(openTime(gate, f, 2000, 40000), 5040u);
    EXPECT_EQ(gateLogLine(gate, f, 5040, false, 12, 5ll << 20),
              "[gate] 5.0s the entry: the world shows after 3.04 s (the ground, objects and me whole after 0.00 s) - "
              "ground 4/4, objects 2/2, object lists waiting 0, bodies 1 of 3 waiting, mine whole; 12 textures 5 MB");
    GateFrame never;
    WorldGate capped;
    beginGate(capped, "a jump", true, 0);
    ASSERT_EQ(openTime(capped, never, 0, 40000), 30016u);
    EXPECT_EQ(gateLogLine(capped, never, 30016, true, 0, 0),
              "[gate] 30.0s a jump: the world shows after 30.02 s (30 s: as it is) (the ground, objects and me whole "
              "after -1.00 s) - ground 0/0, objects 0/0, object lists waiting 0, bodies 0 of 0 waiting, mine "
              "waiting; 0 textures 0 MB");
}

// The gate inside the frame: the map files, the pending map and the one log line.
struct GameGate : ::testing::Test {
    test::FakeContent content{true};
    clock::Driven driven;
    Game g;
    const std::string map = "world/MAP0007/";
    void SetUp() override {
        clock::drive(&driven);
        content.write(map + "world.json", R"({"ox": 0, "oy": 0, "cols": 1, "rows": 1, "chunk": 512})");
        content.write(map + "walk.bin", std::string("\x01\x00\x01\x00\x01", 5));
        g.screen = 3;
    }
    void TearDown() override { clock::drive(nullptr); }
    int gateLines() {
        int n = 0;
        for (const std::string& l : content.logLines()) n += l.rfind("[gate] ", 0) == 0;
        return n;
    }
};

TEST_F(GameGate, HasMapFilesAsksForEveryMissingFileAtOnce) {
    content.coming = {map + "world.json", map + "objects/sprites.json"};
    EXPECT_FALSE(g.hasMapFiles(7));
    EXPECT_EQ(content.asked, (std::vector<std::string>{map + "world.json", map + "objects/sprites.json"}));
    // anim_tiles.json is not in the content at all: not waited for.
    content.coming.clear();
    EXPECT_TRUE(g.hasMapFiles(7));
}

TEST_F(GameGate, APendingMapLoadsWhenItsFilesArriveEvenAfterTheCap) {
    content.coming = {map + "world.json"};
    g.world.pendingMapId = 7;
    g.beginWorldGate("the entry", true);
    g.runWorldGate();
    EXPECT_EQ(g.world.worldGate.phase, 1);
    driven.advanceMs(30001);
    g.runWorldGate();
    EXPECT_FALSE(g.world.worldGate.active);
    EXPECT_EQ(gateLines(), 1);
    EXPECT_FALSE(g.world.map.loaded);

    content.coming.clear();  // the files arrive after the gate opened
    driven.advanceMs(16);
    g.runWorldGate();
    EXPECT_TRUE(g.world.map.loaded);
    EXPECT_EQ(g.world.map.mapId, 7u);
    EXPECT_EQ(g.world.pendingMapId, 0);
    EXPECT_EQ(gateLines(), 1);  // still the one line
}

TEST_F(GameGate, AReadyEntryWritesOneLineAndAJumpInMemoryNone) {
    g.world.map.load(g.assets, 7);
    ASSERT_TRUE(g.world.map.loaded);
    g.ownId = 5;
    g.entities[5].id = 5;
    g.beginWorldGate("a jump", false);
    g.runWorldGate();
    EXPECT_FALSE(g.world.worldGate.active);
    EXPECT_EQ(gateLines(), 0);

    g.beginWorldGate("the entry", true);
    for (int i = 0; i < 5; ++i) {
        g.runWorldGate();
        driven.advanceMs(16);
    }
    EXPECT_FALSE(g.world.worldGate.active);
    ASSERT_EQ(gateLines(), 1);
    EXPECT_NE(content.logLines().back().find("the entry: the world shows after 0.03 s (the ground"), std::string::npos)
        << content.logLines().back();
}

}  // namespace
}  // namespace kovrane
