// The item state messages: identify and refine panel openers, the gear records and the refining result.

#include "net/Messages.h"
#include "tests/ui/frame_support.h"

#include <gtest/gtest.h>

namespace kovrane::test {
namespace {

// EntityGearNotice up to the part values, then `tail` raw bytes.
MessageWriter gearMessageOf(uint32_t id, std::vector<uint8_t> tail = {}) {
    MessageWriter w(msg::EntityGearNotice);
    // The fixed part is 9 bytes here and 8 in the loop: id, flags, value, guardian level, guardian
    // form, then four part values. The value -2 goes out as 0xFFFE, so the reader has to widen it
    // with its sign.
    w.u32(id).u8(0x43).u16(static_cast<uint16_t>(-2)).u8(7).u8(2);
    // -1 is written as 0xFFFF; without sign extension it would come back as 65535. 300 and -300 do
    // not fit in one byte, so a part read too narrow fails as well.
    for (int16_t v : {int16_t{5}, int16_t{-1}, int16_t{300}, int16_t{-300}}) w.u16(static_cast<uint16_t>(v));
    for (uint8_t b : tail) w.u8(b);
    return w;
}

// One optional tail, with the look and scale the stored record must show for it. A record without
// a usable tail holds -1 and 100.
struct GearTailCase {
    const char* name;
    std::vector<uint8_t> tail;
    int32_t look, scale;
};

TEST(EntityGearNotice, FieldsAreSignExtendedAndTheOptionalLookNeedsThreeBytes) {
    // The tail is a low byte, a high byte and a scale: {0x34, 0x12, 55} gives look 0x1234 at 55,
    // and {0xFE, 0xFF, 60} gives -2. Scales are held to 30..100, so both limits and their outer
    // neighbours are tried. One or two bytes are ignored and do not fail the message.
    const GearTailCase cases[] = {
        {"no tail", {}, -1, 100},
        {"one stray byte", {9}, -1, 100},
        {"two stray bytes", {9, 9}, -1, 100},
        {"look and scale 55", {0x34, 0x12, 55}, 0x1234, 55},
        {"negative look", {0xFE, 0xFF, 60}, -2, 60},
        {"scale 10 clamps up", {3, 0, 10}, 3, 30},
        {"scale 29 clamps up", {3, 0, 29}, 3, 30},
        {"scale 30 kept", {3, 0, 30}, 3, 30},
        {"scale 100 kept", {3, 0, 100}, 3, 100},
        {"scale 101 clamps down", {3, 0, 101}, 3, 100},
        {"scale 200 clamps down", {3, 0, 200}, 3, 100},
    };
    for (const GearTailCase& c : cases) {
        // A fresh game for each case, so that a look kept from the case before cannot pass for
        // this one's.
        auto g = worldGame();
        g->onPacket(gearMessageOf(40, c.tail).bytes);
        // Stops here when the record is missing, since at() below would throw.
        ASSERT_EQ(g->improve.gearMap.count(40), 1u) << c.name;
        const EntityGear& gear = g->improve.gearMap.at(40);
        EXPECT_EQ(gear.flags, 0x43) << c.name;
        EXPECT_EQ(gear.value, -2) << c.name;
        EXPECT_EQ(gear.guardianLevel, 7) << c.name;
        EXPECT_EQ(gear.guardianForm, 2) << c.name;
        EXPECT_EQ(gear.parts[0], 5) << c.name;
        EXPECT_EQ(gear.parts[1], -1) << c.name;
        EXPECT_EQ(gear.parts[2], 300) << c.name;
        EXPECT_EQ(gear.parts[3], -300) << c.name;
        EXPECT_EQ(gear.transformLook, c.look) << c.name;
        EXPECT_EQ(gear.transformScale, c.scale) << c.name;
    }
}

TEST(EntityGearNotice, ACutMessageStoresNothingAndKeepsTheOldRecord) {
    const std::vector<uint8_t> whole = gearMessageOf(40).bytes;
    // Opcode plus 17 fixed bytes; every shorter cut fails.
    ASSERT_EQ(whole.size(), 18u);
    // n counts the opcode too: n = 1 is the opcode alone, and n = 17 lacks just the last byte of
    // the last part.
    for (size_t n = 1; n < whole.size(); ++n) {
        auto g = worldGame();
        // The old record holds 77 while the message carries -2, so a handler that wrote into the
        // map while still reading would show. The size check below catches a record stored under a
        // half-read id.
        g->improve.gearMap[40].value = 77;
        g->onPacket(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(n)));
        ASSERT_EQ(g->improve.gearMap.size(), 1u) << n;
        EXPECT_EQ(g->improve.gearMap.at(40).value, 77) << "cut after " << n - 1 << " payload bytes";
    }
}

TEST(EntityGearNotice, AboveFiveHundredTwelveRecordsOnlyOwnInViewAndThisIdSurvive) {
    auto g = worldGame();
    // The test adds no entity for the own id, so that record has to survive by its id; 1001
    // survives by its entity.
    g->ownId = 1000;
    g->entities[1001].id = 1001;
    for (int32_t id = 1; id <= 509; ++id) g->improve.gearMap[id] = EntityGear{};
    g->improve.gearMap[1000] = EntityGear{};
    g->improve.gearMap[1001] = EntityGear{};
    // 511 records; a new one makes 512: nothing is pruned yet.
    g->onPacket(gearMessageOf(2000).bytes);
    EXPECT_EQ(g->improve.gearMap.size(), 512u);
    // A second new one makes 513: everything out of view goes, except the own record and this message's.
    g->onPacket(gearMessageOf(2001).bytes);
    // 2000 is gone although it came just before: it is neither in view nor the id of the current
    // message. The expected ids stand in the map's iteration order.
    std::vector<int32_t> kept;
    for (const auto& [id, gear] : g->improve.gearMap) kept.push_back(id);
    EXPECT_EQ(kept, (std::vector<int32_t>{1000, 1001, 2001}));
}

TEST(EntityGearNotice, APlayerInViewTakesTheRecordsTransformationLookAndOneOutOfViewIsOnlyStored) {
    auto g = worldGame();
    Entity& seen = g->entities[40];
    seen.id = 40;
    seen.kind = 0;
    // The look goes on to the entity, and the record's percentage becomes a factor there, 55 to
    // 0.55.
    g->onPacket(gearMessageOf(40, {0x34, 0x12, 55}).bytes);
    EXPECT_EQ(seen.transformLook, 0x1234);
    EXPECT_FLOAT_EQ(seen.transformScale, 0.55f);
    EXPECT_TRUE(seen.transformFromGear);
    // The record losing its look takes the look away again.
    g->onPacket(gearMessageOf(40).bytes);
    EXPECT_EQ(seen.transformLook, -1);
    EXPECT_FALSE(seen.transformFromGear);

    g->onPacket(gearMessageOf(41, {3, 0, 80}).bytes);
    // count() looks without inserting; operator[] would create the very entity whose absence is
    // checked.
    EXPECT_EQ(g->entities.count(41), 0u);
    EXPECT_EQ(g->improve.gearMap.at(41).transformLook, 3);
}

// The inventory's "no guardian energy" line asks this: only the own record's bit 1 counts.
TEST(EntityGearNotice, TheOwnGuardianHasEnergyByTheOwnRecordsBitOne) {
    auto g = worldGame();
    g->ownId = 1;
    EXPECT_FALSE(g->ownGuardianEnergy()) << "no own record";
    g->onPacket(gearMessageOf(1).bytes);  // flags 0x43
    EXPECT_TRUE(g->ownGuardianEnergy());
    // 0x41 is 0x43 with bit 1 (0x02) cleared and the rest kept, so the answer must turn on that
    // bit and not on the flags being nonzero. Record 2 gets just that bit, which shows that the
    // lookup goes by the own id.
    g->improve.gearMap[1].flags = 0x41;
    g->improve.gearMap[2].flags = 0x02;
    EXPECT_FALSE(g->ownGuardianEnergy()) << "another character's energy is not the own";
}

TEST(IdentifyWindowNotice, AModeOpensTheBagAsIdentifyPanelAndClosesBoardsShopAndTalk) {
    auto g = worldGame();
    // These fields start in the state the notice must undo, so the checks that something closes or
    // resets cannot pass on a default value.
    g->items.bagToolKind = 5;
    g->items.shopWindow.open = true;
    g->items.stoneBar = true;
    g->items.selectedBagCell = 4;
    g->travel.npcTalkWindow.open = true;
    g->onPacket(MessageWriter(msg::IdentifyWindowNotice).u32(5).u32(1200).u32(35).bytes);
    EXPECT_TRUE(g->items.identifyBar);
    EXPECT_EQ(g->items.identifyCost, 1200);
    EXPECT_EQ(g->items.identifyExp, 35);
    EXPECT_TRUE(g->items.inventoryWindow.open);
    EXPECT_FALSE(g->items.shopWindow.open);
    EXPECT_FALSE(g->items.stoneBar);
    EXPECT_FALSE(g->travel.npcTalkWindow.open);
    EXPECT_EQ(g->items.bagToolKind, 0);
    EXPECT_EQ(g->items.selectedBagCell, -1);
}

TEST(IdentifyWindowNotice, ModeZeroOnlyStoresTheValuesAndACutOneKeepsWhatWasRead) {
    auto g = worldGame();
    g->items.bagToolKind = 5;
    g->items.shopWindow.open = true;
    g->onPacket(MessageWriter(msg::IdentifyWindowNotice).u32(0).u32(900).u32(12).bytes);
    EXPECT_FALSE(g->items.identifyBar);
    EXPECT_EQ(g->items.identifyCost, 900);
    EXPECT_EQ(g->items.identifyExp, 12);
    EXPECT_EQ(g->items.bagToolKind, 5);
    EXPECT_TRUE(g->items.shopWindow.open);
    EXPECT_FALSE(g->items.inventoryWindow.open);

    // Cut inside the experience: mode and cost stored, nothing opened.
    g->onPacket(MessageWriter(msg::IdentifyWindowNotice).u32(2).u32(50).u16(1).bytes);
    // Fields are stored as they are read: the cost is now 50, while the experience keeps the 12 of
    // the message before. Mode 2 is nonzero, so it is the cut that keeps the bag shut.
    EXPECT_EQ(g->items.identifyCost, 50);
    EXPECT_EQ(g->items.identifyExp, 12);
    EXPECT_EQ(g->items.bagToolKind, 5);
    EXPECT_FALSE(g->items.inventoryWindow.open);
}

TEST(RefineResultNotice, ModeOpensTheRefinePanelAndModeZeroLeavesTheWindowsAndAmount) {
    auto g = worldGame();
    g->items.bagToolKind = 3;
    g->items.identifyBar = true;
    g->items.stoneCount = 40;
    g->items.selectedBagCell = 2;
    // A first byte of 1 picks the panel form, whose second field is the mode; the result text in
    // the next test uses a first byte of 2.
    g->onPacket(MessageWriter(msg::RefineResultNotice).u8(1).u32(0).bytes);
    EXPECT_FALSE(g->items.stoneBar);
    EXPECT_EQ(g->items.stoneCount, 40);
    EXPECT_EQ(g->items.bagToolKind, 3);
    EXPECT_TRUE(g->items.identifyBar);

    // Opening sets the amount to 10 in place of the 40 seeded above, and swaps the identify bar
    // for the stone bar.
    g->onPacket(MessageWriter(msg::RefineResultNotice).u8(1).u32(1).bytes);
    EXPECT_TRUE(g->items.stoneBar);
    EXPECT_EQ(g->items.stoneCount, 10);
    EXPECT_EQ(g->items.bagToolKind, 0);
    EXPECT_FALSE(g->items.identifyBar);
    EXPECT_EQ(g->items.selectedBagCell, -1);
    EXPECT_TRUE(g->items.inventoryWindow.open);
}

// One result message and the notice expected for it. An entry is an item id and a signed amount;
// cut drops the last byte of the message.
struct RefineTextCase {
    const char* name;
    int32_t language;
    uint8_t show;
    std::vector<std::pair<uint32_t, int16_t>> entries;
    bool cut;
    std::string notice;  // empty: nothing shown
};

TEST(RefineResultNotice, ResultTextByLanguageShowFlagAndWholeness) {
    // Language 1 takes the Chinese heading and nameZh, language 0 the Korean heading and name.
    // Each entry adds the name, the amount in brackets and a space, so the expected text ends in a
    // space.
    const RefineTextCase cases[] = {
        {"chinese two entries", 1, 1, {{601, 5}, {602, -2}}, false, "制炼结果: 铁(5) 铜(-2) "},
        {"korean one entry", 0, 1, {{601, 30}}, false, "제련 결과: iron(30) "},
        {"show flag 0", 1, 0, {{601, 5}}, false, ""},
        {"no entries", 1, 1, {}, false, ""},
        {"cut inside the last entry", 1, 1, {{601, 5}, {602, 1}}, true, ""},
    };
    for (const RefineTextCase& c : cases) {
        auto g = worldGame();
        g->language = c.language;
        g->data.items[601].name = "iron";
        g->data.items[601].nameZh = "铁";
        g->data.items[602].name = "copper";
        g->data.items[602].nameZh = "铜";
        MessageWriter w(msg::RefineResultNotice);
        // The count byte comes from the full list, so after the cut below it still promises two
        // entries.
        w.u8(2).u8(c.show).u8(static_cast<uint8_t>(c.entries.size()));
        for (const auto& [id, amount] : c.entries) w.u32(id).u16(static_cast<uint16_t>(amount));
        // The first entry is whole even so, yet the notice has to stay empty: a partly read result
        // is not shown.
        if (c.cut) w.bytes.pop_back();
        g->onPacket(w.bytes);
        EXPECT_EQ(g->noticeText, c.notice) << c.name;
        if (c.notice.empty()) {
            EXPECT_TRUE(g->social.chatLog.empty()) << c.name;
        } else {
            EXPECT_FLOAT_EQ(g->noticeSeconds, 2.5f) << c.name;
            ASSERT_EQ(g->social.chatLog.size(), 1u) << c.name;
            // A search and not an equality, so the chat line may hold more than the notice text.
            EXPECT_NE(g->social.chatLog.back().text.find(c.notice), std::string::npos) << c.name;
        }
    }
}

}  // namespace
}  // namespace kovrane::test
