// The server's item tables: the item table's rows, and the two option tables read by one reader.

#include "net/Messages.h"
#include "tests/ui/frame_support.h"

#include <gtest/gtest.h>

namespace kovrane::test {
namespace {

// Opcode 81 selects the item options, any other value the bonus options. The reference is to the
// game's own vector, so a test sees what each packet does to it.
std::vector<ItemOption>& tableOf(Game& g, uint8_t opcode) { return opcode == 81 ? g.items.itemOptions : g.items.bonusOptions; }

struct OptionTables : ::testing::TestWithParam<uint8_t> {};

TEST_P(OptionTables, EntriesAreReadSignedAndACountOfZeroEmpties) {
    auto g = worldGame();
    std::vector<ItemOption>& table = tableOf(*g, GetParam());
    // Ten old entries of sevens show that the packet replaces the table: it must shrink to three,
    // with none of the sevens left.
    table.assign(10, ItemOption{7, 7, 7});
    // An entry is a kind byte, a 16-bit value and a second byte. The value is signed, so 0xFFF9
    // reads back as -7, while the kind is not: 250 stays 250.
    g->onPacket(MessageWriter(GetParam()).u16(3).u8(4).u16(static_cast<uint16_t>(-7)).u8(9).u8(250).u16(300).u8(0).u8(1).u16(2).u8(3).bytes);
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0].kind, 4);
    EXPECT_EQ(table[0].value, -7);
    EXPECT_EQ(table[0].second, 9);
    EXPECT_EQ(table[1].kind, 250);
    EXPECT_EQ(table[1].value, 300);
    EXPECT_EQ(table[2].second, 3);
    g->onPacket(MessageWriter(GetParam()).u16(0).bytes);
    EXPECT_TRUE(table.empty());
}

TEST_P(OptionTables, ACutMessageLeavesZerosBehindTheLastWholeEntry) {
    auto g = worldGame();
    std::vector<ItemOption>& table = tableOf(*g, GetParam());
    // The old entries are non-zero, so a zero after the cut message proves the table was cleared
    // and not just resized.
    table.assign(4, ItemOption{7, 7, 7});
    // Three entries announced: one whole, the second cut after its kind.
    g->onPacket(MessageWriter(GetParam()).u16(3).u8(5).u16(6).u8(1).u8(9).bytes);
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0].kind, 5);
    EXPECT_EQ(table[0].value, 6);
    // Entry 1 had its kind, 9, on the wire, but an entry counts only when it is whole.
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(table[i].kind, 0) << "entry " << i << " keeps nothing of the old table nor of the cut read";
        EXPECT_EQ(table[i].value, 0) << i;
        EXPECT_EQ(table[i].second, 0) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(ItemAndBonus, OptionTables, ::testing::Values(uint8_t{81}, uint8_t{88}),
                         [](const ::testing::TestParamInfo<uint8_t>& info) { return info.param == 81 ? "ItemOptions" : "BonusOptions"; });

TEST(ItemTable, RowsCompleteTheItemsAndACountOfZeroChangesNothing) {
    auto g = worldGame();
    // The name does not come from the server's table, so a row has to fill in the existing item
    // and not replace it.
    g->data.items[77].name = "kept";
    g->onPacket(MessageWriter(msg::ItemTableNotice).u16(0).bytes);
    ASSERT_EQ(g->data.items.size(), 1u);

    MessageWriter w(msg::ItemTableNotice);
    w.u16(2);
    // Row 1: item 77, words 1..11, price, bytes 28..41 (wear 1, class 2, dice 3 x 4 + 5, special 40, set 6).
    w.u16(77);
    // Word 5 is the maximum durability; its value of 100 sets it apart from its neighbours, which
    // hold their own index.
    for (int k = 1; k < 12; ++k) w.u16(static_cast<uint16_t>(k == 5 ? 100 : k));
    w.u32(999);
    // A row is 42 bytes: the id, eleven words, a 4-byte price and these 14 bytes. Three dice of
    // four sides plus 5 give a minimum of 3 + 5 = 8 and a maximum of 12 + 5 = 17.
    for (int k = 28; k <= 41; ++k) w.u8(static_cast<uint8_t>(k == 28 ? 1 : k == 29 ? 2 : k == 30 ? 3 : k == 31 ? 4 : k == 32 ? 5 : k == 40 ? 40 : k == 41 ? 6 : 0));
    // Row 2 cut inside: the first row stays.
    w.u16(78).u16(1);
    g->onPacket(w.bytes);
    const ItemInfo& it = g->data.items.at(77);
    EXPECT_EQ(it.name, "kept");
    EXPECT_EQ(it.maxDurability, 100);
    EXPECT_EQ(it.price, 999);
    EXPECT_EQ(it.wear, 1);
    EXPECT_EQ(it.min, 8);
    EXPECT_EQ(it.max, 17);
    EXPECT_EQ(it.special, 40);
    EXPECT_EQ(it.setId, 6);
    // Only 4 of the second row's 42 bytes arrived, so it must not leave a half-filled item behind.
    EXPECT_EQ(g->data.items.count(78), 0u);
}

}  // namespace
}  // namespace kovrane::test
