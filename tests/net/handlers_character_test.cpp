/*
 * Feeds hand-built packets to Game::onPacket and checks the fields the handlers leave behind.
 * MessageWriter lays the values down in wire order, with signed ones cast to u16 so that sign
 * extension is exercised. Where a message may leave a value untouched or must replace an old list,
 * the test first plants a recognisable old value. Optional tails are appended or left out to show
 * what the handler does with the bytes that remain.
 */
#include "ui/frame_support.h"

#include <gtest/gtest.h>

// The own character's numbers, events, quests, saved places, buffs and the two tables.
namespace kovrane::test {
namespace {

// Writes the base fields in order: level, exp, next exp, hp, max hp 500, a 0 that is not checked
// here, defence 30 and money 777. It returns the writer rather than bytes, so a caller can append
// optional tails before taking them.
MessageWriter status(int16_t level, uint32_t hp) {
    MessageWriter w(msg::CharacterStatusNotice);
    w.u16(static_cast<uint16_t>(level)).u32(1000).u32(2000).u32(hp).u32(500).u32(0).u32(30).u32(777);
    return w;
}

TEST(CharacterStatus, BaseFieldsOnlyLeaveTheOptionalValuesAlone) {
    auto g = worldGame();
    g->items.pp = 11;
    g->items.maxPp = 22;
    g->items.charClass = 3;
    g->items.stepMs = 400;
    g->items.stamina = 5;
    g->items.maxStamina = 9;
    g->onPacket(status(-2, 250).bytes);
    EXPECT_EQ(g->items.level, -2) << "i16 sign-extended";
    EXPECT_EQ(g->items.exp, 1000);
    EXPECT_EQ(g->items.expNext, 2000);
    EXPECT_EQ(g->hp, 250);
    EXPECT_EQ(g->maxHp, 500);
    EXPECT_EQ(g->items.defence, 30);
    EXPECT_EQ(g->items.money, 777);
    EXPECT_EQ(g->items.pp, 11);
    EXPECT_EQ(g->items.maxPp, 22);
    EXPECT_EQ(g->items.charClass, 3);
    EXPECT_EQ(g->items.stepMs, 400);
    EXPECT_EQ(g->items.stamina, 5);
    EXPECT_EQ(g->items.maxStamina, 9);
}

TEST(CharacterStatus, OptionalTailsAndPaceClamp) {
    struct Case {
        // Pace is held to 150..1000 ms: 100 becomes 150, 5000 becomes 1000, and values inside or
        // on the limits pass unchanged.
        uint16_t pace;
        int32_t stepMs;
    } cases[] = {{100, 150}, {5000, 1000}, {150, 150}, {420, 420}, {1000, 1000}};
    for (const Case& c : cases) {
        auto g = worldGame();
        g->onPacket(status(5, 1).u32(40).u32(60).u8(2).u16(c.pace).bytes);
        EXPECT_EQ(g->items.pp, 40);
        EXPECT_EQ(g->items.maxPp, 60);
        EXPECT_EQ(g->items.charClass, 2);
        EXPECT_EQ(g->items.stepMs, c.stepMs) << c.pace;
    }
    // PP needs all 9 bytes: 8 bytes left are read as pace and nothing more.
    auto g = worldGame();
    g->onPacket(status(5, 1).u32(40).u32(60).bytes);
    EXPECT_EQ(g->items.pp, 0);
    EXPECT_EQ(g->items.stepMs, 150) << "the first two bytes (40) as pace, clamped";
}

TEST(CharacterStatus, StaminaNotices) {
    struct Case {
        // A notice marks a change between having stamina and having none, with the text chosen by
        // language. A maximum of 0 beforehand counts as having some, which is why 0/0 to 0/100
        // reports a shortage while 0/0 to 3/0 is silent.
        int32_t stamina, maxStamina;  // before
        uint32_t newStamina, newMax;
        int16_t level;
        int32_t language;
        std::string notice;
    } cases[] = {
        {5, 10, 0, 10, 3, 0, "스테미너 부족"},
        {5, 10, 0, 10, 3, 1, "体力不足"},
        {0, 10, 4, 10, 3, 0, "스테미너 회복"},
        {0, 10, 4, 10, 3, 1, "体力恢复"},
        {0, 10, 4, 10, 0, 0, ""},       // level 0: no notice
        {5, 10, 6, 10, 3, 0, ""},       // still available
        {0, 10, 0, 10, 3, 0, ""},       // still empty
        {0, 0, 3, 0, 3, 0, ""},         // no maximum known before: counted as available, nothing restored
        {5, 10, 3, 0, 3, 0, ""},        // the maximum drops to 0: no notice either way
        {0, 10, 3, 0, 3, 0, "스테미너 회복"},  // was out, now some: restored even without a maximum
        {0, 0, 0, 100, 3, 0, "스테미너 부족"},  // the first message after start with none left
    };
    for (const Case& c : cases) {
        auto g = worldGame();
        g->language = c.language;
        g->items.stamina = c.stamina;
        g->items.maxStamina = c.maxStamina;
        // Stamina and its maximum are written last, behind the pp block and the pace.
        g->onPacket(status(c.level, 1).u32(1).u32(1).u8(1).u16(350).u32(c.newStamina).u32(c.newMax).bytes);
        EXPECT_EQ(g->items.stamina, static_cast<int32_t>(c.newStamina));
        EXPECT_EQ(g->noticeText, c.notice) << c.stamina << "->" << c.newStamina;
        if (!c.notice.empty()) {
            EXPECT_FLOAT_EQ(g->noticeSeconds, c.notice == "스테미너 부족" || c.notice == "体力不足" ? 2.5f : 2.0f);
        }
    }
}

std::vector<uint8_t> event(uint16_t code, uint32_t value) { return MessageWriter(msg::EventNotice).u16(code).u32(value).bytes; }

TEST(EventNotice, SwitchesOfTheLinkAndTheServer) {
    auto g = worldGame();
    g->onPacket(event(220, 1));
    EXPECT_EQ(g->net.quickRelinkAllowed, 1);
    g->onPacket(event(220, 2));
    EXPECT_EQ(g->net.quickRelinkAllowed, 0);
    EXPECT_FALSE(g->net.link.wideProtocol);
    // Code 177 widens the link even with value 0; its arrival is the signal.
    g->onPacket(event(177, 0));
    EXPECT_TRUE(g->net.link.wideProtocol);
    g->onPacket(event(213, 30));
    EXPECT_EQ(g->net.backgroundAllowance, 30);
    g->onPacket(event(221, 4));
    EXPECT_TRUE(g->travel.rankingsAvailable);
    g->onPacket(event(221, 0));
    EXPECT_FALSE(g->travel.rankingsAvailable);
    g->onPacket(event(214, 1));
    EXPECT_TRUE(g->control.runCreditMode);
    g->onPacket(event(214, 0));
    EXPECT_FALSE(g->control.runCreditMode);
}

TEST(EventNotice, OtherCodesReleaseTheLockOrResetTheStorageMove) {
    auto g = worldGame();
    g->control.targetLocked = true;
    // Code 26 must leave the lock alone. Code 25 clears it, moves id 7 to previousId and adds the
    // cancel line to the chat log.
    g->control.targetLock.lockedId = 7;
    g->onPacket(event(26, 0));
    EXPECT_EQ(g->control.targetLock.lockedId, 7);
    g->onPacket(event(25, 0));
    EXPECT_EQ(g->control.targetLock.lockedId, 0);
    EXPECT_EQ(g->control.targetLock.previousId, 7);
    ASSERT_FALSE(g->social.chatLog.empty());
    EXPECT_NE(g->social.chatLog.back().text.find("대상 잠금 취소"), std::string::npos) << "released as cancelled";
    // Code 7 is the counter-example: the ticks are planted anew before each code, and only 7
    // leaves them at 1234.
    for (uint16_t code : {5, 6, 44, 45, 46, 50, 7}) {
        g->items.storageMoveTicks = 1234;
        g->onPacket(event(code, 0));
        EXPECT_EQ(g->items.storageMoveTicks, code == 7 ? 1234u : 0u) << code;
    }
}

TEST(CharacterTables, StatsAndCombatValues) {
    auto g = worldGame();
    MessageWriter stats(61);
    for (int16_t v : {10, -3, 20, 30, 40, 5}) stats.u16(static_cast<uint16_t>(v));
    g->onPacket(stats.u32(12).u32(34).bytes);
    EXPECT_EQ(g->items.stats[1], -3);
    EXPECT_EQ(g->items.stats[4], 40);
    EXPECT_EQ(g->items.abilityPoints, 5);
    EXPECT_EQ(g->items.attackMin, 12);
    EXPECT_EQ(g->items.attackMax, 34);

    struct Case {
        // With the tail, attack delay is held to 100..400 and cast delay to 100..600: 500 and 900
        // become 400 and 600. Without it the planted 77 and 88 stay, though both lie below the
        // lower limit, so the clamp applies just to received values.
        bool tail;
        int16_t attackDelay, castDelay;
        int32_t wantAttack, wantCast;
    } cases[] = {{true, 50, 50, 100, 100}, {true, 500, 900, 400, 600}, {true, 250, 300, 250, 300}, {false, 0, 0, 77, 88}};
    for (const Case& c : cases) {
        g->attackDelayMs = 77;
        g->castDelayMs = 88;
        MessageWriter w(84);
        for (int16_t v : {1, 2, 3, 4, -5}) w.u16(static_cast<uint16_t>(v));
        w.u32(150).u32(900).u16(600);
        if (c.tail) w.u16(static_cast<uint16_t>(c.attackDelay)).u16(static_cast<uint16_t>(c.castDelay));
        g->onPacket(w.bytes);
        EXPECT_EQ(g->items.combatValues[4], -5);
        EXPECT_EQ(g->items.carryWeight, 150);
        EXPECT_EQ(g->items.carryWeightMax, 900);
        EXPECT_EQ(g->items.attackIntervalMs, 600);
        EXPECT_EQ(g->attackDelayMs, c.wantAttack);
        EXPECT_EQ(g->castDelayMs, c.wantCast);
    }
}

TEST(CharacterTables, QuestFlagsAndSavedPlacesReplaceTheOldLists) {
    auto g = worldGame();
    g->travel.doneQuestFlags = {1, 2, 3};
    // 70000 does not fit in 16 bits, so the flags must be read as u32; the old 1, 2 and 3 go.
    g->onPacket(MessageWriter(63).u16(2).u32(70000).u32(5).bytes);
    EXPECT_EQ(g->travel.doneQuestFlags, (std::set<int32_t>{5, 70000}));
    g->travel.savedPlaces = {{9, 9, "old"}};
    // A row is a slot byte, a signed 16-bit map and a name. An empty name still makes a row, and
    // the slots need not be consecutive.
    g->onPacket(MessageWriter(98).u8(2).u8(1).u16(static_cast<uint16_t>(-4)).str("港口").u8(3).u16(12).str("").bytes);
    ASSERT_EQ(g->travel.savedPlaces.size(), 2u);
    EXPECT_EQ(g->travel.savedPlaces[0].slot, 1);
    EXPECT_EQ(g->travel.savedPlaces[0].map, -4);
    EXPECT_EQ(g->travel.savedPlaces[0].name, "港口");
    EXPECT_EQ(g->travel.savedPlaces[1].slot, 3);
    EXPECT_EQ(g->travel.savedPlaces[1].name, "");
}

TEST(CharacterTables, BoostListKeepsEightInSecondsAndReadsTheRunningByteBehindTheWholeList) {
    auto g = worldGame();
    g->now = 12.5f;
    g->hud.boosts[99] = {};
    MessageWriter w(107);
    w.u8(10);
    // An entry is 7 bytes: kind, item id, duration. Entry 7 repeats kind 1 with id 107, replacing
    // id 100. Entry 2 carries 0xFFFFFFF0, which is -16 as a signed number and ends as 0 seconds.
    // Stopping after eight entries without skipping the other 14 bytes would take entry 8's kind 1
    // for the running byte.
    for (int i = 0; i < 10; ++i)
        w.u8(static_cast<uint8_t>(i < 7 ? i + 1 : 1)).u16(static_cast<uint16_t>(100 + i)).u32(i == 2 ? 0xFFFFFFF0u : 1000u * i);
    w.u8(0);  // the running byte: the timers stand, although entry 9 begins with kind 1
    g->onPacket(w.bytes);
    // Entries 0..7 are read (kinds 1..7, then 1 again); entries 8 and 9 are passed over.
    EXPECT_EQ(g->hud.boosts.size(), 7u);
    EXPECT_EQ(g->hud.boosts.count(99), 0u);
    EXPECT_EQ(g->hud.boosts.at(1).itemId, 107) << "a later entry of a kind replaces the earlier";
    EXPECT_FLOAT_EQ(g->hud.boosts.at(3).secondsLeft, 0) << "negative duration";
    EXPECT_FLOAT_EQ(g->hud.boosts.at(2).secondsLeft, 1.0f) << "milliseconds on the wire";
    EXPECT_FLOAT_EQ(g->hud.boosts.at(2).receivedAt, 12.5f);
    for (const auto& [kind, b] : g->hud.boosts) EXPECT_EQ(b.running, 0) << kind;

    // The same list with its timers running: the byte behind the passed-over entries still says so.
    w.bytes.back() = 1;
    g->onPacket(w.bytes);
    ASSERT_EQ(g->hud.boosts.size(), 7u);
    for (const auto& [kind, b] : g->hud.boosts) EXPECT_EQ(b.running, 1) << kind;

    MessageWriter running(107);
    // The running byte is a flag: 7 is stored as 1.
    running.u8(2).u8(1).u16(5).u32(90000).u8(2).u16(uint16_t(-3)).u32(4500).u8(7);
    g->onPacket(running.bytes);
    ASSERT_EQ(g->hud.boosts.size(), 2u);
    EXPECT_EQ(g->hud.boosts.at(2).itemId, -3) << "the item id is sign-extended";
    EXPECT_FLOAT_EQ(g->hud.boosts.at(1).secondsLeft, 90.0f);
    for (const auto& [kind, b] : g->hud.boosts) EXPECT_EQ(b.running, 1) << kind;

    MessageWriter few(107);
    few.u8(1).u8(4).u16(1).u32(10);  // no running byte
    g->onPacket(few.bytes);
    ASSERT_EQ(g->hud.boosts.size(), 1u);
    EXPECT_EQ(g->hud.boosts.at(4).running, 0);
}

// Appends one row of the item table. The ten words after the picture count up from 2 except at
// index 8, which is -6 and is read as stamina; the nine closing bytes run 205..213, the first
// being the range. Damage comes from dice, sides and base: 2, 6 and 3 give 2 + 3 = 5 up to 2 * 6 +
// 3 = 15.
MessageWriter& itemRow(MessageWriter& w, int16_t id, int16_t pic, uint8_t wear, uint8_t dice, uint8_t sides, uint8_t base) {
    w.u16(static_cast<uint16_t>(id)).u16(static_cast<uint16_t>(pic));
    for (int i = 2; i < 12; ++i) w.u16(static_cast<uint16_t>(i == 8 ? -6 : i));
    w.u32(1500).u8(wear).u8(4).u8(dice).u8(sides).u8(base);
    for (int i = 5; i < 14; ++i) w.u8(static_cast<uint8_t>(200 + i));
    return w;
}

TEST(CharacterTables, ItemTableFillsDefinitionsAndSwapsAltTexts) {
    auto g = worldGame();
    ItemInfo& known = g->data.items[500];
    known.name = "plain";
    known.altName = "alt";
    known.altWear = 3;
    known.altPic = 77;
    MessageWriter w(80);
    // The rows apply in order and id 500 occurs twice, so the checks see the state after the
    // picture 78 row. That differs from altPic 77, hence the plain name and altActive false.
    w.u16(3);
    itemRow(w, 900, 12, 1, 2, 6, 3);  // a new item
    itemRow(w, 500, 77, 3, 0, 6, 3);  // matches its alt block
    itemRow(w, 500, 78, 3, 0, 6, 3);  // no longer matches
    g->onPacket(w.bytes);
    const ItemInfo& it = g->data.items.at(900);
    EXPECT_EQ(it.sid, 900);
    EXPECT_EQ(it.pic, 12);
    EXPECT_EQ(it.min, 5);
    EXPECT_EQ(it.max, 15);
    EXPECT_EQ(it.price, 1500);
    EXPECT_EQ(it.stamina, -6);
    EXPECT_EQ(it.range, 205);
    const ItemInfo& alt = g->data.items.at(500);
    EXPECT_EQ(alt.name, "plain");
    EXPECT_FALSE(alt.altActive);
    // Zero dice means no damage at all; the base of 3 is not added.
    EXPECT_EQ(alt.min, 0);
    EXPECT_EQ(alt.max, 0);
}

TEST(CharacterTables, ItemOptionTableIsResizedToTheCount) {
    auto g = worldGame();
    g->items.itemOptions.resize(10);
    g->onPacket(MessageWriter(81).u16(2).u8(4).u16(static_cast<uint16_t>(-7)).u8(9).u8(250).u16(300).u8(0).bytes);
    ASSERT_EQ(g->items.itemOptions.size(), 2u);
    EXPECT_EQ(g->items.itemOptions[0].kind, 4);
    EXPECT_EQ(g->items.itemOptions[0].value, -7);
    EXPECT_EQ(g->items.itemOptions[0].second, 9);
    EXPECT_EQ(g->items.itemOptions[1].kind, 250);
    EXPECT_EQ(g->items.itemOptions[1].value, 300);
}

}  // namespace
}  // namespace kovrane::test
