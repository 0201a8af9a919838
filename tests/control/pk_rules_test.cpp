/*
 * Tests the PK rules in two layers: free functions called with hand-made values, and a running
 * game supplied by the ControlWorld fixture. In the second layer a test feeds in server packets,
 * taps or direct state writes, then reads back the control and HUD state, the chat lines or the
 * packets sent. Tests that depend on time set g->now themselves. The server's answer decides PK
 * mode, so a local toggle only sends a request. Ids matter as well as positions, because ties
 * between players go to the lower id.
 */
#include "assets/Text.h"
#include "control/PkRules.h"
#include "tests/control/control_world.h"

// PK states from the server, who may be attacked, name colours and the PK picks.
namespace kovrane::test {
namespace {

constexpr uint32_t white = 0xFFFFFFFFu;
// Text searched for in the chat lines to count war zone notices, so it must match the wording the
// game shows.
const char* warZoneKo = "포트리스전 구역";

TEST(PkColours, LevelClassesPickTheirShade) {
    struct Case {
        int32_t levelClass;
        uint32_t colour;
    } cases[] = {
        {-1, packTextColor(255, 190, 180)}, {-2, packTextColor(255, 150, 140)}, {-5, packTextColor(255, 30, 30)},
        {-9, packTextColor(255, 30, 30)},   {0, white},                         {1, packTextColor(180, 210, 255)},
        {2, packTextColor(135, 175, 255)},  {5, packTextColor(25, 70, 240)},    {40, packTextColor(25, 70, 240)},
    };
    // Negative classes go red, positive ones blue, and 0 hands back the fallback colour. The shade
    // stops changing at 5 either way: -9 gives the colour of -5, and 40 that of 5.
    for (const Case& c : cases) EXPECT_EQ(levelDiffColour(c.levelClass, white), c.colour) << c.levelClass;
}

TEST(PkRows, RowsAreWidenedBySixUnitsOnEachSide) {
    const Rect rows[2] = {{100, 50, 200, 30}, {100, 80, 200, 30}};
    struct Case {
        Point p;
        int32_t row;
    } cases[] = {{{94, 60}, 0}, {{93, 60}, -1}, {{305, 60}, 0}, {{306, 60}, -1},
                 {{150, 79}, 0}, {{150, 80}, 1}, {{150, 110}, -1}, {{150, 49}, -1}};
    // Only the x range is widened: a row from x 100 with width 200 accepts 94 to 305 and refuses
    // 93 and 306. Heights stay exact, so y 79 is row 0, y 80 already row 1, and y 110 is below
    // both.
    for (const Case& c : cases) EXPECT_EQ(pkNearRowAt(rows, 2, c.p), c.row) << c.p.x << "," << c.p.y;
    // The point lies inside rows[1], so only the count of 1 can make this a miss.
    EXPECT_EQ(pkNearRowAt(rows, 1, {150, 90}), -1) << "only count rows are looked at";
}

struct PkRules : ControlWorld {
    // Lower than the ids the tests add (21 and up), which decides the tie in
    // NearestAttackablePlayer.
    static constexpr int32_t other = 20;
    void SetUp() override {
        ControlWorld::SetUp();
        put(other, KindPlayer, 2, 0);
    }
};

// The attack rule: PK mode on, or both in a war zone with different real guilds.
TEST_F(PkRules, Attackability) {
    struct Case {
        const char* what;
        bool pkMode, ownWar, otherWar;
        uint32_t ownGuild, otherGuild;
        bool greenFlag;
        uint32_t otherHp;
        bool attackable;
    } cases[] = {
        {"PK on, anywhere", true, false, false, 0, 0, 0, 100, true},
        {"PK on, dead player", true, false, false, 0, 0, 0, 0, false},
        {"war zone, other guilds", false, true, true, 5, 6, 0, 100, true},
        {"war zone, same guild", false, true, true, 5, 5, 0, 100, false},
        {"war zone, other has no guild", false, true, true, 5, 0, 0, 100, false},
        {"war zone, own guild 0", false, true, true, 0, 6, 0, 100, false},
        {"war zone, green name", false, true, true, 5, 6, 1, 100, false},
        {"only the other in the zone", false, false, true, 5, 6, 0, 100, false},
        {"only self in the zone", false, true, false, 5, 6, 0, 100, false},
        {"PK off, no zone", false, false, false, 5, 6, 0, 100, false},
    };
    for (const Case& c : cases) {
        // The rows below only ever set inWarZone to 1, so without this clear a zone flag from one
        // case would leak into the next.
        g->control.pkStates.clear();
        g->social.guildTags.clear();
        g->control.pkMode = c.pkMode;
        // An entry is created only for a player inside the zone; the other cases therefore also
        // cover a player with no PK state at all.
        if (c.ownWar) g->control.pkStates[own].inWarZone = 1;
        if (c.otherWar) g->control.pkStates[other].inWarZone = 1;
        g->social.guildId = c.ownGuild;
        g->social.guildTags[other] = GuildTag{c.otherGuild, "", 0, c.greenFlag, 0};
        g->entities[other].hp = c.otherHp;
        EXPECT_EQ(g->canAttackPlayer(other), c.attackable) << c.what;
    }
    // PK mode lifts the zone and guild conditions, and hp is above 0, so the refusals below come
    // from the id or the kind alone.
    g->control.pkMode = true;
    g->entities[other].hp = 100;
    EXPECT_FALSE(g->canAttackPlayer(own)) << "never oneself";
    EXPECT_FALSE(g->canAttackPlayer(99)) << "not in view";
    put(30, KindMonster, 1, 0);
    EXPECT_FALSE(g->canAttackPlayer(30)) << "players only";
}

TEST_F(PkRules, OwnStateShowsTheWarZoneNoticeOnEntryAndFollowsPkMode) {
    // The flags are bits: 2 is PK mode and 4 the war zone, so 6 sets both. The 4 sent further down
    // enters the zone without PK mode.
    pkState(own, 6);
    pkState(own, 6);
    EXPECT_EQ(chatLinesWith(warZoneKo), 1) << "shown on entering the zone, not on every message";
    EXPECT_TRUE(g->control.pkMode);
    EXPECT_TRUE(g->selfInWarZone());
    pkState(own, 0);
    EXPECT_FALSE(g->control.pkMode);
    EXPECT_FALSE(g->selfInWarZone());
    g->now += 10;
    pkState(own, 4);
    EXPECT_EQ(chatLinesWith(warZoneKo), 2) << "entering again";
    pkState(other, 4);
    EXPECT_EQ(chatLinesWith(warZoneKo), 2) << "only for the own character";
}

TEST_F(PkRules, ShortMessagesChangeNothing) {
    pkState(other, 2, -3);
    g->onPacket(MessageWriter(msg::PkStateNotice).u32(other).u8(2).bytes);  // no flags byte
    // The cut message carries 2 where the level difference goes. Still reading -3 shows that it
    // was not applied in part.
    EXPECT_EQ(g->control.pkStates[other].levelDiff, -3);
    // A complete message first switches PK mode on. If the next one, which lacks its flags byte,
    // were read as flags 0, the mode would go off.
    g->onPacket(MessageWriter(msg::PkStateNotice).u32(own).u8(0).u8(2).bytes);
    EXPECT_TRUE(g->control.pkMode);
    g->onPacket(MessageWriter(msg::PkStateNotice).u32(own).u8(0).bytes);
    EXPECT_TRUE(g->control.pkMode);
    g->onPacket(MessageWriter(msg::CentreTextNotice).u8(0).u16(10).u8('a').bytes);  // length beyond the payload
    EXPECT_TRUE(g->hud.centreNotices.empty());
    // A malformed message is dropped without closing the connection.
    EXPECT_TRUE(g->linkConnected());
}

TEST_F(PkRules, NameColourFlashesAfterAHitThenShowsTheLevelClass) {
    const uint32_t fallback = packTextColor(1, 2, 3);
    EXPECT_EQ(g->pkNameColour(other, fallback), fallback) << "no state";
    // A hit flash without a duration: it lasts 0.5 s from the message.
    g->onPacket(MessageWriter(msg::PkStateNotice).u32(other).u8(static_cast<uint8_t>(-2)).u8(1).bytes);
    for (float dt : {0.0f, 0.2f, 0.49f}) {
        g->now = 100 + dt;
        const uint32_t c = g->pkNameColour(other, fallback);
        // Packed colours hold red in the lowest byte, then green, then blue. During the flash red
        // stays at 255 while green and blue move together between 60 and 110.
        const uint32_t r = c & 0xFF, gr = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
        EXPECT_EQ(r, 255u) << dt;
        EXPECT_EQ(gr, b) << dt;
        EXPECT_GE(gr, 60u) << dt;
        EXPECT_LE(gr, 110u) << dt;
    }
    g->now = 100.51f;
    // The level byte is signed: -2 travels as 254 and still selects the shade of class -2.
    EXPECT_EQ(g->pkNameColour(other, fallback), packTextColor(255, 150, 140));
    // With a duration of 2000 ms the flash holds until 2.5 s.
    g->now = 200;
    g->onPacket(MessageWriter(msg::PkStateNotice).u32(other).u8(3).u8(1).u32(2000).bytes);
    g->now = 202.4f;
    // The 2000 ms have passed at 2.4 s, yet the flash goes on: both cases fit the sent duration
    // plus 0.5 s. Red separates the two states, being 255 in the flash and 95 in the shade of
    // class 3.
    EXPECT_EQ(g->pkNameColour(other, fallback) & 0xFF, 255u);
    EXPECT_NE(g->pkNameColour(other, fallback), packTextColor(95, 140, 255));
    g->now = 202.6f;
    EXPECT_EQ(g->pkNameColour(other, fallback), packTextColor(95, 140, 255));
}

TEST_F(PkRules, SeventhCentreTextDropsTheOldest) {
    for (int i = 1; i <= 7; ++i)
        g->onPacket(MessageWriter(msg::CentreTextNotice).u8(9).str("text " + std::to_string(i)).bytes);
    // The list holds at most six, oldest at the front, so the seventh text pushes out "text 1".
    ASSERT_EQ(g->hud.centreNotices.size(), 6u);
    EXPECT_EQ(g->hud.centreNotices.front().text, "text 2");
    EXPECT_EQ(g->hud.centreNotices.back().text, "text 7");
    EXPECT_EQ(g->hud.centreNotices.back().start, -1) << "not drawn yet";
}

TEST_F(PkRules, ToggleAsksTheServerAndWaitsForItsAnswer) {
    g->togglePkMode();
    // Stands in for the server's confirmation. The toggle requests the opposite of this flag, so
    // the second request asks for off.
    g->control.pkMode = true;
    g->togglePkMode();
    auto sent = sentWith(msg::PkModeRequest);
    ASSERT_EQ(sent.size(), 2u);
    // The last byte is the wanted mode, 1 for on and 0 for off.
    EXPECT_EQ(sent[0], (Packet{2, 0, 26, 1}));
    EXPECT_EQ(sent[1], (Packet{2, 0, 26, 0}));
    EXPECT_TRUE(g->control.pkMode) << "the local flag waits for the server";
}

TEST_F(PkRules, NearestAttackablePlayer) {
    put(21, KindPlayer, -2, 0);   // 2 units: same distance as 20, later id
    put(22, KindPlayer, 5, 5);    // far
    put(23, KindPlayer, 0.5f, 0, 0);  // near but dead
    EXPECT_EQ(g->nearestAttackablePlayer(6), 0) << "PK off and not in a war zone";
    g->control.pkMode = true;
    EXPECT_EQ(g->nearestAttackablePlayer(6), other) << "ties keep the first in id order";
    // 2 world units along x are 2 x sqrt(2) cells: within 3 but not within 2.8.
    EXPECT_EQ(g->nearestAttackablePlayer(2.8f), 0);
    // World x is (cx - cy) / 2, so 2 units along x are the cell offset (2, -2), whose length is
    // about 2.83.
    EXPECT_EQ(g->nearestAttackablePlayer(2.9f), other);
    g->control.targetId = 22;
    // Player 22 stands far outside a radius of 1, so the range limits only the search and not an
    // existing selection.
    EXPECT_EQ(g->nearestAttackablePlayer(1), 22) << "an attackable selection wins";
}

// Two players one behind the other under the finger: taps cycle between them.
TEST_F(PkRules, TapsOnACrowdCycleThroughThePlayers) {
    g->control.pkMode = true;
    put(21, KindPlayer, 2, 0.2f);  // higher on the screen
    // The point 30 above the feet of 20 falls in the pick boxes of both players.
    const Point tap = feetOf(other, 0, -30);
    std::vector<int32_t> picks;
    for (int i = 0; i < 3; ++i) {
        g->onWorldTap(tap);
        picks.push_back(g->control.targetId);
        EXPECT_EQ(g->control.intent.code, IntentAttack);
    }
    // Player 21 is higher on the screen and so comes first. Each tap takes the candidate after the
    // current target and wraps round at the end: 21, 20, 21.
    EXPECT_EQ(picks, (std::vector<int32_t>{21, other, 21}));
}

TEST_F(PkRules, TapOnAMonsterKeepsTheMonster) {
    g->control.pkMode = true;
    put(30, KindMonster, 2, -0.1f);  // its feet lowest: the ordinary pick
    const int32_t picked = g->entityAt(feetOf(30, 0, -10));
    ASSERT_EQ(picked, 30);
    EXPECT_EQ(g->selectTargetAt(feetOf(30, 0, -10), picked), 30);
    EXPECT_EQ(g->selectTargetAt(feetOf(other, 0, -10), 0), other) << "nothing picked: the player";
    EXPECT_EQ(g->selectTargetAt(feetOf(other, 40, -10), 0), 0) << "outside the box: 34/s wide";
}

TEST(PkPick, OrderAndBoxRules) {
    // Ordered by sy, then id; picked monsters and NPCs are kept.
    std::vector<PkCandidate> c = {{7, 0, 50}, {5, 0, 40}, {6, 0, 40}};
    // Sorted, the candidates are 5, 6, 7: the tie at sy 40 goes to the lower id. The last argument
    // is the current target; 0 is not among them, so the first is chosen.
    EXPECT_EQ(choosePkPick(c, 0, false, 0), 5);
    EXPECT_EQ(choosePkPick(c, 0, false, 5), 6);
    EXPECT_EQ(choosePkPick(c, 0, false, 7), 5) << "after the last, the first";
    EXPECT_EQ(choosePkPick(c, 9, true, 5), 9);
    // With no candidates the ordinary pick comes back even though its keep flag is false.
    EXPECT_EQ(choosePkPick({}, 9, false, 5), 9);
    EXPECT_EQ(choosePkPick({{7, 0, 50}}, 0, false, 7), 7) << "one candidate";
    // The box at s = 1: |dx| < 34, -104 < dy < 12, all exclusive; at s = 2 half of it.
    const PkCandidate at{1, 100, 200};
    EXPECT_TRUE(pkPickHit(at, 1, 133.9f, 150));
    EXPECT_FALSE(pkPickHit(at, 1, 134, 150));
    // Here dy is 96 - 200 = -104, exactly on the excluded edge; 96.5 gives -103.5 and hits.
    EXPECT_FALSE(pkPickHit(at, 1, 100, 96));
    EXPECT_TRUE(pkPickHit(at, 1, 100, 96.5f));
    EXPECT_FALSE(pkPickHit(at, 1, 100, 212));
    // At s = 2 the half width is 34 / 2 = 17, so dx 17 misses and dx 16 hits.
    EXPECT_FALSE(pkPickHit(at, 2, 117, 150));
    EXPECT_TRUE(pkPickHit(at, 2, 116, 150));
}

TEST_F(PkRules, NearbyPlayerRows) {
    g->control.pkMode = true;
    g->hud.nearbyList.visibleRows = 3;
    g->hud.nearbyList.rowRects[0] = {10, 100, 200, 30};
    g->hud.nearbyList.rowRects[1] = {10, 130, 200, 30};
    g->hud.nearbyList.rowRects[2] = {10, 160, 200, 30};
    // The rows hold a player in view, an id with no entity, and -1, which marks the row that turns
    // the page.
    g->hud.nearbyList.rowIds = {other, 99, -1};
    // The row starts at x 10, and x 5 still counts because of the six units of widening.
    EXPECT_TRUE(g->pointOnPkNearRows({5, 101}));
    EXPECT_FALSE(g->tapNearbyList({50, 300})) << "no row hit";
    EXPECT_TRUE(g->tapNearbyList({50, 170}));
    EXPECT_EQ(g->hud.nearbyList.page, 1) << "the more row turns the page";
    // Turning the page leaves the hand-filled rows in place, so the later taps still meet the same
    // ids.
    EXPECT_TRUE(g->tapNearbyList({50, 140})) << "a row hit counts even when it does nothing";
    EXPECT_EQ(g->control.targetId, 0) << "99 is not in view";
    EXPECT_TRUE(g->tapNearbyList({50, 110}));
    EXPECT_EQ(g->control.targetId, other);
    EXPECT_EQ(g->control.intent.code, IntentNone) << "without an attack only the selection changes";
    put(21, KindPlayer, 1, 1);
    g->setAttackIntent(21);
    g->tapNearbyList({50, 110});
    EXPECT_EQ(g->control.intent.code, IntentAttack);
    EXPECT_EQ(g->control.intent.targetId, other) << "an attack switches to the row's player";
    // The rectangles and ids stay filled; a visible count of 0 alone must make the list ignore
    // taps.
    g->hud.nearbyList.visibleRows = 0;
    EXPECT_FALSE(g->pointOnPkNearRows({50, 110}));
    EXPECT_FALSE(g->tapNearbyList({50, 110}));
}

}  // namespace
}  // namespace kovrane::test
