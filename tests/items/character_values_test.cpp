/*
 * Feeds hand-built status sheet messages to Game::onPacket and checks which fields of the game's
 * status sheet are set, reset or left alone. sheetFixedPart and skill write the common beginning,
 * sheet appends a tail supplied as a function, and the tests vary that tail or cut the bytes
 * short. The optional groups follow one another without offsets, so each is found only if the ones
 * before it were read to the exact byte.
 */
#include "ui/frame_support.h"

#include <gtest/gtest.h>

#include <functional>

// The status sheet notice: its fixed part, the skills, and each optional group present, absent or cut.
namespace kovrane::test {
namespace {

constexpr uint8_t statusSheetNotice = 69;

MessageWriter sheetFixedPart() {
    MessageWriter w(statusSheetNotice);
    // Signed fields go out as their two's complement bits: -5 here for the final damage, and 0xFD
    // on the next line, which must come back as -3 for the citizen grade.
    w.u8(7).u32(1234).u16(11).u16(12).u16(13).u16(14).u16(15).u16(16).u16(static_cast<uint16_t>(-5));
    return w.u32(99999).u32(321).u8(0xFD).u16(17).u16(18).u16(19).u8(20);
}

MessageWriter& skill(MessageWriter& w, uint8_t id, uint8_t level) {
    w.u8(id).u8(level);
    // The values depend on both id and position, so a shifted read shows up: the last value of
    // skill 21 is 21 * 10 + 5 = 215.
    for (int i = 0; i < 6; ++i) w.u16(static_cast<uint16_t>(id * 10 + i));
    return w;
}

// Two skills, then the tail from the level-100 byte on.
std::vector<uint8_t> sheet(const std::function<void(MessageWriter&)>& tail) {
    MessageWriter w = sheetFixedPart();
    w.u8(2);
    skill(w, 3, 5);
    skill(w, 21, 1);
    tail(w);
    return w.bytes;
}

TEST(StatusSheet, AWholeMessage) {
    auto g = worldGame();
    g->onPacket(sheet([](MessageWriter& w) {
        w.u8(1).u8(4).u8(2);                                       // level-100 offered; bonus levels
        w.u16(static_cast<uint16_t>(-1)).u16(6);                   // psionic attack override, PK count
        w.u8(3).u16(100).u16(static_cast<uint16_t>(-20)).u16(30);  // bonuses
        // 0xA3 announces the super-abilities: a count of 2, then 6 bytes each for kind, level and
        // two 16-bit values. The points and the minimum level on the next line close the message.
        w.u8(0xA3).u8(2).u8(1).u8(3).u16(40).u16(50).u8(7).u8(0).u16(0).u16(5);
        w.u16(9).u16(120);
    }));
    const StatusSheet& s = g->items.statusSheet;
    EXPECT_TRUE(g->items.statusSheetReceived);
    EXPECT_EQ(s.keptByte, 7);
    EXPECT_EQ(s.defence, 1234);
    EXPECT_EQ(s.hit, 11);
    EXPECT_EQ(s.psionicResist, 16);
    EXPECT_EQ(s.finalDamage, -5);
    EXPECT_EQ(s.combatExp, 99999);
    EXPECT_EQ(s.citizenPoints, 321);
    EXPECT_EQ(s.citizenGrade, -3);
    EXPECT_EQ(s.keptPoints, 17);
    EXPECT_EQ(s.skillPoints, 18);
    EXPECT_EQ(s.statCap, 19);
    EXPECT_EQ(s.skillLevelCap, 20);
    ASSERT_EQ(s.skills.size(), 2u);
    EXPECT_EQ(s.skills[1].id, 21);
    EXPECT_EQ(s.skills[1].level, 1);
    EXPECT_EQ(s.skills[1].values[5], 215);
    EXPECT_EQ(s.skills[0].bonusLevels, 4);
    EXPECT_EQ(s.skills[1].bonusLevels, 2);
    EXPECT_TRUE(s.level100Open);
    EXPECT_EQ(s.psionicAttackOverride, -1);
    EXPECT_EQ(s.pkCount, 6);
    EXPECT_EQ(s.bonuses[1], -20);
    EXPECT_EQ(s.bonuses[3], 0);
    EXPECT_EQ(s.superCount, 2);
    EXPECT_EQ(s.superAbilities[0].kind, 1);
    EXPECT_EQ(s.superAbilities[0].nextValue, 50);
    EXPECT_EQ(s.superAbilities[1].kind, 7);
    EXPECT_EQ(s.superPoints, 9);
    EXPECT_EQ(s.superMinLevel, 120);
}

TEST(StatusSheet, OptionalGroups) {
    struct Case {
        const char* name;
        std::function<void(MessageWriter&)> tail;
        std::function<void(const StatusSheet&)> check;
    } cases[] = {
        {"no level-100 byte: offer and pick cleared, defaults after", [](MessageWriter&) {},
         [](const StatusSheet& s) {
             EXPECT_FALSE(s.level100Open);
             EXPECT_EQ(s.level100Pick, -1);
             EXPECT_EQ(s.skills[0].bonusLevels, 0);
             EXPECT_EQ(s.psionicAttackOverride, -1);
             EXPECT_EQ(s.pkCount, -1);
             EXPECT_EQ(s.bonuses[0], 0);
             EXPECT_EQ(s.superCount, 0);
             EXPECT_EQ(s.superPoints, 0);
             EXPECT_EQ(s.superMinLevel, 80);
         }},
        {"offer 1 keeps an earlier pick", [](MessageWriter& w) { w.u8(1); },
         [](const StatusSheet& s) {
             EXPECT_TRUE(s.level100Open);
             EXPECT_EQ(s.level100Pick, 22);
         }},
        {"offer 0 drops the pick", [](MessageWriter& w) { w.u8(0); },
         [](const StatusSheet& s) {
             EXPECT_FALSE(s.level100Open);
             EXPECT_EQ(s.level100Pick, -1);
         }},
        {"bonus levels run out after the first skill", [](MessageWriter& w) { w.u8(1).u8(3); },
         [](const StatusSheet& s) {
             EXPECT_EQ(s.skills[0].bonusLevels, 3);
             EXPECT_EQ(s.skills[1].bonusLevels, 0);
             EXPECT_EQ(s.pkCount, -1);
         }},
        {"nine bonuses: the ninth read past, the marker after it still found",
         [](MessageWriter& w) {
             w.u8(1).u8(0).u8(0).u16(1).u16(2).u8(9);
             // Eight bonuses are kept, but all nine must be consumed: left unread, 900 is 0x0384,
             // and its low byte 0x84 would stand where the marker is expected.
             for (int i = 1; i <= 9; ++i) w.u16(static_cast<uint16_t>(i * 100));
             w.u8(0xA3).u8(1).u8(2).u8(3).u16(4).u16(5).u16(6).u16(7);
         },
         [](const StatusSheet& s) {
             EXPECT_EQ(s.psionicAttackOverride, 1);
             EXPECT_EQ(s.bonuses[7], 800);
             EXPECT_EQ(s.superCount, 1);
             EXPECT_EQ(s.superAbilities[0].level, 3);
             EXPECT_EQ(s.superPoints, 6);
             EXPECT_EQ(s.superMinLevel, 7);
         }},
        {"a marker other than 0xA3 ends the message",
         [](MessageWriter& w) { w.u8(1).u8(0).u8(0).u16(1).u16(2).u8(0).u8(0xA2).u8(1).u8(2).u8(3).u16(4).u16(5).u16(6).u16(7); },
         [](const StatusSheet& s) {
             EXPECT_EQ(s.superCount, 0);
             EXPECT_EQ(s.superPoints, 0);
             EXPECT_EQ(s.superMinLevel, 80);
             EXPECT_EQ(s.superAbilities[0].kind, 6) << "earlier entries are not touched";
         }},
        {"four super-abilities: the fourth dropped; no points keeps the minimum level",
         [](MessageWriter& w) {
             w.u8(1).u8(0).u8(0).u16(1).u16(2).u8(0).u8(0xA3).u8(4);
             // The fourth entry has to be read before it is dropped. If its bytes were left, its
             // kind and level, 4 and 4, would be taken as the points 0x0404.
             for (uint8_t k = 1; k <= 4; ++k) w.u8(k).u8(k).u16(k).u16(k);
             w.u16(8);  // two bytes: too few for the points pair
         },
         [](const StatusSheet& s) {
             EXPECT_EQ(s.superCount, 3);
             EXPECT_EQ(s.superAbilities[2].kind, 3);
             EXPECT_EQ(s.superPoints, 0);
             EXPECT_EQ(s.superMinLevel, 80);
         }},
    };
    for (const Case& c : cases) {
        auto g = worldGame();
        // This refers to the live sheet, so the values below are in place before the message
        // arrives. They show what a message clears and what it leaves: missing bonuses go from 5
        // to 0, while kind 6 in the first super-ability survives a missing group.
        StatusSheet& before = g->items.statusSheet;
        before.level100Pick = 22;
        before.superPoints = 9;
        before.superCount = 2;
        before.superMinLevel = 80;
        before.superAbilities[0].kind = 6;
        before.bonuses.fill(5);
        g->onPacket(sheet(c.tail));
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(g->items.statusSheetReceived);
        // The checks index skills[0] and skills[1], so the size has to be asserted before they
        // run.
        ASSERT_EQ(g->items.statusSheet.skills.size(), 2u);
        c.check(g->items.statusSheet);
    }
}

TEST(StatusSheet, ACutMessageKeepsWhatCameBefore) {
    // Inside the fixed part: the fields before the cut are in, the sheet does not count as received.
    auto g = worldGame();
    std::vector<uint8_t> m = sheetFixedPart().bytes;
    // Keeps the message id, the first field's byte, the 4-byte defence and 3 bytes more. Hit is
    // whole, but evade has only one of its two bytes and so stays 0.
    m.resize(1 + 1 + 4 + 3);
    g->onPacket(m);
    EXPECT_EQ(g->items.statusSheet.defence, 1234);
    EXPECT_EQ(g->items.statusSheet.hit, 11);
    EXPECT_EQ(g->items.statusSheet.evade, 0);
    EXPECT_FALSE(g->items.statusSheetReceived);

    // Inside the second skill record: one skill kept, the sheet received, the level-100 offer untouched.
    g->items.statusSheet.level100Open = true;
    std::vector<uint8_t> cut = sheet([](MessageWriter&) {});
    // The tail is empty, so the 3 bytes come off the second skill's 14-byte record. A sheet that
    // ends right after its skills clears the level-100 offer; this one stops earlier and leaves
    // it.
    cut.resize(cut.size() - 3);
    g->onPacket(cut);
    ASSERT_EQ(g->items.statusSheet.skills.size(), 1u);
    EXPECT_EQ(g->items.statusSheet.skills[0].id, 3);
    EXPECT_EQ(g->items.statusSheet.evade, 12);
    EXPECT_TRUE(g->items.statusSheetReceived);
    EXPECT_TRUE(g->items.statusSheet.level100Open);
}

}  // namespace
}  // namespace kovrane::test
