/*
 * Feeds a Game hand-made server packets and checks the crowd it builds round the own character. An
 * enter packet names the own id, the first snapshot that lists that id makes the crowd, and later
 * snapshots add a path point to each member still there. The tests then read the entities by id,
 * from 900000 up, and the log lines. The last test leaves the packets out and counts the random
 * draws of the member maker itself.
 */
#include "devtools/Crowd.h"
#include "support/Harness.h"
#include "ui/frame_support.h"

#include <gtest/gtest.h>

#include <cmath>

// The "-crowd" mode: the made-up characters' fields, in the generator's draw order, their circles
// and standing spots, the capped paths, and a crowd that is made once a run.
namespace kovrane::test {
namespace {

// Lies below 900000, so members() does not count the own character as part of the crowd.
constexpr uint32_t kCrowdOwnId = 1000;

// The working folder is switched before the Game is made, because crowdLines() looks for
// client.log in that temporary folder. Clock and link are declared before g and so outlive it.
struct CrowdMode : ::testing::Test {
    TempDir work;
    ScopedCwd cwd{work.path};
    DrivenClock clock;
    ScriptedLink link;
    std::unique_ptr<Game> g = worldGame();

    CrowdMode() {
        link.install(*g);
        g->noPrefetch = true;
    }
    // Sent a second time, this acts as a zone change: the entities are dropped, while the game's
    // crowdMade flag stays set.
    void enter() {
        g->onPacket(MessageWriter(msg::EnterWorldNotice).u32(kCrowdOwnId).u32(1).u32(9).u32(9).u32(9).u32(9).bytes);
    }
    // A snapshot that lists the own character at the drawn position (x, y), or lists nobody.
    void snapshot(bool withOwn, float x = 12.5f, float y = -3.0f) {
        MessageWriter m(msg::EntitySnapshotNotice);
        // The count has to match the records that follow it; 0 makes a valid snapshot that lists
        // nobody.
        m.u16(withOwn ? 1 : 0);
        if (withOwn) m.record(entityAt(kCrowdOwnId, KindPlayer, worldToCellU(x, y), worldToCellV(x, y)));
        g->onPacket(m.bytes);
    }
    // Gives null once a character is gone, so tests check members() or the pointer before they
    // dereference it.
    const Entity* member(int32_t i) const {
        auto it = g->entities.find(900000 + i);
        return it == g->entities.end() ? nullptr : &it->second;
    }
    int32_t members() const {
        int32_t n = 0;
        for (const auto& [id, e] : g->entities) n += id >= 900000 ? 1 : 0;
        return n;
    }
    std::vector<std::string> crowdLines() const {
        std::vector<std::string> lines;
        for (const std::string& l : readLines(work.file("client.log")))
            if (l.rfind("[crowd]", 0) == 0) lines.push_back(l);
        return lines;
    }
};

// dx and dy are offsets from the own drawn position. direction is the one kept in the first path
// point, not the entity's own field, which starts at 0. Monster rows fill only appearance[0].
struct CrowdRow {
    const char* name;
    uint8_t kind;
    int32_t appearance[7];  // bit 0, bits 4-5, 8-9, 12, 20-21, 25-26, 27; a monster's look in [0]
    uint16_t extra;
    uint32_t hp, maxHp;
    float dx, dy;
    uint8_t direction;
};

TEST_F(CrowdMode, FiveMadeUpCharactersCarryTheirDrawnFieldsAroundTheOwnCharacter) {
    const CrowdRow rows[] = {
        {"P0", KindPlayer, {1, 0, 1, 0, 0, 1, 1}, 17, 300, 300, 0.00f, -2.84f, 4},
        {"P1", KindPlayer, {0, 1, 2, 0, 1, 1, 1}, 21, 300, 300, 2.30f, 3.56f, 7},
        {"P2", KindPlayer, {0, 0, 1, 1, 2, 3, 0}, 26, 300, 300, 2.53f, -1.75f, 2},
        {"M3|M3", KindMonster, {1025}, 4, 60, 60, -2.34f, 1.21f, 5},
        {"M4|M4", KindMonster, {1029}, 12, 30, 60, 5.40f, 3.89f, 4},
    };
    g->crowdCount = 5;
    enter();
    snapshot(true);
    ASSERT_TRUE(g->crowdMade);
    ASSERT_EQ(members(), 5);
    for (int32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const CrowdRow& row = rows[i];
        const Entity& e = *member(i);
        EXPECT_EQ(e.id, 900000u + static_cast<uint32_t>(i));
        EXPECT_EQ(e.name, row.name);
        EXPECT_EQ(e.kind, row.kind);
        if (row.kind == KindPlayer) {
            const uint32_t w = e.lookId;
            // Shifts bind tighter than the mask, so w >> 4 & 3 takes bits 4-5. P0's row, with bits
            // 16-19 and bit 24 set as checked below, makes the word 0x0B0F0101.
            const int32_t fields[7] = {static_cast<int32_t>(w & 1), static_cast<int32_t>(w >> 4 & 3),
                                       static_cast<int32_t>(w >> 8 & 3), static_cast<int32_t>(w >> 12 & 1),
                                       static_cast<int32_t>(w >> 20 & 3), static_cast<int32_t>(w >> 25 & 3),
                                       static_cast<int32_t>(w >> 27 & 1)};
            for (int f = 0; f < 7; ++f) EXPECT_EQ(fields[f], row.appearance[f]) << "appearance field " << f;
            EXPECT_EQ(w >> 16 & 15, 15u) << "no part of the group of bits 16-19";
            EXPECT_EQ(w >> 24 & 1, 1u);
            // The mask is the complement of the seven tabled fields, bits 16-19 and bit 24, so a
            // new field in the word needs its bits taken out here.
            EXPECT_EQ(w & 0xF0C0ECCEu, 0u) << "every bit not tabled is 0";
            // Widening to 64 bits keeps the word non-negative, so it can never equal the -1 that
            // monsters carry for no parts.
            EXPECT_EQ(e.partsLook, static_cast<int64_t>(w)) << "the parts are made for this word";
            // For example P0 gives 0 + 4 * 1 = 4, P1 gives 1 + 4 * 1 = 5 and P2 gives 2 + 4 * 0 =
            // 2.
            EXPECT_EQ(e.partsFolder, row.appearance[4] + 4 * row.appearance[6]) << "class variant";
            EXPECT_FALSE(e.partKeys.empty());
            EXPECT_EQ(e.transformLook, -1) << "no E-BODY in any crowd word";
        } else {
            EXPECT_EQ(e.lookId, static_cast<uint32_t>(row.appearance[0]));
            EXPECT_TRUE(e.partKeys.empty());
            EXPECT_EQ(e.partsLook, -1);
        }
        EXPECT_EQ(e.extra, row.extra);
        EXPECT_EQ(e.hp, row.hp);
        EXPECT_EQ(e.maxHp, row.maxHp);
        EXPECT_NEAR(e.drawnX - 12.5f, row.dx, 1e-4);
        EXPECT_NEAR(e.drawnY + 3.0f, row.dy, 1e-4);
        // P0 is drawn at (12.5, -5.84), so its cell is 12.5 + 11.68 = 24.18 and -12.5 + 11.68 =
        // -0.82.
        EXPECT_NEAR(e.cellX, e.drawnX - 2 * e.drawnY, 1e-4) << "server position from the drawn one";
        EXPECT_NEAR(e.cellY, -e.drawnX - 2 * e.drawnY, 1e-4);
        EXPECT_EQ(e.direction, 0);
        EXPECT_EQ(e.action, 0);
        EXPECT_EQ(e.seenTicks, 0u) << "never listed, so the stale sweep leaves it";
        ASSERT_EQ(e.path.size(), 1u);
        EXPECT_FLOAT_EQ(e.path[0].time, g->streamClockMs);
        EXPECT_FLOAT_EQ(e.path[0].x, e.drawnX);
        EXPECT_FLOAT_EQ(e.path[0].y, e.drawnY);
        EXPECT_EQ(e.path[0].direction, row.direction);
        EXPECT_EQ(e.path[0].action, 0);
    }
    // P0's word: weapon 1 of class 0, armour 1, the "50" and "20" groups 0, the "80" group 1.
    EXPECT_EQ(member(0)->partKeys, (std::vector<std::string>{"000", "401", "500", "200", "801", "711"}));
}

TEST_F(CrowdMode, OneLineIsLoggedForTheCrowdWhateverFollows) {
    g->crowdCount = 3;
    enter();
    snapshot(true);
    snapshot(true);
    // Entering again empties the world, yet the snapshot after it must neither make a second crowd
    // nor log a second line.
    enter();
    snapshot(true);
    EXPECT_EQ(crowdLines(), (std::vector<std::string>{"[crowd] 3 made-up characters around (12.5, -3.0)"}));
}

TEST_F(CrowdMode, WaitsForTheOwnCharacterAndMakesTheCrowdAtTheFirstSnapshotThatListsIt) {
    g->crowdCount = 4;
    enter();
    snapshot(false);
    EXPECT_FALSE(g->crowdMade);
    EXPECT_EQ(members(), 0);
    EXPECT_TRUE(crowdLines().empty());

    // A position unlike the helper's default shows that the centre is read from this snapshot, the
    // first to list the own character.
    snapshot(true, 20.0f, 5.0f);
    EXPECT_TRUE(g->crowdMade);
    EXPECT_EQ(members(), 4);
    ASSERT_EQ(crowdLines().size(), 1u);
    EXPECT_EQ(crowdLines()[0], "[crowd] 4 made-up characters around (20.0, 5.0)");
}

TEST_F(CrowdMode, NothingIsMadeWithTheModeOff) {
    enter();
    snapshot(true);
    snapshot(true);
    EXPECT_FALSE(g->crowdMade);
    EXPECT_EQ(members(), 0);
    EXPECT_TRUE(crowdLines().empty());
}

TEST_F(CrowdMode, AfterAZoneChangeNoMadeUpCharacterComesBack) {
    g->crowdCount = 10;
    enter();
    snapshot(true);
    ASSERT_EQ(members(), 10);
    enter();  // a zone change
    EXPECT_EQ(members(), 0);
    // Several snapshots, because the crowd would be made at a snapshot, not at the zone change.
    // crowdMade is what holds it back.
    for (int n = 0; n < 3; ++n) snapshot(true);
    EXPECT_EQ(members(), 0);
    EXPECT_TRUE(g->crowdMade);
    EXPECT_EQ(crowdLines().size(), 1u);
}

TEST_F(CrowdMode, CirclersRunOrWalkOnTheirCircleAndCharacterThreeStandsAtItsAnchor) {
    g->crowdCount = 5;
    enter();
    snapshot(true);
    const float t0 = g->streamClockMs;
    // The anchors are copied, since a path that grows may move its points in memory and leave
    // references dangling.
    std::vector<PathPoint> anchors;
    for (int32_t i = 0; i < 5; ++i) anchors.push_back(member(i)->path[0]);

    for (int step = 1; step <= 3; ++step) {
        snapshot(true);
        const float t = g->streamClockMs;
        ASSERT_GT(t, t0);
        for (int32_t i = 0; i < 5; ++i) {
            SCOPED_TRACE(testing::Message() << "character " << i << " snapshot " << step);
            const Entity& e = *member(i);
            // The anchor plus one point for each snapshot since; three steps stay well under the
            // cap of 12.
            ASSERT_EQ(e.path.size(), static_cast<size_t>(step + 1));
            const PathPoint& p = e.path.back();
            EXPECT_FLOAT_EQ(p.time, t);
            EXPECT_EQ(e.path[0].x, anchors[i].x) << "the anchor stays first";
            EXPECT_EQ(e.action, p.action);
            EXPECT_NEAR(e.cellX, p.x - 2 * p.y, 1e-4);
            EXPECT_NEAR(e.cellY, -p.x - 2 * p.y, 1e-4);
            EXPECT_EQ(e.drawnX, anchors[i].x) << "the crowd never writes a drawn position itself";
            const float rx = p.x - anchors[i].x, ry = p.y - anchors[i].y;
            // Character 3 still gets a new point at each snapshot, but always on its anchor, so
            // its path grows like the others.
            if (i == 3) {
                EXPECT_EQ(rx, 0.0f);
                EXPECT_EQ(ry, 0.0f);
                EXPECT_EQ(p.action, ActStand);
                EXPECT_EQ(p.direction, 5) << "the direction drawn when it was made";
                continue;
            }
            EXPECT_EQ(p.action, i < 3 ? ActRun : ActWalk) << "players run, monsters walk";
            EXPECT_NEAR(std::hypot(rx, ry), 0.75, 1e-4);
            // Half a radian a second, 0.7 radians further per index.
            const double expected = 0.5 * t / 1000.0 + 0.7 * i;
            // The angle follows the stream clock itself, not the time since the crowd was made: at
            // t = 200 ms character 2 is at 0.1 + 1.4 = 1.5 radians. atan2 stays within half a turn
            // either way while the expected angle keeps growing, so remainder folds whole turns
            // out of the difference.
            EXPECT_NEAR(std::remainder(std::atan2(ry, rx) - expected, 2 * M_PI), 0.0, 1e-4);
        }
    }
}

// Directions are judged after the change to cells, where a drawn step (dx, dy) becomes (dx - 2 dy,
// -dx - 2 dy). A step of (0.75, 0.04) turns into (0.67, -0.83), so a direction cannot be read off
// the drawn step alone.
TEST_F(CrowdMode, TheFirstStepFacesAlongTheStepInServerCells) {
    g->crowdCount = 1;
    enter();
    snapshot(true);
    snapshot(true);  // 100 ms: from the anchor onto the circle, mostly to the right and a little up
    const Entity& e = *member(0);
    ASSERT_EQ(e.path.size(), 2u);
    EXPECT_EQ(e.path[1].direction, 6);
    snapshot(true);  // along the circle: up and slightly to the right
    // 100 ms turn the circle by 0.05 radians, a step of about 0.04 against 0.75 for the first. It
    // runs across the radius instead of along it, hence the new direction.
    EXPECT_EQ(e.path[2].direction, 4);
}

TEST_F(CrowdMode, PathsHoldTheAnchorAndTheElevenNewestPointsFromTheEleventhMoveOn) {
    g->crowdCount = 8;
    enter();
    snapshot(true);
    const float anchorTime = g->streamClockMs;
    for (int move = 1; move <= 15; ++move) {
        snapshot(true);
        for (int32_t i = 0; i < 8; ++i) {
            const std::vector<PathPoint>& path = member(i)->path;
            // The path first reaches 12 points at move 11 with nothing dropped yet. From move 12
            // on the oldest point after the anchor goes, never the anchor.
            ASSERT_EQ(path.size(), static_cast<size_t>(std::min(move + 1, 12))) << "move " << move << " character " << i;
            EXPECT_EQ(path.front().time, anchorTime);
            EXPECT_EQ(path.back().time, g->streamClockMs);
            if (move >= 11) {
                // Eleven points 100 ms apart span ten gaps, so the oldest of them is 1000 ms
                // behind the clock.
                EXPECT_EQ(path[1].time, g->streamClockMs - 1000) << "the 11 newest follow the anchor";
            }
        }
    }
}

TEST_F(CrowdMode, ARemovedCharacterIsSkippedFromThenOn) {
    g->crowdCount = 3;
    enter();
    snapshot(true);
    // The server's gone notice works on made-up ids too. Later moves have to look each id up and
    // pass over a missing one.
    g->onPacket(MessageWriter(msg::EntityGoneNotice).u32(900001).bytes);
    ASSERT_EQ(member(1), nullptr);
    for (int n = 0; n < 3; ++n) snapshot(true);
    EXPECT_EQ(member(1), nullptr) << "nothing recreates it";
    // The anchor plus three moves: a gap at index 1 must not end the walk over the indices after
    // it.
    EXPECT_EQ(member(2)->path.size(), 4u) << "the others go on moving";
}

TEST_F(CrowdMode, TheCrowdTakesOverAnIdTheServerListed) {
    g->crowdCount = 3;
    enter();
    EntityRecord server = entityAt(900002, KindMonster, 1, 1);
    // The Wolf arrives in the very snapshot that makes the crowd, so its record is stored first
    // and the made-up P2 then replaces it whole, seenTicks included.
    server.name = "Wolf";
    MessageWriter m(msg::EntitySnapshotNotice);
    m.u16(2).record(entityAt(kCrowdOwnId, KindPlayer, 0, 0)).record(server);
    g->onPacket(m.bytes);
    ASSERT_NE(member(2), nullptr);
    EXPECT_EQ(member(2)->name, "P2");
    EXPECT_EQ(member(2)->kind, KindPlayer);
    EXPECT_EQ(member(2)->seenTicks, 0u);
}

// The plain rules: the draws one character takes, so the next starts where it left off.
TEST(CrowdDraws, EachCharacterTakesItsOwnDrawsAndSeedsTheNext) {
    struct Case {
        int32_t i;
        int draws;  // a player 11, a monster 6, or 7 when its HP takes a draw of its own
    };
    CrowdDraws rng;
    // The order matters, as one generator runs through all five. Character 4 is the monster whose
    // HP takes the extra draw, which makes it 7 instead of 6.
    for (const Case c : {Case{0, 11}, Case{1, 11}, Case{2, 11}, Case{3, 6}, Case{4, 7}}) {
        // A second generator starts from the same state and takes just the expected number of
        // draws. Equal states afterwards mean the member took that many, whatever the values were.
        CrowdDraws counted{rng.state};
        for (int d = 0; d < c.draws; ++d) counted.next();
        makeCrowdMember(c.i, rng, 0, 0, 0);
        EXPECT_EQ(rng.state, counted.state) << "character " << c.i;
    }
}

}  // namespace
}  // namespace kovrane::test
