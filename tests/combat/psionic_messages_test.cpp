/*
 * Feeds hand-built psionic packets to Game::onPacket and checks what they leave in combat, travel
 * and the action lock. Known, buff and castNotice build the bytes, the fixture's deliver passes
 * them to the dispatcher, and the tests read the game fields back. Durations travel in
 * milliseconds while game time is in seconds, so the expected numbers come from the clock set in
 * g->now, 50 unless a test moves it. stateOf flattens the touched fields into text, which lets the
 * truncation test compare before and after. The last test skips the dispatcher and calls
 * castDirection directly.
 */
#include "combat/PsionicMessages.h"
#include "net/Messages.h"
#include "support/Harness.h"
#include "ui/frame_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

// The five psionic messages through the dispatcher: the known list with its optional blocks and
// cooldowns, buffs, the teacher's list, the cast notice's own-character lock, and messages cut short.
namespace kovrane::test {
namespace {

// One known psionic in wire order, 10 bytes once written. pp is signed here and sent as the same
// 16 bits unsigned, so -3 goes out as 0xFFFD and must come back as -3.
struct Row {
    uint8_t id, targetType, kind;
    int16_t pp;
    uint32_t cooldownMs;
    uint8_t range;
};

// KnownPsionicsNotice from its parts; each optional block only when given.
struct Known {
    // The row count goes out as one byte, so a list may hold at most 255 rows.
    std::vector<Row> rows;
    uint32_t xp = 0, globalMs = 0;
    // Pairs of psionic id and level. An engaged but empty vector still writes its count byte of 0,
    // which differs from leaving the block out.
    std::optional<std::vector<std::pair<uint8_t, int16_t>>> order;
    std::optional<std::array<uint32_t, 3>> mode;  // mode, ms since the last cast, E-BODY ms left
    // Each entry is id, full length in ms and ms still left. With the clock at 50, {30, 3000,
    // 2500} means length 3 and ready at 52.5.
    std::optional<std::vector<std::array<uint32_t, 3>>> cooldowns;

    // Writes the blocks in the order the reader expects them. Nothing in the bytes marks which
    // optional block follows, so a later block needs the earlier ones present: set order, even
    // empty, before using mode, and mode before using cooldowns.
    std::vector<uint8_t> bytes() const {
        MessageWriter m(msg::KnownPsionicsNotice);
        m.u8(static_cast<uint8_t>(rows.size()));
        for (const Row& r : rows) m.u8(r.id).u8(r.targetType).u8(r.kind).u16(static_cast<uint16_t>(r.pp)).u32(r.cooldownMs).u8(r.range);
        m.u32(xp).u32(globalMs);
        if (order) {
            m.u8(static_cast<uint8_t>(order->size()));
            for (auto [id, level] : *order) m.u8(id).u16(static_cast<uint16_t>(level));
        }
        if (mode) m.u8(static_cast<uint8_t>((*mode)[0])).u32((*mode)[1]).u32((*mode)[2]);
        if (cooldowns) {
            m.u8(static_cast<uint8_t>(cooldowns->size()));
            for (auto c : *cooldowns) m.u8(static_cast<uint8_t>(c[0])).u32(c[1]).u32(c[2]);
        }
        return m.bytes;
    }
};

// ms is signed and goes out as its raw 32 bits, so a negative duration reaches the game unchanged.
std::vector<uint8_t> buff(int32_t entity, uint8_t kind, int32_t ms) {
    return MessageWriter(msg::BuffNotice).u32(static_cast<uint32_t>(entity)).u8(kind).u32(static_cast<uint32_t>(ms)).bytes;
}

// pairs holds the target pair first and the caster pair second. {13, 20, 10, 20} therefore aims 3
// away from the caster along the first coordinate.
std::vector<uint8_t> castNotice(uint8_t psionic, int32_t caster, int32_t target, std::array<float, 4> pairs) {
    MessageWriter m(msg::PsionicCastNotice);
    m.u8(psionic).u32(static_cast<uint32_t>(caster)).u32(static_cast<uint32_t>(target));
    for (float f : pairs) m.f32(f);
    return m.bytes;
}

// Everything the messages may change, as one comparable text.
std::string stateOf(const Game& g) {
    // A field missing from this text can change without the truncation test noticing. The learn
    // list counts by its size alone, and projectiles are not included, so extend this when a
    // message starts to touch more state.
    const CombatState& c = g.combat;
    std::ostringstream s;
    for (const Psionic& p : c.psionics)
        s << p.id << ',' << p.targetType << ',' << p.kind << ',' << p.ppCost << ',' << p.cooldownMs << ',' << p.range << ';';
    s << '|' << c.combatXp << '|' << c.globalCooldownReadyAt << ',' << c.globalCooldownLength << '|'
      << int(c.cooldownMode) << ',' << c.lastCastAt << ',' << c.eBodyReadyAt << '|';
    // Written in stored order, so a reordering shows up as a difference too.
    for (const auto& e : c.defaultSlotOrder) s << e.psionic << ':' << e.level << ';';
    for (const auto& [id, e] : c.psiCooldowns) s << id << '=' << e.length << '@' << e.readyAt << ';';
    for (const auto& [id, kinds] : c.buffs)
        for (const auto& [k, t] : kinds) s << id << '/' << k << '=' << t.start << '-' << t.end << ';';
    for (const auto& [group, id] : c.lastBuffOfGroup) s << 'G' << group << '=' << id << ';';
    // The int casts keep small integer or bool fields printing as numbers; a char-sized field
    // would otherwise be streamed as a character.
    s << '|' << c.teacherId << ',' << int(c.learnListShown) << ',' << c.selectedLearnRow << ',' << c.learnList.size()
      << ',' << int(c.psiWindowOpen) << '|' << g.actionLockUntil << ',' << c.lastCastLockMs;
    return s.str();
}

struct PsionicMessages : ::testing::Test {
    std::unique_ptr<Game> g = worldGame();
    PsionicMessages() {
        // Entity 1000 is the player's own character throughout these tests; 1001 and up are
        // others.
        g->ownId = 1000;
        g->now = 50;
    }
    // Takes the message from its opcode byte on, without the two length bytes that packets on the
    // link carry.
    void deliver(const std::vector<uint8_t>& m) { g->onPacket(m); }
};

TEST_F(PsionicMessages, AWholeKnownListFillsEveryRecordAndSortsTheDefaultOrderStably) {
    // A leftover from before the notice. It has to be gone afterwards, which the size check of 2
    // below proves.
    g->combat.psiCooldowns[99] = {1, 2};
    Known k;
    k.rows = {{30, 3, 1, 8, 1500, 6}, {12, 1, 2, -3, 3000, 1}};
    k.xp = 120;
    k.globalMs = 800;
    // Levels 2, 1, 2 for psionics 5, 3, 8. Sorting by level gives 3, 5, 8; an unstable sort could
    // swap 5 and 8.
    k.order = {{{5, 2}, {3, 1}, {8, 2}}};
    k.mode = {{1, 1500, 4000}};
    // Id 30 comes twice: the first row would give length 2 and ready at 51, the second gives
    // length 3 and ready at 52.5, and the second must win.
    k.cooldowns = {{{30, 2000, 1000}, {12, 5000, 250}, {30, 3000, 2500}}};
    deliver(k.bytes());

    const CombatState& c = g->combat;
    ASSERT_EQ(c.psionics.size(), 2u);
    EXPECT_EQ(c.psionics[0].id, 30);
    EXPECT_EQ(c.psionics[0].targetType, 3);
    EXPECT_EQ(c.psionics[0].range, 6);
    EXPECT_EQ(c.psionics[1].ppCost, -3) << "PP cost is signed";
    EXPECT_EQ(c.psionics[1].cooldownMs, 3000);
    EXPECT_EQ(c.combatXp, 120);
    // 800 ms after 50 is 50.8, and the length is the same 800 ms in seconds.
    EXPECT_FLOAT_EQ(c.globalCooldownReadyAt, 50.8f);
    EXPECT_FLOAT_EQ(c.globalCooldownLength, 0.8f);
    ASSERT_EQ(c.defaultSlotOrder.size(), 3u);
    EXPECT_EQ(c.defaultSlotOrder[0].psionic, 3);
    EXPECT_EQ(c.defaultSlotOrder[1].psionic, 5) << "equal levels keep message order";
    EXPECT_EQ(c.defaultSlotOrder[2].psionic, 8);
    EXPECT_EQ(c.cooldownMode, 1);
    // The mode block counts backwards for the last cast, 50 - 1.5, and forwards for eBodyReadyAt,
    // 50 + 4.
    EXPECT_FLOAT_EQ(c.lastCastAt, 48.5f);
    EXPECT_FLOAT_EQ(c.eBodyReadyAt, 54);
    ASSERT_EQ(c.psiCooldowns.size(), 2u) << "the old map is replaced";
    EXPECT_FLOAT_EQ(c.psiCooldowns.at(30).length, 3) << "a repeated id overwrites";
    EXPECT_FLOAT_EQ(c.psiCooldowns.at(30).readyAt, 52.5f);
    EXPECT_FLOAT_EQ(c.psiCooldowns.at(12).readyAt, 50.25f);
}

TEST_F(PsionicMessages, AListWithoutTailsClearsOrderAndCooldownsButKeepsTheModeBlock) {
    Known full;
    full.rows = {{30, 3, 1, 8, 1500, 6}};
    full.order = {{{30, 1}}};
    full.mode = {{1, 2000, 3000}};
    full.cooldowns = {{{30, 2000, 1000}}};
    deliver(full.bytes());
    // The clock moves so that a mode block wrongly recomputed from the second notice would show:
    // the kept values 48 and 53 are 50 - 2 and 50 + 3, taken at the first notice's time.
    g->now = 60;
    Known bare;
    bare.rows = {{12, 1, 2, 5, 0, 1}};
    deliver(bare.bytes());
    const CombatState& c = g->combat;
    EXPECT_TRUE(c.defaultSlotOrder.empty());
    EXPECT_TRUE(c.psiCooldowns.empty());
    EXPECT_EQ(c.cooldownMode, 1);
    EXPECT_FLOAT_EQ(c.lastCastAt, 48);
    EXPECT_FLOAT_EQ(c.eBodyReadyAt, 53);
    ASSERT_EQ(c.psionics.size(), 1u);
    EXPECT_EQ(c.psionics[0].id, 12);
}

TEST_F(PsionicMessages, TheGlobalCooldownKeepsItsLengthUnlessItEndsNoticeablyLater) {
    struct Case {
        const char* what;
        uint32_t secondMs;
        float at;  // game time of the second notice
        float readyAt, length;
    };
    const Case cases[] = {
        {"0 ms ends it at once and keeps the length", 0, 50.5f, 50.5f, 2},
        {"ending 0.05 s later moves the end only", 1550, 50, 51.55f, 2},
        {"ending earlier moves the end only", 1000, 50, 51, 2},
        {"ending more than 0.05 s later takes the new length", 1600, 50, 51.6f, 1.6f},
    };
    for (const Case& c : cases) {
        // A new world for each case, since the outcome depends on the end and length left by the
        // previous notice. The clock is set again below because the fixture's constructor does not
        // run for it.
        g = worldGame();
        Known k;
        k.globalMs = 2000;
        g->now = 49.5f;
        deliver(k.bytes());  // ready at 51.5, length 2
        g->now = c.at;
        k.globalMs = c.secondMs;
        deliver(k.bytes());
        // A tolerance is used here because the ends near 51.5 come from float sums that need not
        // round to the nearest literal.
        EXPECT_NEAR(g->combat.globalCooldownReadyAt, c.readyAt, 1e-4) << c.what;
        EXPECT_FLOAT_EQ(g->combat.globalCooldownLength, c.length) << c.what;
    }
}

TEST_F(PsionicMessages, OptionalBlocksCutShortKeepWhatWasRead) {
    Known k;
    k.rows = {{30, 3, 1, 8, 1500, 6}};
    k.xp = 7;
    std::vector<uint8_t> m = k.bytes();
    // Three order rows announced, two and a half sent.
    MessageWriter tail(0);
    // After the count come rows of 3 bytes each: id 5 level 2, id 3 level 1, then id 8 with half
    // of its level. The first byte of tail is the writer's opcode, so the insert below skips it.
    tail.u8(3).u8(5).u16(2).u8(3).u16(1).u8(8).u8(0);
    m.insert(m.end(), tail.bytes.begin() + 1, tail.bytes.end());
    deliver(m);
    const CombatState& c = g->combat;
    // Rows read before the cut are still sorted, so id 3 with level 1 leads although it was sent
    // second.
    ASSERT_EQ(c.defaultSlotOrder.size(), 2u);
    EXPECT_EQ(c.defaultSlotOrder[0].psionic, 3);
    EXPECT_EQ(c.combatXp, 7);
    EXPECT_EQ(c.cooldownMode, 0) << "no mode block in 2 bytes";

    Known withCooldowns;
    withCooldowns.rows = k.rows;
    // Engaged but empty, so the count byte 0 is written and the mode and cooldown blocks land
    // where the reader looks for them.
    withCooldowns.order = std::vector<std::pair<uint8_t, int16_t>>{};
    withCooldowns.mode = {{0, 0, 0}};
    withCooldowns.cooldowns = {{{30, 2000, 1000}, {12, 5000, 250}}};
    m = withCooldowns.bytes();
    // A cooldown row is 9 bytes: id, length, time left. Dropping 4 removes the time left of id 12,
    // and the row is discarded whole instead of being stored with a partial value.
    m.resize(m.size() - 4);  // the second row loses its last field
    deliver(m);
    ASSERT_EQ(c.psiCooldowns.size(), 1u);
    EXPECT_EQ(c.psiCooldowns.count(30), 1u);
}

// The mode block is read only when more than 8 bytes remain after the default order: 9 bytes are the
// block; 8 bytes are not, and the count of the last block then finds no whole row.
TEST_F(PsionicMessages, TheModeBlockNeedsMoreThanEightBytes) {
    Known k;
    k.rows = {{30, 3, 1, 8, 1500, 6}};
    k.xp = 7;
    // The count byte 0 ends the order block, so exactly the bytes appended below remain after it.
    k.order = std::vector<std::pair<uint8_t, int16_t>>{};
    const std::vector<uint8_t> block = MessageWriter(0).u8(1).u32(1000).u32(2000).bytes;  // opcode byte first
    std::vector<uint8_t> eight = k.bytes();
    // Drops the writer's opcode at the front and the last byte at the back, which leaves 8 of the
    // block's 9 bytes. Read as the last block, the leading 1 is a count of one row, and the 7
    // bytes after it are short of the 9 a row takes.
    eight.insert(eight.end(), block.begin() + 1, block.end() - 1);
    deliver(eight);
    const CombatState& c = g->combat;
    EXPECT_EQ(c.combatXp, 7) << "the message was read";
    EXPECT_EQ(c.cooldownMode, 0);
    // -1000 is the value lastCastAt has before any cast is known, so it shows that the block was
    // not applied.
    EXPECT_FLOAT_EQ(c.lastCastAt, -1000);
    EXPECT_TRUE(c.psiCooldowns.empty());

    std::vector<uint8_t> nine = k.bytes();
    nine.insert(nine.end(), block.begin() + 1, block.end());
    deliver(nine);
    EXPECT_EQ(c.cooldownMode, 1);
    // 1000 ms before 50 and, for the next check, 2000 ms after it.
    EXPECT_FLOAT_EQ(c.lastCastAt, 49);
    EXPECT_FLOAT_EQ(c.eBodyReadyAt, 52);
}

// Every cut inside a required field drops the whole message: nothing of it is applied.
TEST_F(PsionicMessages, AMessageCutShortInARequiredFieldChangesNothing) {
    // Starting from filled state lets a half-applied message show: a reader that cleared a list or
    // replaced a value before noticing the cut would alter the text.
    g->combat.psionics = {Psionic{4, 1, 2, 3, 400, 1}};
    g->combat.combatXp = 9;
    // Present so that the buff notice with 0 ms further down has something to remove when it is
    // delivered whole.
    g->combat.buffs[1000][12] = {40, 70};
    g->combat.learnListShown = 1;
    g->combat.selectedLearnRow = 1;
    g->combat.learnList.resize(2);
    g->combat.teacherId = 77;
    g->combat.psionics.push_back(Psionic{9, 1, 2, 0, 0, 1});  // the cast notice below is its own

    Known k;
    // Row 9 is needed by the final loop. The messages are delivered in sequence, this list
    // replaces the seeded one, and the cast notice at the end locks the player only while psionic
    // 9 is known.
    k.rows = {{30, 3, 1, 8, 1500, 6}, {9, 1, 2, 0, 0, 1}};
    k.xp = 120;
    k.globalMs = 700;
    const std::vector<uint8_t> known = k.bytes();
    MessageWriter teacher(msg::PsionicTeacherNotice);
    // The body is a teacher id, a row count and one row of 13 bytes: psionic, level, combat
    // experience, price and PP cost.
    teacher.u32(3001).u8(1).u8(41).u16(15).u32(200).u32(3000).u16(20);
    const std::vector<std::vector<uint8_t>> messages = {
        known,
        teacher.bytes,
        buff(1000, 12, 0),
        buff(1000, 19, 5000),
        castNotice(9, 1000, 1000, {1, 1, 1.1f, 1.1f}),
        MessageWriter(msg::MonsterEffectNotice).u8(1).u32(2001).u32(1000).bytes,
    };
    for (const auto& whole : messages) {
        // A cast notice needs its opcode, psionic, caster and target, 1 + 1 + 4 + 4 = 10 bytes.
        // The four floats behind them may be missing, so cuts from 10 bytes on are valid messages
        // and are left out.
        const size_t required = whole[0] == msg::PsionicCastNotice ? 10 : whole.size();
        // Starts at 1 because the opcode has to be there for the dispatcher to choose a handler;
        // the failure text counts body bytes, hence n - 1.
        for (size_t n = 1; n < required; ++n) {
            const std::string before = stateOf(*g);
            deliver(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(n)));
            EXPECT_EQ(stateOf(*g), before) << "message " << int(whole[0]) << " cut to " << n - 1 << " bytes";
        }
    }
    // And whole, each does change something (the checks above would pass on a dead route).
    for (const auto& whole : messages) {
        if (whole[0] == msg::MonsterEffectNotice) continue;
        const std::string before = stateOf(*g);
        deliver(whole);
        EXPECT_NE(stateOf(*g), before) << "message " << int(whole[0]);
    }
}

TEST_F(PsionicMessages, BuffsRenewKeepingTheirStartAndOnlyTimedOwnBuffsMarkTheirGroup) {
    CombatState& c = g->combat;
    deliver(buff(1000, 12, 5000));
    g->now = 52;
    // The first notice runs from 50 to 55. The renewal at 52 for 8 s moves the end to 60, and the
    // start stays 50 so the elapsed part is not lost.
    deliver(buff(1000, 12, 8000));
    EXPECT_FLOAT_EQ(c.buffs.at(1000).at(12).start, 50) << "renewal keeps the start";
    EXPECT_FLOAT_EQ(c.buffs.at(1000).at(12).end, 60);
    EXPECT_EQ(c.lastBuffOfGroup.at(1), 12);

    // The largest int32 stands for a buff without an end: endlessBuff is stored instead of the
    // current time plus the duration.
    deliver(buff(1000, 6, 2147483647));
    EXPECT_EQ(c.buffs.at(1000).at(6).end, endlessBuff);
    EXPECT_EQ(c.lastBuffOfGroup.at(1), 12) << "an endless buff is not recorded";

    deliver(buff(1001, 13, 5000));
    EXPECT_EQ(c.lastBuffOfGroup.count(2), 0u) << "another character's buff is not the own";
    EXPECT_EQ(c.buffs.at(1001).size(), 1u);

    // Removal takes the kind out of the entity's map but leaves the map itself, which is why
    // at(1000) below still finds an entry.
    deliver(buff(1000, 12, 0));
    deliver(buff(1000, 6, -5));
    EXPECT_TRUE(c.buffs.at(1000).empty()) << "0 and negative durations remove";
    deliver(buff(1002, 3, 0));
    EXPECT_EQ(c.buffs.count(1002), 1u) << "the entity gets its (empty) map";

    deliver(buff(1001, stunBuff, 1000));
    EXPECT_TRUE(g->isStunned(1001));
    // The stun came at 52 for 1000 ms and ended at 53. No removal notice is sent, so isStunned has
    // to compare the end with the clock rather than look for the entry.
    g->now = 53.5f;
    EXPECT_FALSE(g->isStunned(1001)) << "a stun whose end has passed does not hold";
}

TEST_F(PsionicMessages, ATeacherListOpensTheLearnModeAndAnEmptyOneHidesIt) {
    CombatState& c = g->combat;
    c.psiWindowOpen = 1;
    // Row 5 lies beyond the two rows that arrive, so the selection must come down to the last row,
    // 1. With an empty list the same limit gives -1, no selection.
    c.selectedLearnRow = 5;
    g->travel.npcTalkWindow.open = true;
    MessageWriter two(msg::PsionicTeacherNotice);
    two.u32(3001).u8(2);
    two.u8(41).u16(15).u32(200).u32(3000).u16(20);
    // The PP cost is signed like the one in the known list, so these 16 bits must read back as
    // -12.
    two.u8(14).u16(8).u32(50).u32(1200).u16(static_cast<uint16_t>(-12));
    deliver(two.bytes);
    EXPECT_EQ(c.teacherId, 3001);
    ASSERT_EQ(c.learnList.size(), 2u);
    EXPECT_EQ(c.learnList[0].psionic, 41);
    EXPECT_EQ(c.learnList[0].level, 15);
    EXPECT_EQ(c.learnList[0].combatXp, 200);
    EXPECT_EQ(c.learnList[0].price, 3000);
    EXPECT_EQ(c.learnList[1].ppCost, -12);
    EXPECT_EQ(c.learnListShown, 1);
    EXPECT_EQ(c.selectedLearnRow, 1);
    EXPECT_EQ(c.psiWindowOpen, 0);
    EXPECT_FALSE(g->travel.npcTalkWindow.open);

    c.psiWindowOpen = 1;
    // A row count of 0 is a valid message, and it hides the learn list without closing the
    // psionics window reopened just above.
    deliver(MessageWriter(msg::PsionicTeacherNotice).u32(3001).u8(0).bytes);
    EXPECT_EQ(c.learnListShown, 0);
    EXPECT_EQ(c.selectedLearnRow, -1);
    EXPECT_TRUE(c.learnList.empty());
    EXPECT_EQ(c.psiWindowOpen, 1) << "an empty list leaves the own list alone";
}

TEST_F(PsionicMessages, PsionicNineInPlaceOnlyLocksTheOwnCharacter) {
    g->combat.psionics = {Psionic{9, 1, 2, 0, 0, 1}};
    g->castDelayMs = 450;
    // The pairs differ by 0.1 and 0.15, and hypot gives 0.18. That is under the 0.3 from which
    // psionic 9 counts as a move, so the cast is in place and locks for castDelayMs: 50 + 0.45.
    deliver(castNotice(9, 1000, 1000, {10, 10, 10.1f, 10.15f}));  // 0.18 apart
    EXPECT_EQ(g->combat.lastCastLockMs, 450);
    EXPECT_FLOAT_EQ(g->actionLockUntil, 50.45f);

    // Both lock fields go back to 0 so that the lock of the first notice cannot hide or fake a
    // result below.
    g->actionLockUntil = 0;
    g->combat.lastCastLockMs = 0;
    deliver(castNotice(9, 1001, 1001, {10, 10, 10.1f, 10.15f}));
    EXPECT_EQ(g->actionLockUntil, 0) << "another caster locks nothing here";
    const float nan = std::numeric_limits<float>::quiet_NaN();
    deliver(castNotice(9, 1000, 1000, {nan, 10, 10, 10}));
    EXPECT_EQ(g->actionLockUntil, 0) << "non-finite pairs count as absent";
    deliver(castNotice(9, 1000, 1000, {10, std::numeric_limits<float>::infinity(), 10, 10}));
    EXPECT_EQ(g->actionLockUntil, 0);
    g->combat.psionics.clear();
    // The pairs are equal, so distance cannot be the reason for the missing lock; the emptied
    // psionics list is.
    deliver(castNotice(9, 1000, 1000, {10, 10, 10, 10}));
    EXPECT_EQ(g->actionLockUntil, 0) << "an own psionic 9 not known is ignored";
}

TEST_F(PsionicMessages, ACastNoticeAppendsItsEffectRecords) {
    // Each definition exercises one path: 3 flies and then lands, 7 plays at the target, 14 falls,
    // 15 plays at a position. There is none for 16, which the last cast relies on.
    g->combat.psiFxTable.defs = readPsiFxDefinitions(nlohmann::json::parse(R"({
        "3":  {"acts": {"fly": [1], "dst_up": [2]}},
        "7":  {"acts": {"dst_up": [2]}},
        "14": {"acts": {"drop": [1, 2, 3, 4]}, "fps": {"drop": 8}},
        "15": {"acts": {"pos_up": [1]}}})"));
    g->combat.psiFxTable.loaded = true;
    Entity& caster = g->entities[1000];
    caster.id = 1000;
    // Both entities get drawn positions far from the zeros in the notices below, so a record built
    // from the pairs instead of the drawn places gives wrong coordinates.
    caster.drawnX = 1, caster.drawnY = -2;
    Entity& target = g->entities[1001];
    target.id = 1001;
    target.drawnX = 4, target.drawnY = -2;

    // A flight from the caster to the target, 0.37 s after the notice; the travel from the diamond distance.
    deliver(castNotice(3, 1000, 1001, {0, 0, 0, 0}));
    ASSERT_EQ(g->combat.projectiles.size(), 1u);
    PlayingEffect r = g->combat.projectiles[0];
    EXPECT_EQ(r.definition, 3);
    EXPECT_EQ(r.targetId, 1001);
    EXPECT_FLOAT_EQ(r.sourceX, 1);
    EXPECT_FLOAT_EQ(r.targetX, 4);
    EXPECT_FLOAT_EQ(r.age, -0.37f);
    EXPECT_EQ(r.viaStartEffect, 0);
    // Drawn 3 apart in x and level in y, the two stand 3 and -3 apart on the diamond axes.
    // hypot(3, 3) is 4.243, and at 14 per second that takes 0.303 s, above the 0.12 s minimum.
    EXPECT_NEAR(r.travel, std::max(std::hypot(3.0f, 3.0f) / 14, 0.12f), 1e-5f);

    // Psionic 7 by a caster in view shows at once; a drop falls for its length.
    g->combat.projectiles.clear();
    deliver(castNotice(7, 1000, 1001, {0, 0, 0, 0}));
    deliver(castNotice(14, 1000, 1001, {0, 0, 0, 0}));
    ASSERT_EQ(g->combat.projectiles.size(), 2u);
    EXPECT_FLOAT_EQ(g->combat.projectiles[0].age, 0);
    EXPECT_EQ(g->combat.projectiles[1].drop, 1);
    // Four drop frames at 8 frames per second last 4 / 8 = 0.5 s.
    EXPECT_FLOAT_EQ(g->combat.projectiles[1].travel, 0.5f);

    // A self-cast whose pairs lie 3 apart plays twice, both without a target entity.
    g->combat.projectiles.clear();
    deliver(castNotice(15, 1000, 1000, {13, 20, 10, 20}));
    ASSERT_EQ(g->combat.projectiles.size(), 2u);
    EXPECT_EQ(g->combat.projectiles[0].targetId, 0);
    EXPECT_FLOAT_EQ(g->combat.projectiles[0].targetX, 1) << "where the caster stands";
    EXPECT_EQ(g->combat.projectiles[1].targetId, 0);
    // Pair to drawn x is half the difference of its two numbers: the target pair 13, 20 gives
    // -3.5.
    EXPECT_FLOAT_EQ(g->combat.projectiles[1].targetX, (13.0f - 20) / 2) << "where it aimed";

    // Close pairs: one record on the caster. No definition: none.
    g->combat.projectiles.clear();
    // The pairs are 0.2 apart, so the aimed place counts as the caster's own and the record
    // follows entity 1000 instead of a fixed point.
    deliver(castNotice(15, 1000, 1000, {10.2f, 20, 10, 20}));
    ASSERT_EQ(g->combat.projectiles.size(), 1u);
    EXPECT_EQ(g->combat.projectiles[0].targetId, 1000);
    EXPECT_FLOAT_EQ(g->combat.projectiles[0].targetX, 1);
    deliver(castNotice(16, 1000, 1001, {0, 0, 0, 0}));
    // Still the one record from the cast before, so psionic 16 added nothing.
    EXPECT_EQ(g->combat.projectiles.size(), 1u);
}

// Psionic 9 starts at once wherever its caster is, and moves only when its pairs lie 0.3 or more apart;
// an effect with no direction of its own takes the caster's facing, or 0 for a caster not in view.
TEST_F(PsionicMessages, StartAgesAndTheVariantOfAnEffectWithoutDirection) {
    g->combat.psiFxTable.defs = readPsiFxDefinitions(nlohmann::json::parse(R"({
        "3":  {"dirs": 8, "acts": {"dst_up": [1]}},
        "7":  {"dirs": 8, "acts": {"dst_up": [1]}},
        "9":  {"dirs": 8, "acts": {"dst_up": [1]}},
        "15": {"dirs": 2, "acts": {"pos_up": [1]}}})"));
    g->combat.psiFxTable.loaded = true;
    Entity& caster = g->entities[1002];
    caster.id = 1002;
    caster.kind = KindPlayer;
    caster.drawnX = 1, caster.drawnY = -2;
    // Facing 5 fits the 8-direction effects as it is; for the 2-direction one it wraps to 5 % 2 =
    // 1.
    caster.direction = 5;
    struct Case {
        const char* what;
        uint8_t psionic;
        int32_t caster;
        float apart;  // between the target pair and the caster pair
        size_t records;
        float age;
        int32_t variant, targetId;
    };
    // The two distances around 0.3 bracket the point where psionic 9 starts to leave a record.
    // Entity 1003 is not created, so it tests a caster out of view, whose id still serves as
    // targetId when the pairs are close.
    const Case cases[] = {
        {"9 in view, 0.31 apart", 9, 1002, 0.31f, 1, 0, 5, 0},
        {"9 in view, 0.29 apart", 9, 1002, 0.29f, 0, 0, 0, 0},
        {"9 not in view", 9, 1003, 0.31f, 1, 0, 0, 0},
        {"3 not in view", 3, 1003, 0.2f, 1, -0.37f, 0, 1003},
        {"7 not in view", 7, 1003, 0.2f, 1, -0.37f, 0, 1003},
        {"15 in view: facing 5 of 2 directions", 15, 1002, 0.2f, 1, -0.37f, 1, 1002},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Casts append to the list, so records of the previous case have to go before counting.
        g->combat.projectiles.clear();
        deliver(castNotice(c.psionic, c.caster, c.caster, {10 + c.apart, 20, 10, 20}));  // on itself
        ASSERT_EQ(g->combat.projectiles.size(), c.records);
        // Index 0 exists only when a record was expected.
        if (c.records == 0) continue;
        const PlayingEffect& r = g->combat.projectiles[0];
        EXPECT_FLOAT_EQ(r.age, c.age);
        EXPECT_EQ(r.variant, c.variant);
        EXPECT_EQ(r.targetId, c.targetId);
    }
}

TEST(CastDirection, FromTheCasterPairToTheTargetPair) {
    struct Case {
        float da, db;  // target pair minus caster pair
        int32_t direction;
    };
    // dx = (da - db) / 2, e = (da + db) / 4.
    const Case cases[] = {
        {0, 0, -1},     {1, 1, 0},      {-1, -1, 4},   {1, -1, 6},   {-1, 1, 2},
        {2, 0, 7},      {0, 2, 1},      {0, -2, 5},    {-2, 0, 3},   {5, 3, 7},  // |e| / |dx| = 2 still diagonal
        {1.2f, 1, 0},   {-1.2f, -1, 4}, {1, 0.9f, 0},
        {1.58f, -0.42f, 6}, {1.62f, -0.38f, 7},  // |e| / |dx| = 0.29 and 0.31
        {-0.42f, 1.58f, 2}, {-0.38f, 1.62f, 1},
        {5.1f, 3.1f, 0},                        // 2.05: no longer diagonal
    };
    for (const Case& c : cases) {
        CastNoticeMessage m;
        // Caster and target need different ids, because a cast on oneself returns -1 whatever the
        // pairs say.
        m.caster = 1, m.target = 2, m.hasPairs = true;
        m.at = 10 + c.da, m.bt = 20 + c.db, m.ac = 10, m.bc = 20;
        EXPECT_EQ(castDirection(m), c.direction) << c.da << "," << c.db;
    }
    CastNoticeMessage self;
    // at is moved to 3 so the pairs differ; the -1 then comes from the equal ids and not from a
    // zero distance.
    self.caster = self.target = 5, self.hasPairs = true, self.at = 3;
    EXPECT_EQ(castDirection(self), -1) << "a cast on oneself has no direction";
}

}  // namespace
}  // namespace kovrane::test
