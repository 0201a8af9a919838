/*
 * Checks the shared message builders against the game's own packet reader. The inventory message
 * is built with narrow and with wide indexes, its length is compared with the sum of its parts,
 * and its first fields are read back in wire order, because each read moves the reader on. The bag
 * size message is checked byte by byte, with and without its price and cut short.
 */
#include "support/ItemPayload.h"

#include "net/PacketReader.h"

#include <gtest/gtest.h>

// The shared builder writes what the readers expect: one or two bytes per index, 17 bytes per record.
namespace kovrane::test {
namespace {

TEST(ItemPayload, RecordsAndIndexesHaveTheirWireWidths) {
    for (bool wide : {false, true}) {
        InventoryNotice n;
        n.mode = 1;
        n.bag = {{599, itemCell(7, -2, 30, 4, 3, {1, 2, 3, 4, 5, 6})}};
        n.worn = {{4, itemCell(-1, 0)}};
        n.weight = {{10, 20}};
        n.eBody = std::vector<SlotEntry>{{38, itemCell(9)}};
        n.guardianDays = -3;
        n.states = std::vector<StateEntry>{{39, 2, 5}};
        std::vector<uint8_t> m = n.build(wide);
        const size_t idx = wide ? 2 : 1;
        // The opcode is left out. Narrow indexes give 71 bytes; wide ones give 76, from the extra
        // leading byte and four indexes that each grow by one.
        const size_t want = (wide ? 1 : 0) + idx + (idx + 17) + 1 + (1 + 17) + 8 + 1 + (1 + 17) + 2 + idx + (idx + 2);
        EXPECT_EQ(m.size() - 1, want) << wide;
        EXPECT_EQ(m[0], msg::InventoryNotice);

        PacketReader r = PacketReader::ofMessage(m);
        if (wide) {
            EXPECT_EQ(r.readU8(), 1);
        }
        EXPECT_EQ(r.readByteOrU16(wide), 1);
        // A narrow index keeps only the low byte: 599 - 512 = 87.
        EXPECT_EQ(r.readByteOrU16(wide), wide ? 599 : 599 & 0xFF);
        ItemRecord rec = readItemRecord(r);
        EXPECT_EQ(rec.itemId, 7);
        EXPECT_EQ(rec.count, -2);
        EXPECT_EQ(rec.charge, 4);
        EXPECT_EQ(rec.grade, 3);
        EXPECT_EQ(rec.options[5], 6);
        EXPECT_EQ(r.readU8(), 1);
        EXPECT_EQ(r.readU8(), 4);
        EXPECT_EQ(readItemRecord(r).itemId, -1);
    }
}

TEST(ItemPayload, BagSizePriceIsOptionalAndCutKeepsTheOpcode) {
    EXPECT_EQ(bagSizeNotice(false, 5, 9).size(), 3u);
    std::vector<uint8_t> m = bagSizeNotice(true, 5, 9, 0x0102030405060708LL);
    // Opcode, two 16-bit values and the 8-byte price, low byte first, make 1 + 4 + 8 = 13.
    ASSERT_EQ(m.size(), 13u);
    EXPECT_EQ(m[5], 0x08);
    EXPECT_EQ(m[12], 0x01);
    std::vector<uint8_t> cut = cutPayload(m, 3);
    EXPECT_EQ(cut, (std::vector<uint8_t>{msg::BagSizeNotice, 5, 0, 9}));
}

}  // namespace
}  // namespace kovrane::test
