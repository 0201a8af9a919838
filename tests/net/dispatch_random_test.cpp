/*
 * Feeds damaged packets to the dispatcher of a world game and then checks that sizes and
 * selections are still in range. samples() builds complete messages in the narrow or the wide form
 * of the protocol. The first test sends their prefixes and a stretched copy of each, the second
 * 20000 packets from a random generator. A game takes a whole run of packets before checkRanges
 * looks at it, so a bad value counts only if it is still there at the end.
 */
#include "ui/frame_support.h"

#include <gtest/gtest.h>

#include <random>

// Thousands of random, cut and stretched messages through the dispatcher: none may
// read past its bytes (the sanitizer build checks that) or leave the state out of range.
namespace kovrane::test {
namespace {

// Sample messages of the routes handled here, each complete.
std::vector<std::vector<uint8_t>> samples(bool wide) {
    // Writes a count or a cell number, two bytes in the wide form and one in the narrow, so that
    // the same code below builds both forms.
    auto idx = [wide](MessageWriter& w, uint16_t v) -> MessageWriter& {
        return wide ? w.u16(v) : w.u8(static_cast<uint8_t>(v));
    };
    // The item body that follows a cell number: 4 + 2 + 2 + 2 + 1 + 6 = 17 bytes in either form.
    auto item = [](MessageWriter& w, int32_t id) -> MessageWriter& {
        w.u32(static_cast<uint32_t>(id)).u16(2).u16(3).u16(4).u8(5);
        for (int i = 0; i < 6; ++i) w.u8(static_cast<uint8_t>(i));
        return w;
    };
    std::vector<std::vector<uint8_t>> out;
    MessageWriter inv(msg::InventoryNotice);
    // Only the wide form starts with a mode byte, before the count.
    if (wide) inv.u8(0);
    idx(inv, 2);
    item(idx(inv, 1), 40);
    item(idx(inv, 7), 41);
    // A second list of one entry. Its count and its cell are single bytes in both forms, so idx is
    // not used here.
    item(inv.u8(1).u8(4), 42).u32(10).u32(20).u8(1).u8(2);
    out.push_back(inv.bytes);
    MessageWriter bank(62);
    bank.u8(1).u32(9);
    idx(bank, 1);
    item(idx(bank, 3), 50).u16(60).u16(100).u32(1).u32(0).u8(1);
    out.push_back(bank.bytes);
    out.push_back(MessageWriter(msg::ShopListNotice).u32(1).u8(1).u16(2).u32(5).u32(6).u8(5).u16(2).u32(7).u32(8).u8(3).u16(1).str("f").bytes);
    MessageWriter sell(82);
    sell.u16(0);
    idx(sell, 1);
    idx(sell, 4).u32(100);
    out.push_back(sell.bytes);
    MessageWriter size(123);
    idx(size, 6);
    idx(size, 9).u32(1).u32(0);
    out.push_back(size.bytes);
    out.push_back(MessageWriter(60).u32(1).u16(2).u8(1).u8(1).u16(1).u16(1).u32(1).u8(1).u8(1).u32(1).u8(1).str("n").bytes);
    MessageWriter board(85);
    board.u32(static_cast<uint32_t>(-2)).u32(1).u32(2).u8(3).u8(1).u32(1).u32(2).u32(3);
    for (int i = 0; i < 8; ++i) board.u32(i);
    board.u32(4).u8(1).u8(2).u16(964).u16(1051).u32(5).u32(6).u16(7).u8(2).u16(8).u16(9);
    out.push_back(board.bytes);
    out.push_back(MessageWriter(msg::CharacterStatusNotice).u16(3).u32(1).u32(2).u32(3).u32(4).u32(5).u32(6).u32(7).u32(8).u32(9).u8(1).u16(400).u32(1).u32(2).bytes);
    out.push_back(MessageWriter(msg::EventNotice).u16(25).u32(1).bytes);
    out.push_back(MessageWriter(61).u16(1).u16(2).u16(3).u16(4).u16(5).u16(6).u32(7).u32(8).bytes);
    out.push_back(MessageWriter(63).u16(2).u32(1).u32(2).bytes);
    out.push_back(MessageWriter(84).u16(1).u16(2).u16(3).u16(4).u16(5).u32(6).u32(7).u16(8).u16(200).u16(300).bytes);
    out.push_back(MessageWriter(98).u8(1).u8(1).u16(2).str("p").bytes);
    out.push_back(MessageWriter(107).u8(2).u8(1).u16(2).u32(3).u8(2).u16(3).u32(4).u8(1).bytes);
    MessageWriter table(80);
    table.u16(1).u16(900);
    for (int i = 1; i < 12; ++i) table.u16(static_cast<uint16_t>(i));
    table.u32(5);
    for (int i = 0; i < 14; ++i) table.u8(static_cast<uint8_t>(i));
    out.push_back(table.bytes);
    out.push_back(MessageWriter(81).u16(2).u8(1).u16(2).u8(3).u8(4).u16(5).u8(6).bytes);
    MessageWriter snap(msg::EntitySnapshotNotice);
    snap.u16(1).record(entityAt(9, KindMonster, 2, 2)).u32(77);
    out.push_back(snap.bytes);
    out.push_back(MessageWriter(msg::EntityGoneNotice).u32(9).bytes);
    return out;
}

// A failed ASSERT leaves only this function, so a caller that must stop as well has to wrap the
// call in ASSERT_NO_FATAL_FAILURE.
void checkRanges(const Game& g) {
    ASSERT_EQ(g.items.warehouse.size(), static_cast<size_t>(warehouseCells));
    EXPECT_GE(g.items.bagRows, 4);
    EXPECT_LE(g.items.bagRows, 100);
    EXPECT_GE(g.items.bagRowLimit, g.items.bagRows);
    EXPECT_LE(g.items.bagRowLimit, 100);
    EXPECT_GE(g.items.stepMs, 150);
    EXPECT_LE(g.items.stepMs, 1000);
    EXPECT_LE(g.hud.boosts.size(), 8u);
    EXPECT_LE(g.items.shopPrices.size(), g.items.shopGoods.size());
    // Three kinds of value share this field: -1, a bag cell from 0 to bagCells - 1, or
    // slotSelectionBase plus 0 to 38.
    bool validSelection = g.items.selectedBagCell == -1 || (g.items.selectedBagCell >= 0 && g.items.selectedBagCell < bagCells) ||
                          (g.items.selectedBagCell >= slotSelectionBase && g.items.selectedBagCell < slotSelectionBase + 39);
    EXPECT_TRUE(validSelection) << g.items.selectedBagCell;
}

TEST(DispatchRandom, EveryPrefixAndRandomTailOfEveryMessage) {
    for (bool wide : {false, true}) {
        auto g = worldGame();
        g->net.link.wideProtocol = wide;
        ScriptedLink link;
        link.install(*g);
        for (const auto& m : samples(wide)) {
            // Starts at 1 so that the opcode is there, and ends with the complete message: an
            // opcode with one u32 behind it gives five packets, of 1 to 5 bytes.
            for (size_t n = 1; n <= m.size(); ++n) {
                g->onPacket(std::vector<uint8_t>(m.begin(), m.begin() + static_cast<std::ptrdiff_t>(n)));
                // Set again after each packet, so that whatever the message did to the flag, the
                // next prefix is read in the form it was written in.
                g->net.link.wideProtocol = wide;
            }
            std::vector<uint8_t> longer = m;
            // Fields read from this tail come out at their largest, 65535 for a u16, or as -1
            // where a u32 is taken as signed.
            longer.insert(longer.end(), 40, 0xFF);
            g->onPacket(longer);
            g->net.link.wideProtocol = wide;
        }
        ASSERT_NO_FATAL_FAILURE(checkRanges(*g));
    }
}

TEST(DispatchRandom, ThousandsOfRandomMessages) {
    // The fixed seed lets a failure come back on the next run of the same build.
    std::mt19937 rng(20261214);
    auto g = worldGame();
    ScriptedLink link;
    link.install(*g);
    std::vector<std::vector<uint8_t>> base = samples(false);
    for (const auto& m : samples(true)) base.push_back(m);
    for (int i = 0; i < 20000; ++i) {
        std::vector<uint8_t> m;
        switch (rng() % 3) {
        case 0: {  // any opcode, random bytes
            m.resize(1 + rng() % 80);
            for (uint8_t& b : m) b = static_cast<uint8_t>(rng());
            break;
        }
        case 1: {  // a routed opcode with random bytes, often small counts
            static const uint8_t ops[] = {54, 55, 56, 57, 60, 61, 62, 63, 80, 81, 82, 83, 84, 85, 98, 107, 123, 51, 52};
            m.push_back(ops[rng() % std::size(ops)]);
            size_t n = rng() % 120;
            // Three bytes in four are 0, 1 or 2, so a count read here is often small enough for
            // its records to fit in the rest of the packet.
            for (size_t k = 0; k < n; ++k) m.push_back(static_cast<uint8_t>(rng() % 4 == 0 ? rng() : rng() % 3));
            break;
        }
        default: {  // a sample with flipped bytes, cut or stretched
            m = base[rng() % base.size()];
            // Up to three bytes change: a position can be drawn twice, and a XOR with 0 changes
            // nothing.
            for (int f = 0; f < 3; ++f) m[rng() % m.size()] ^= static_cast<uint8_t>(rng());
            // Replaces the opcode after the flips, often putting the body of one message under the
            // opcode of another.
            m[0] = base[rng() % base.size()][0];
            // Cuts to between one byte and the full length, so the packet is never empty;
            // otherwise 0 to 15 copies of one random byte are added.
            if (rng() % 2) m.resize(1 + rng() % m.size());
            else m.insert(m.end(), rng() % 16, static_cast<uint8_t>(rng()));
            break;
        }
        }
        g->onPacket(m);
        // The base holds both forms, so changing the flag now and then has samples read in the
        // form they were written in and in the other one.
        if (i % 500 == 0) g->net.link.wideProtocol = rng() % 2;
    }
    checkRanges(*g);
}

}  // namespace
}  // namespace kovrane::test
