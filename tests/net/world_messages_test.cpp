/*
 * The tests hand built messages to Game::onPacket and read what the game holds afterwards:
 * entities, target, hunt bookkeeping, drawn effects and the packets sent back. No server takes
 * part: a scripted link records what the game sends, and a driven clock supplies the ticks.
 * WorldMessages builds the messages and passes them on. AttackResults adds four listed entities
 * and a fixed game time of 10, from which the expected times are counted. The last test compares a
 * text picture of the world before and after cut messages, so it relies on worldState to print
 * what a handler may change.
 */
#include "combat/PsiFx.h"
#include "sound/Audio.h"
#include "tests/control/own_walk_cases.h"
#include "support/Harness.h"
#include "ui/frame_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <sstream>

// The world's messages: entry, snapshots, removals, attack results, refusals,
// talkable monsters and blocked cells, and what a message cut short leaves.
namespace kovrane::test {
namespace {

// Member order matters: the working directory needs the temporary path before it, and the link is
// installed in the constructor body, once the game exists. Destruction runs backwards, so the game
// goes before the link, the clock and the directory.
struct WorldMessages : ::testing::Test {
    TempDir work;
    ScopedCwd cwd{work.path};
    DrivenClock clock;
    ScriptedLink link;
    std::unique_ptr<Game> g = worldGame();

    WorldMessages() {
        link.install(*g);
    }
    // The own id and the map are the two fields the tests vary. The four 9s fill the remaining
    // fields, and no expectation here depends on them.
    static std::vector<uint8_t> entry(uint32_t own, uint32_t map) {
        return MessageWriter(msg::EnterWorldNotice).u32(own).u32(map).u32(9).u32(9).u32(9).u32(9).bytes;
    }
    // The count ahead of the records is taken from the list, so the two agree. An empty list still
    // makes a whole snapshot with count 0, which is how the tests let unlisted entities age.
    void snapshot(const std::vector<EntityRecord>& records) {
        MessageWriter m(msg::EntitySnapshotNotice);
        m.u16(static_cast<uint16_t>(records.size()));
        for (const EntityRecord& r : records) m.record(r);
        g->onPacket(m.bytes);
    }
    void attack(int32_t attacker, int32_t target, uint32_t amount, uint8_t flags) {
        g->onPacket(MessageWriter(msg::AttackNotice).u32(attacker).u32(target).u32(amount).u8(flags).bytes);
    }
};

// Screen 1 makes this a first entry; the zone change test leaves the screen as worldGame() set it.
// The state is filled beforehand with values unlike the expected ones, so a reset left out would
// show: the server tick goes from 40 to 0, the protector days from 4 to -1.
TEST_F(WorldMessages, AFirstEntryEmptiesTheWorldRaisesTheGateAndSendsTheSavedZoom) {
    g->screen = 1;
    g->ownName = "Rin";
    g->options.zoom = 2;
    g->entities[5].id = 5;
    g->control.blockedCells = {7};
    g->serverTick = 40;
    g->actionLockUntil = 9;
    g->travel.daily.open = true;
    g->hud.boosts[3] = Boost{};
    g->hud.usedUpPrimed = true;
    g->hud.lastProtectorDays = 4;
    g->combat.pendingCast = {4, 5};
    g->control.queued.stickAttackTarget = 5;
    g->control.queued.stickAttackSent = 2;
    g->items.statusSheetReceived = true;
    g->items.equipView.open = true;
    g->improve.gacha.revealCards = {RevealCard{4}, RevealCard{5}};
    g->onPacket(entry(1000, 1));

    EXPECT_EQ(g->screen, 3);
    EXPECT_FALSE(g->items.statusSheetReceived) << "the next character's sheet is still to come";
    EXPECT_FALSE(g->items.equipView.open);
    EXPECT_TRUE(g->improve.gacha.revealCards.empty()) << "no cards left waiting from the last stay";
    EXPECT_EQ(g->ownId, 1000);
    EXPECT_TRUE(g->entities.empty());
    EXPECT_TRUE(g->control.blockedCells.empty());
    EXPECT_EQ(g->serverTick, 0u);
    EXPECT_FLOAT_EQ(g->actionLockUntil, 0);
    EXPECT_FALSE(g->travel.daily.open);
    EXPECT_TRUE(g->hud.boosts.empty());
    EXPECT_FALSE(g->hud.usedUpPrimed);
    EXPECT_EQ(g->hud.lastProtectorDays, -1);
    EXPECT_EQ(g->combat.pendingCast.psionic, -1);
    EXPECT_EQ(g->control.queued.stickAttackTarget, 0);
    EXPECT_FLOAT_EQ(g->control.queued.stickAttackSent, -1);
    EXPECT_TRUE(g->world.worldGate.active);
    EXPECT_EQ(g->world.worldGate.reason, "the entry");
    EXPECT_EQ(g->world.map.mapId, 1u);
    EXPECT_EQ(g->world.pendingMapId, 0);
    ASSERT_EQ(link.sent.size(), 2u);
    // The order is checked as well as the content: the ground list request goes out before the
    // zoom, whose last byte is the 2 stored in the options above.
    EXPECT_EQ(link.sent[0], (Packet{2, 0, 213, 1})) << "the ground list, asked for at every entry";
    EXPECT_EQ(link.sent[1], (Packet{2, 0, 27, 2})) << "the saved zoom";
    EXPECT_TRUE(g->control.enteredMark);
    EXPECT_TRUE(g->control.entryResumeDue);

    // Zoom 0 is the server's default: nothing is sent.
    g->screen = 1;
    g->options.zoom = 0;
    g->onPacket(entry(1000, 1));
    // The sent list is not emptied between the two entries, so the two packets from before plus
    // one new ground list request make three. The screen had to go back to 1 first, because the
    // earlier entry left it at 3 and the next would not have been a first one.
    ASSERT_EQ(link.sent.size(), 3u);
    EXPECT_EQ(link.sent[2], (Packet{2, 0, 213, 1})) << "no zoom after the ground list";
}

TEST_F(WorldMessages, AZoneChangeKeepsTheStayButEmptiesTheWorld) {
    g->ownId = 1000;
    g->control.enteredMark = false;
    g->travel.daily.open = true;
    g->items.equipView.open = true;
    g->items.shopWindow.open = true;
    g->items.statusSheetReceived = true;
    g->improve.gacha.revealCards = {RevealCard{4}};
    g->entities[5].id = 5;
    g->onPacket(entry(1000, 2));
    EXPECT_TRUE(g->items.statusSheetReceived);
    EXPECT_EQ(g->improve.gacha.revealCards.size(), 1u);
    EXPECT_EQ(g->world.worldGate.reason, "a zone change");
    EXPECT_TRUE(g->entities.empty());
    EXPECT_EQ(g->world.map.mapId, 2u);
    EXPECT_FALSE(g->control.enteredMark) << "only a first entry sets the marks";
    EXPECT_FALSE(g->control.entryResumeDue);
    EXPECT_TRUE(g->travel.daily.open) << "per-character state stays";
    EXPECT_TRUE(g->items.equipView.open) << "the equipment view is reset only by a first entry";
    EXPECT_FALSE(g->items.shopWindow.open) << "the map-bound windows close on every entry";
}

TEST_F(WorldMessages, AnEntryAfterAReconnectEndsItAndMarksTheResumeOnlyForTheSameCharacterWithinTenMinutes) {
    struct Case {
        std::string markName;
        double ageMs;
        bool resume;
    } cases[] = {{"Rin", 1000, true}, {"Rin", 599999, true}, {"Rin", 600000, false}, {"Other", 1000, false},
                 {"", 1000, false}};
    // A new game and link for each case keep one entry's results out of the next. The mark is
    // stamped before the clock moves, so its age at the entry is exactly ageMs. The limit is
    // exclusive: 599999 ms still resumes, 600000 ms does not. An empty name stands for no mark and
    // does not match "Rin".
    for (const Case& c : cases) {
        auto game = std::make_unique<Game>();
        ScriptedLink l;
        l.install(*game);
        game->ownName = "Rin";
        game->net.connectPhase[0] = true;
        game->net.reconnectAttempts = 3;
        game->net.resumeCharacter = "Rin";
        game->net.autoHuntResumeMark = {c.markName, clock.ticks()};
        clock.advanceMs(c.ageMs);
        game->onPacket(entry(7, 1));
        EXPECT_EQ(game->control.resumeAutoHuntAfterEntry, c.resume) << c.markName << " " << c.ageMs;
        EXPECT_TRUE(game->net.autoHuntResumeMark.name.empty()) << "the mark is used up";
        EXPECT_FALSE(game->net.connectPhase[0]);
        EXPECT_EQ(game->net.reconnectAttempts, 0);
        EXPECT_TRUE(game->net.resumeCharacter.empty());
        // The clock has not moved since the entry, so this is the time of the entry itself, not
        // that of the mark.
        EXPECT_EQ(game->net.lastReentryTicks, clock.ticks());
        EXPECT_EQ(game->noticeText, "다시 들어왔어요");
    }
}

// The auto-hunt resume reads the marks of a first entry once, on the next update in the world: a run the
// line interrupted is asked for again once per entry, never on a zone change.
TEST_F(WorldMessages, TheAutoHuntResumeRunsOncePerFirstEntry) {
    const Packet askOn = makePacket(msg::AutoHuntRequest, std::vector<uint8_t>{1});
    // Counts exact copies of the "on" request over the whole test, so the ground list requests in
    // the same list do not matter and the expected total grows by one per round.
    auto asked = [&] { return std::count(link.sent.begin(), link.sent.end(), askOn); };
    g->ownName = "Rin";
    // The mark is set anew in each round because an entry uses it up. Two updates follow the
    // entry: the first sends the request, and the second shows that it is not repeated. In round 2
    // the count is 1 before the updates and 2 after them, and the zone change leaves it at 2.
    for (int entryNo = 1; entryNo <= 2; ++entryNo) {
        g->screen = 1;
        g->net.autoHuntResumeMark = {"Rin", clock.ticks()};
        g->onPacket(entry(1000, 1));
        EXPECT_EQ(asked(), entryNo - 1) << "not before the update";
        g->update(0.016f);
        g->update(0.016f);
        EXPECT_EQ(asked(), entryNo);
        EXPECT_FALSE(g->control.enteredMark) << "the marks are taken";
        EXPECT_EQ(g->control.autoHunt.serverState, 1);
        g->onPacket(entry(1000, 2));  // a zone change
        g->update(0.016f);
        EXPECT_EQ(asked(), entryNo);
        // Ends the run the resume asked for, so that the second round starts without one.
        g->resetAutoHunt("test");
    }
}

TEST_F(WorldMessages, AnEntityListedInSnapshotNIsGoneInNPlus3AndTheOwnCharacterNever) {
    g->ownId = 1;
    g->control.targetId = 5;
    snapshot({entityAt(1, KindPlayer, 3, 3), entityAt(5, KindMonster, 4, 4), entityAt(6, KindNpc, 5, 5)});
    g->entities[9].id = 9;  // never listed (seen ticks 0): not the snapshots' to remove
    // The first snapshot listed 5; the second and third leave it out and it stays, together with
    // its selection. The fourth, sent after the loop, removes it: 1 + 3 = 4. Entity 6 is listed
    // throughout and so does not age.
    for (int n = 2; n <= 3; ++n) {
        snapshot({entityAt(6, KindNpc, 5, 5)});
        EXPECT_EQ(g->entities.count(5), 1u) << "still there in snapshot " << n;
        EXPECT_EQ(g->control.targetId, 5);
    }
    snapshot({entityAt(6, KindNpc, 5, 5)});
    EXPECT_EQ(g->entities.count(5), 0u);
    EXPECT_EQ(g->control.targetId, 0) << "the target left with it";
    EXPECT_EQ(g->entities.count(1), 1u) << "the own character stays";
    EXPECT_EQ(g->entities.count(6), 1u);
    EXPECT_EQ(g->entities.count(9), 1u);
    // Entity 6 was last listed in snapshot 4, so the third of these empty ones, number 7, is due
    // to remove it. The own character has been missing since snapshot 2 and still stays.
    for (int n = 0; n < 5; ++n) snapshot({});
    EXPECT_EQ(g->entities.count(1), 1u);
    EXPECT_EQ(g->entities.count(6), 0u);
}

TEST_F(WorldMessages, ATargetThatIsNoEntityIsDroppedByTheNextSnapshot) {
    g->control.targetId = 77;
    // An id with no entity behind it does not get the three snapshots of grace that a listed
    // entity gets; one snapshot is enough to drop it.
    snapshot({entityAt(5, KindMonster, 4, 4)});
    EXPECT_EQ(g->control.targetId, 0);
}

TEST_F(WorldMessages, EntityGoneTellsAutoHuntWhileTheEntityIsStillThere) {
    snapshot({entityAt(5, KindMonster, 4, 4), entityAt(6, KindMonster, 4, 5)});
    g->control.targetId = 5;
    // A run whose target was just hit: its removal is a kill only while auto-hunt still sees it.
    AutoHunt& h = g->control.autoHunt;
    h.running = true;
    h.targetId = 5;
    h.hitByMe = true;
    h.lastOwnHit = g->now;
    // A booked HP prediction has to leave with its entity, otherwise the map would keep an entry
    // for an id that no longer exists.
    g->addPendingMonsterHp(5, 10, g->now + 1);
    g->onPacket(MessageWriter(msg::EntityGoneNotice).u32(5).bytes);
    // An id that is not in the world must be harmless: it adds no kill and leaves entity 6 in
    // place.
    g->onPacket(MessageWriter(msg::EntityGoneNotice).u32(404).bytes);
    EXPECT_EQ(h.kills, 1);
    // The spot is the cell the monster stood on, x = 4 from the snapshot above. It can be read
    // from the entity only before the removal, hence the order the test's name asks for.
    ASSERT_EQ(h.killSpots.size(), 1u);
    EXPECT_FLOAT_EQ(h.killSpots[0].x, 4);
    EXPECT_EQ(h.targetId, 0);
    EXPECT_EQ(g->entities.count(5), 0u);
    EXPECT_EQ(g->entities.count(6), 1u);
    EXPECT_EQ(g->control.targetId, 0);
    EXPECT_EQ(g->pendingMonsterHp.count(5), 0u);
}

// Monster 5 (50 HP) is the selected target; 6 (50 HP) is not; the own character is 1 with 30 HP.
struct AttackResults : WorldMessages {
    AttackResults() {
        Audio::timing[10] = {370, 0};  // men of class 0: 370 ms from the swing to the hit
        g->ownId = 1;
        g->hp = 30;
        // Expected times in these tests are absolute and start here: 10 + 0.37 s of swing delay
        // gives 10.37, and 10 + 0.4 s of action lock gives 10.4.
        g->now = 10;
        snapshot({entityAt(1, KindPlayer, 0, 0, ActStand, 30), entityAt(2, KindPlayer, 1, 0, ActStand, 80),
                  entityAt(5, KindMonster, 3, 3, ActStand, 50), entityAt(6, KindMonster, 2, 3, ActStand, 50)});
        g->control.targetId = 5;
        g->control.autoHunt.running = true;  // auto-hunt books another player's hits on monsters
    }
    float deathAt(int32_t id) const { return g->entities.at(id).deadShownAfter; }
    // Looks the id up with find, so that asking about an entity without predictions does not
    // create an empty list for it.
    size_t pending(int32_t id) const {
        auto it = g->pendingMonsterHp.find(id);
        return it == g->pendingMonsterHp.end() ? 0 : it->second.size();
    }
};

TEST_F(AttackResults, ALethalHitOnTheTargetHoldsItsBarAndStartsTheDyingPoseWhenTheHitLands) {
    attack(2, 5, 60, 0);
    ASSERT_EQ(pending(5), 1u);
    EXPECT_FLOAT_EQ(g->pendingMonsterHp.at(5)[0].until, 10.37f) << "the attacker's swing delay";
    EXPECT_FLOAT_EQ(deathAt(5), 10.37f);
    EXPECT_EQ(g->killedTargetId, 5);
    // Two seconds after the message at 10, counted from the message and not from the landing of
    // the hit at 10.37.
    EXPECT_FLOAT_EQ(g->killedTargetUntil, 12);
    EXPECT_FLOAT_EQ(g->entities.at(5).reactionDue, 10.37f);
    EXPECT_FLOAT_EQ(g->combat.hitStopSeconds, 0) << "set back after the message";
    EXPECT_EQ(g->combat.hitStopId, 2);
    EXPECT_EQ(g->control.autoHunt.hitByOthers.count(5), 1u) << "player 2 hit it";

    // Exactly the monster's 50 HP, so a blow that leaves 0 counts as lethal. The dying pose is
    // booked for monsters that are not selected too, but the killed target stays 5.
    attack(2, 6, 50, 0);  // lethal too, but not the target
    EXPECT_FLOAT_EQ(deathAt(6), 10.37f);
    EXPECT_EQ(g->killedTargetId, 5);
}

TEST_F(AttackResults, FlagsDecideWhatAHitChanges) {
    struct Case {
        uint8_t flags;
        uint32_t amount;
        bool pendingHp, dies;
        float deathAt;
    } cases[] = {
        {0x00, 10, true, false, -1},   {0x00, 50, true, true, 10.37f},  // 50 of 50 is lethal
        {0x01, 60, false, false, -1},  // a miss
        {0x02, 60, true, true, 10.37f},  // critical
        {0x04, 60, false, true, 10.37f},  // special: no HP prediction, fixed dying delay
        {0x08, 60, false, false, -1},  // bit 3 never kills here
        {0x10, 60, false, true, 10.37f},  // bit 4, the last special bit: no HP prediction either
        {0x20, 60, true, true, 10.37f},  // skill result
        {0x40, 60, true, true, 10.37f},
        {0x80, 60, false, false, -1},  // popups only
        {0x00, 0, false, false, -1},
    };
    // All cases share monster 5, so the traces of the previous one are removed first. Otherwise a
    // booked prediction or a noted hit would still be there when a case that expects none, such as
    // the miss, is checked.
    for (const Case& c : cases) {
        g->entities.at(5).deadShownAfter = -1;
        g->pendingMonsterHp.clear();
        g->control.autoHunt.hitByOthers.clear();
        attack(2, 5, c.amount, c.flags);
        EXPECT_EQ(pending(5) != 0, c.pendingHp) << int(c.flags) << " " << c.amount;
        EXPECT_FLOAT_EQ(deathAt(5), c.deathAt) << int(c.flags) << " " << c.amount;
        // 0x88 is bit 7 together with bit 3. The other results are noted as another player's hit
        // even when they do no damage, as with the miss (0x01) and the plain hit of 0.
        EXPECT_EQ(g->control.autoHunt.hitByOthers.count(5), (c.flags & 0x88) ? 0u : 1u)
            << "a popup-only result is not bookkept, nor one with bit 3";
    }
}

TEST_F(AttackResults, ADeadTargetDiesOnlyOnce) {
    g->entities.at(5).drawnAction = ActDead;
    attack(2, 5, 60, 0);
    EXPECT_FLOAT_EQ(deathAt(5), -1);
}

TEST_F(AttackResults, ALethalBlowOnTheOwnCharacterUsesItsOwnHp) {
    g->entities.at(1).hp = 999;  // the snapshot's value is not the own HP
    // The blow of 30 equals the own HP of 30 set by the fixture and is lethal by that value;
    // measured against the entity's 999 it would not be.
    attack(5, 1, 30, 0);
    EXPECT_FLOAT_EQ(deathAt(1), 10.37f);
    EXPECT_EQ(g->control.targetId, 5);
    EXPECT_EQ(g->killedTargetId, 0);
    EXPECT_EQ(pending(1), 0u) << "the own HP has its own predictions";
}

TEST_F(AttackResults, TheOwnSwingStartsTheAttackPoseAndTheActionLock) {
    Entity& own = g->entities.at(1);
    own.drawnAction = ActWalk;
    own.animClock = 3;
    g->control.intent.code = IntentAttack;
    g->control.intent.targetId = 5;
    g->control.intent.attackFacing = 3;
    // Moves the tick clock away from its start, so the swing's start ticks below have to be read
    // at the message. The game time stays at 10, because no update runs.
    clock.advanceMs(500);
    attack(1, 6, 10, 0x00);
    EXPECT_EQ(g->control.intent.attackFacing, 3) << "a swing at another monster keeps the intent's facing";
    attack(1, 5, 10, 0x02);
    EXPECT_EQ(g->control.intent.attackFacing, -1) << "the swing at the intent's target forgets it";
    EXPECT_EQ(own.drawnAction, ActAttack);
    EXPECT_FLOAT_EQ(own.animClock, 0);
    EXPECT_EQ(own.secondAttackWanted, 1) << "a critical swing uses the second pose";
    EXPECT_EQ(g->combat.swingStartTicks, clock.ticks());
    EXPECT_FLOAT_EQ(g->actionLockUntil, 10.4f);

    own.drawnAction = ActStand;
    g->actionLockUntil = 0;
    // The pose and the lock were set back just above, so a swing started by this result would show
    // in either of them.
    attack(1, 5, 10, 0x04);  // a special result is no swing
    EXPECT_EQ(own.drawnAction, ActStand);
    EXPECT_FLOAT_EQ(g->actionLockUntil, 0);
    attack(1, 5, 10, 0x00);
    // The critical swing before had asked for the second pose; a plain swing has to ask for the
    // first one again.
    EXPECT_EQ(own.secondAttackWanted, 0);
}

// Bits 2..4 skip the attacker's attack pose, bits 2..5 the own swing; bit 6 skips neither.
TEST_F(AttackResults, WhichFlagBitsSkipTheSwing) {
    Entity& own = g->entities.at(1);
    struct Case {
        uint8_t flags;
        bool ownSwing;
    } cases[] = {{0x02, true}, {0x04, false}, {0x10, false}, {0x20, false}, {0x40, true}};
    for (const Case& c : cases) {
        own.drawnAction = ActStand;
        g->actionLockUntil = 0;
        attack(1, 5, 10, c.flags);
        EXPECT_EQ(own.drawnAction, c.ownSwing ? ActAttack : ActStand) << int(c.flags);
        EXPECT_FLOAT_EQ(g->actionLockUntil, c.ownSwing ? 10.4f : 0) << int(c.flags);
    }
}

// Another player's attack result starts its swing, later by the hit stop of a swinger still walking to
// its place, and a result message within 0.5 s of that start shows the swing's one weapon hit.
TEST_F(AttackResults, AnotherPlayersAttackStartsItsSwingAndTheResultShowsItsWeaponHit) {
    // The test supplies definition 300 itself instead of reading a table from a file; the weapon
    // hit checked further down must refer to it.
    g->combat.psiFxTable.defs = readPsiFxDefinitions({{"300", {{"acts", {{"dst_up", {0}}}}}}});
    g->combat.psiFxTable.loaded = true;
    struct Case {
        const char* what;
        bool walking;
        float swingAt;
    } cases[] = {
        {"standing", false, 10.0f},
        {"a cell short of its place", true, 10.3f},  // a cell's walk is 0.5 s; the hit stop stops at 0.3 s
    };
    for (const Case& c : cases) {
        g->now = 10;
        // Player 2 swings at player figure 3, one cell on in both axes: it faces down the screen (0).
        EntityRecord swinger = entityAt(2, KindPlayer, 4, 4, c.walking ? ActWalk : ActStand, 80);
        EntityRecord figure = entityAt(3, KindPlayer, 5, 5);
        figure.look = 1 << 24;
        // The records are captured by reference, so a change to swinger or figure reaches the next
        // call. The fixture's entities are listed again each time, because over the loop's three
        // snapshots an unlisted one would be taken out of the world.
        auto all = [&] {
            snapshot({entityAt(1, KindPlayer, 0, 0, ActStand, 30), swinger, figure,
                      entityAt(5, KindMonster, 3, 3, ActStand, 50), entityAt(6, KindMonster, 2, 3, ActStand, 50)});
        };
        // Removing player 2 makes the next snapshot create it afresh at (4, 4). Without this the
        // second case would start with the swing and the drawn place left over from the first.
        g->entities.erase(2);
        all();
        if (c.walking) {
            // Both move by one cell, which keeps the figure one cell on in both axes, (5, 4) to
            // (6, 5), so the expected direction stays 0 in the walking case as well.
            swinger.x = 5, figure.x = 6;  // the server has it a cell on; it is still drawn where it was
            all();
        }
        attack(2, 3, 10, 0);
        const Entity& a = g->entities.at(2);
        EXPECT_FLOAT_EQ(a.attackStart, c.swingAt) << c.what;
        EXPECT_EQ(a.attackDirection, 0) << c.what;
        EXPECT_EQ(a.attackKeep, c.walking) << c.what << ": a walking swinger keeps its swing a moment";
        // Figure 3 has neither swung nor been hit, and -10 is what both times hold in that state.
        // The value lies well before the game time of 10, so it cannot be taken for a recent
        // swing.
        EXPECT_FLOAT_EQ(g->entities.at(3).attackStart, -10) << c.what << ": the one hit does not swing";
        EXPECT_FLOAT_EQ(g->entities.at(3).hitTime, -10) << c.what;

        // Leaves only what the next result adds, so the count of one below is this swing's weapon
        // hit and nothing from the earlier message or case.
        g->combat.projectiles.clear();
        g->now = c.swingAt + 0.2f;
        attack(2, 3, 10, 0x80);
        ASSERT_EQ(g->combat.projectiles.size(), 1u) << c.what;
        const PlayingEffect& hit = g->combat.projectiles[0];
        EXPECT_EQ(hit.definition, 300) << c.what;
        EXPECT_EQ(hit.sourceId, 2) << c.what;
        EXPECT_EQ(hit.targetId, 3) << c.what;
        // A negative age is the time still to wait before the effect begins. The hit lands 370 ms
        // after the swing's start and 200 ms have passed, which leaves 170 ms in both cases, since
        // the time is set from each case's own start. Rounding to whole milliseconds absorbs the
        // float error.
        EXPECT_EQ(std::lround(-hit.age * 1000), 170) << c.what << ": the 370 ms swing delay less the 200 ms gone";
        attack(2, 3, 10, 0x80);
        EXPECT_EQ(g->combat.projectiles.size(), 1u) << c.what << ": the swing has had its hit";
    }
}

// The own swing switches the figure to its attack action only while it does not walk, whether the walk
// follows queued steps or the stick (which queues none, so no walk time is left).
TEST_F(AttackResults, TheOwnSwingLeavesAWalkingFigureWalking) {
    g->items.stepMs = 500;
    for (const test::OwnWalkCase& c : test::kOwnWalkCases) {
        test::setOwnWalk(*g, c);
        Entity& own = g->entities.at(1);
        // A walking figure with its clock at 0.4 makes both outcomes visible: a started attack
        // changes the action and restarts the clock at 0, while a figure that goes on walking
        // keeps both values.
        own.drawnAction = ActWalk;
        own.animClock = 0.4f;
        g->actionLockUntil = 0;
        attack(1, 5, 10, 0x02);
        EXPECT_EQ(own.drawnAction, c.attacks ? ActAttack : ActWalk) << c.what;
        EXPECT_FLOAT_EQ(own.animClock, c.attacks ? 0 : 0.4f) << c.what;
        EXPECT_EQ(own.secondAttackWanted, 1) << c.what;
        EXPECT_FLOAT_EQ(g->actionLockUntil, 10.4f) << c.what << ": the lock holds either way";
    }
}

TEST_F(AttackResults, HittingAMonsterSelectsItWhenNothingAttackableIsSelected) {
    // Nothing is selected at first, and the three hits differ in one condition at a time: the own
    // hit on a player, another player's hit on a monster, then the own hit on a monster. The
    // selection changes with the last one, so both the attacker and the kind of target count.
    g->control.targetId = 0;
    attack(1, 2, 10, 0);  // a player: not selected this way
    EXPECT_EQ(g->control.targetId, 0);
    attack(2, 6, 10, 0);  // someone else's hit
    EXPECT_EQ(g->control.targetId, 0);
    attack(1, 6, 10, 0);
    EXPECT_EQ(g->control.targetId, 6);
}

TEST_F(AttackResults, AMissShowsOverTheTargetOnlyWhenTheOwnCharacterTakesPart) {
    attack(2, 5, 0, 0x01);
    EXPECT_TRUE(g->combat.floatingTexts.empty());
    attack(1, 5, 0, 0x01);
    attack(5, 1, 0, 0x01);
    // The miss between player 2 and the monster added nothing, so the first text comes from the
    // own miss and the second from the monster's. Both stand over the one who was aimed at, which
    // is why the second belongs to entity 1.
    ASSERT_EQ(g->combat.floatingTexts.size(), 2u);
    const FloatingText& t = g->combat.floatingTexts[0];
    EXPECT_EQ(t.text, "MISS");
    EXPECT_EQ(t.entityId, 5);
    EXPECT_EQ(t.kind, 7) << "a plain hit-feel number";
    EXPECT_EQ(t.size, 16) << "the number kind's size";
    EXPECT_EQ(t.colour, 0xFFD2C8C8u);
    EXPECT_EQ(g->combat.floatingTexts[1].entityId, 1);
}

TEST_F(WorldMessages, AMoveRefusalIsCountedByAutoHuntDuringARun) {
    // Cells travel as 16-bit values, so -4 is sent in two's complement as 65532.
    const auto refused = MessageWriter(msg::MoveRefusedNotice).u16(3).u16(static_cast<uint16_t>(-4)).bytes;
    g->onPacket(refused);
    EXPECT_EQ(g->control.autoHunt.moveRefusals, 0) << "no run";
    g->control.autoHunt.running = true;
    g->onPacket(refused);
    g->onPacket(refused);
    EXPECT_EQ(g->control.autoHunt.moveRefusals, 2);
}

TEST_F(WorldMessages, TalkableMonstersAreReplacedWhole) {
    // Ids are read as signed 32-bit numbers: 0x80000001 becomes -2147483647 and must be kept like
    // any other id, not dropped for being negative.
    g->onPacket(MessageWriter(msg::TalkableMonstersNotice).u16(2).u32(7).u32(0x80000001u).bytes);
    EXPECT_EQ(g->control.talkableMonsters, (std::set<int32_t>{7, static_cast<int32_t>(0x80000001u)}));
    g->onPacket(MessageWriter(msg::TalkableMonstersNotice).u16(1).u32(9).bytes);
    EXPECT_EQ(g->control.talkableMonsters, std::set<int32_t>{9});
    g->onPacket(MessageWriter(msg::TalkableMonstersNotice).u16(0).bytes);
    EXPECT_TRUE(g->control.talkableMonsters.empty());
}

TEST_F(WorldMessages, BlockedCellsAreKeyedAsThePathFinderReadsThem) {
    // The key is x + y * 100000. Cell (12, 7) gives 700012, and (-1, 2) gives 200000 - 1 = 199999,
    // which requires x to be read as signed; as 65535 it would give 265535.
    g->onPacket(MessageWriter(msg::BlockedCellsNotice).u16(3).u16(12).u16(7).u16(static_cast<uint16_t>(-1)).u16(2)
                    .u16(32767).u16(32767).bytes);
    // The largest cell gives 3276732767, beyond the signed 32-bit range, so the sum is formed
    // unsigned and then cast, which gives -1018234529. The comparison is between vectors, so the
    // order of the message has to be kept too.
    EXPECT_EQ(g->control.blockedCells,
              (std::vector<int32_t>{700012, 199999, static_cast<int32_t>(32767u + 32767u * 100000u)}));
    g->onPacket(MessageWriter(msg::BlockedCellsNotice).u16(0).bytes);
    EXPECT_TRUE(g->control.blockedCells.empty()) << "count 0 clears them all";
}

// Everything a world message could change, as text.
std::string worldState(const Game& g) {
    // The cut test notices only what is printed here. State that a new world message changes has
    // to be added, or a partly applied message would pass unseen.
    std::ostringstream s;
    s << g.screen << ' ' << g.ownId << ' ' << g.control.targetId << ' ' << g.streamClockMs << ' ' << g.monsterHpTag
      << ' ' << g.serverTick << ' ' << g.world.map.mapId << ' ' << g.world.worldGate.active << ' '
      << g.combat.floatingTexts.size() << ' ' << g.actionLockUntil << '|';
    for (const auto& [id, e] : g.entities)
        s << id << ':' << e.drawnX << ',' << e.drawnY << ',' << e.hp << ',' << e.path.size() << ',' << e.deadShownAfter
          << ';';
    // The letters p, b and t keep the three lists apart, so a number moving from one list to
    // another still changes the text.
    for (const auto& [id, list] : g.pendingMonsterHp) s << 'p' << id << '=' << list.size();
    for (int32_t c : g.control.blockedCells) s << 'b' << c;
    for (int32_t c : g.control.talkableMonsters) s << 't' << c;
    return s.str();
}

// A message cut anywhere inside its fields changes nothing and the link stays up.
TEST_F(WorldMessages, AMessageCutShortChangesNothingAndTheLinkStaysUp) {
    g->ownId = 1;
    snapshot({entityAt(1, KindPlayer, 0, 0, ActStand, 30), entityAt(5, KindMonster, 3, 3, ActStand, 50)});
    g->control.targetId = 5;
    g->control.blockedCells = {4};
    g->control.talkableMonsters = {8};
    // These are messages whose partial use would show. If a cut snapshot applied its first record,
    // monster 5 would move from (3, 3) towards (9, 9); if a cut talkable list kept its first id,
    // the set {8} would be replaced.
    const std::vector<std::vector<uint8_t>> whole = {
        entry(2, 3),
        MessageWriter(msg::EntitySnapshotNotice).u16(2).record(entityAt(5, KindMonster, 9, 9)).record(entityAt(6, KindMonster, 1, 1)).bytes,
        MessageWriter(msg::EntityGoneNotice).u32(5).bytes,
        MessageWriter(msg::AttackNotice).u32(1).u32(5).u32(60).u8(0).bytes,
        MessageWriter(msg::MoveRefusedNotice).u16(3).u16(4).bytes,
        MessageWriter(msg::PositionNotice).u16(3).u16(4).u8(2).bytes,
        MessageWriter(msg::StepReply).u8(1).u16(3).u16(4).u16(0xFFFF).u16(4).bytes,
        MessageWriter(msg::TalkableMonstersNotice).u16(2).u32(1).u32(2).bytes,
        MessageWriter(msg::BlockedCellsNotice).u16(2).u16(1).u16(1).u16(2).u16(2).bytes,
        MessageWriter(msg::PkStateNotice).u32(1).u8(3).u8(2).bytes,
        MessageWriter(msg::CentreTextNotice).u8(0).str("war").bytes,
    };
    g->control.autoHunt.running = true;  // a running hunt books hits, removals and refusals
    const std::string before = worldState(*g);
    for (const std::vector<uint8_t>& m : whole) {
        // Starts at 1 so that the opcode byte remains, and ends one byte short of the whole
        // message. The removal of entity 5 has 5 bytes and is therefore tried with 0 to 3 bytes of
        // its id.
        for (size_t cut = 1; cut < m.size(); ++cut) {
            g->onPacket(std::vector<uint8_t>(m.begin(), m.begin() + static_cast<long>(cut)));
            // The same game takes all the cuts, so the comparison with the first picture holds
            // only while nothing has changed. ASSERT ends the test at the first difference, which
            // keeps later cuts from being blamed for it.
            ASSERT_EQ(worldState(*g), before) << "opcode " << int(m[0]) << " cut to " << cut - 1 << " bytes";
        }
    }
    // The hunt's own books are not part of worldState, so they are checked here once for all the
    // cuts together.
    const AutoHunt& h = g->control.autoHunt;
    EXPECT_EQ(h.moveRefusals, 0);
    EXPECT_EQ(h.kills, 0);
    EXPECT_TRUE(h.killSpots.empty());
    EXPECT_TRUE(h.attackers.empty());
    EXPECT_TRUE(h.hitByOthers.empty());
    // A cut entry must not trigger the ground list request that a whole one sends, and none of the
    // cuts may be answered or close the link.
    EXPECT_TRUE(link.sent.empty());
    EXPECT_EQ(link.closes, 0);
    EXPECT_TRUE(g->linkConnected());
}

}  // namespace
}  // namespace kovrane::test
