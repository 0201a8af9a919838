/*
 * Table tests for two static functions of ServerLink, run on bare payloads without a connection.
 * blocksDuringItemOp says whether a request must wait while an item operation runs. toLegacyPacket
 * rewrites a payload with two-byte slots into one with single-byte slots: 1 means rewritten, -1
 * that a value does not fit, 0 that the opcode is not one it converts. Both read the same wide
 * layouts, so a change to a request's layout touches both tables.
 */
#include "net/Messages.h"
#include "net/ServerLink.h"

#include <gtest/gtest.h>

// The item-operation hold and the narrow form of item requests.
namespace kovrane {
namespace {

using Bytes = std::vector<uint8_t>;

// Builds a mail payload: the sub-opcode, two length-prefixed strings and a raw tail. The slot sits
// behind both strings, so the code has to walk over them to find it. The tail is raw so that a
// test can also pass half a slot or none.
Bytes withStrings(uint8_t sub, const std::string& a, const std::string& b, Bytes tail) {
    Bytes p{sub};
    packetPutString(p, a);
    packetPutString(p, b);
    p.insert(p.end(), tail.begin(), tail.end());
    return p;
}

// A move is held if either end is a bag slot, 10 to 33 or 39 to 65279; 34 to 38 and values from
// 65280 up are not. Repair looks at as many slots as its count says: with count 2, slots 0 and 5
// pass and slot 40 is held, but with count 1 a 40 in second place is not read.
TEST(ItemOpHold, DropsOnlyItemChangingRequests) {
    struct Case {
        uint8_t op;
        // Short payloads do not all fall the same way. An empty sale or drop is held, and so is a
        // mail cut off inside a string or slot, while a use, move or repair that ends too early
        // passes.
        Bytes payload;
        // Where a sub-opcode leads the payload, it decides: bank 1 is held and bank 2 passes. A
        // sale whose slot is 0xFFFF has its sub-opcode next, and there 4 and 6 are held but 5
        // passes.
        bool dropped;
    } cases[] = {
        {msg::UseItemRequest, {0x05, 0xFF}, false},  // taking off worn slot 5
        {msg::UseItemRequest, {0x0A, 0x00}, true},   // a bag cell
        {msg::UseItemRequest, {0x0A}, false},        // too short for its test
        {msg::SellItemRequest, {}, true},
        {msg::SellItemRequest, {0x05, 0x00, 0x01, 0x00}, true},
        {msg::SellItemRequest, {0xFF, 0xFF}, false},
        {msg::SellItemRequest, {0xFF, 0xFF, 4}, true},
        {msg::SellItemRequest, {0xFF, 0xFF, 6, 0x10, 0x00}, true},
        {msg::SellItemRequest, {0xFF, 0xFF, 5}, false},
        {msg::BankRequest, {1, 0, 0, 0, 0}, true},
        {msg::BankRequest, {2, 0, 0, 0, 0}, false},
        {msg::BankRequest, {}, false},
        {msg::LegionStorageRequest, {1}, true},
        {msg::SharedStorageRequest, {1}, true},
        {msg::SharedStorageRequest, {0}, false},
        {msg::SavedPlaceRequest, {3, 0x10, 0}, true},
        {msg::SavedPlaceRequest, {1}, false},
        {msg::ExchangeRequest, {3, 0x10, 0}, true},
        {msg::ExchangeRequest, {2}, false},
        {msg::MoveItemRequest, {0, 0, 4, 0}, false},      // worn to worn
        {msg::MoveItemRequest, {0, 0, 10, 0}, true},      // to a bag cell
        {msg::MoveItemRequest, {33, 0, 0, 0}, true},      // from the last low bag slot
        {msg::MoveItemRequest, {34, 0, 38, 0}, false},    // E-BODY and guardian slots
        {msg::MoveItemRequest, {39, 0, 0, 0}, true},
        {msg::MoveItemRequest, {0xFF, 0xFE, 0, 0}, true}, // 65279
        {msg::MoveItemRequest, {0x00, 0xFF, 1, 0}, false},// 65280 is no bag slot
        {msg::MoveItemRequest, {5, 0}, false},
        {msg::DropItemRequest, {}, true},
        {msg::UpgradeRequest, {0, 0}, true},
        {msg::IdentifyItemsRequest, {0, 0}, true},
        {msg::StoneCombineRequest, {}, true},
        {msg::RepairRequest, {2, 0, 0, 0, 5, 0}, false},
        {msg::RepairRequest, {2, 0, 0, 0, 40, 0}, true},
        {msg::RepairRequest, {1, 0, 0, 0, 40, 0}, false},  // beyond the count
        {msg::RepairRequest, {3, 0, 0, 0}, false},         // ends early
        {msg::TradeRequest, {12, 10, 0}, true},
        {msg::TradeRequest, {21}, true},
        {msg::TradeRequest, {3, 1, 0, 0, 0}, false},
        {msg::MailRequest, withStrings(5, "bob", "hi", {0xFF, 0xFF}), false},
        {msg::MailRequest, withStrings(5, "bob", "hi", {12, 0}), true},
        {msg::MailRequest, withStrings(5, "bob", "hi", {0xFF}), true},  // no whole slot
        {msg::MailRequest, {5, 9, 0, 'x'}, true},                       // a string runs past the end
        {msg::MailRequest, {1}, false},
        {msg::MailRequest, {}, false},
        {msg::KeepAliveRequest, {}, false},
        {msg::CrashReportChunk, {0, 1, 1, 0, 'x'}, false},
        {msg::EnterGameRequest, {}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ServerLink::blocksDuringItemOp(c.op, c.payload.data(), c.payload.size()), c.dropped)
            << int(c.op) << " " << ::testing::PrintToString(c.payload);
}

// The limit depends on the request. Use and sale take bag cells up to 95, because a use puts worn
// slots from 100 up: 0xFF05 becomes 105, and 0xFF26 becomes 138, the highest accepted. Moves,
// lists and attachments take slots up to 254. In a sale or mail, 255 stands for the wide 0xFFFF,
// so a real slot 255 has no narrow form.
TEST(NarrowForm, RewritesSlotsAndCounts) {
    // A complete mail up to its slot. Both strings are copied unchanged, so input and expected
    // output can share this start.
    const Bytes mail = withStrings(5, "ab", "c", {});
    auto mailWith = [&](Bytes tail) {
        Bytes b = mail;
        b.insert(b.end(), tail.begin(), tail.end());
        return b;
    };
    struct Case {
        // The opcode picks the layout, and for some requests the sub-opcode does too: saved place
        // 3 has a slot to shrink, while saved place 1 is copied byte for byte.
        uint8_t op;
        // Counts of list entries shrink to one byte as well, so 255 fits and 256 does not. Amounts
        // keep two bytes: selling 3 from cell 10 goes from 10 0 3 0 to 10 3 0.
        Bytes payload;
        // A payload that ends early is still a 1, not a -1; the refusal is kept for values too
        // large for their byte.
        int result;
        // Exchange clamps worn slots instead of refusing them: 0xFF09, 0xFF0A and 0xFFFF all give
        // 109. Shared storage 2 shrinks its count and the slot of each entry but keeps the entry's
        // amount at two bytes, so slot 10 with amount 5 becomes 10 5 0.
        Bytes narrow;
    } cases[] = {
        {msg::UseItemRequest, {5, 0}, 1, {5}},
        {msg::UseItemRequest, {95, 0}, 1, {95}},
        {msg::UseItemRequest, {96, 0}, -1, {}},
        {msg::UseItemRequest, {0x05, 0xFF}, 1, {105}},
        {msg::UseItemRequest, {0x26, 0xFF}, 1, {138}},
        {msg::UseItemRequest, {0x27, 0xFF}, -1, {}},
        {msg::UseItemRequest, {5, 0, 0xAA}, 1, {5, 0xAA}},  // the rest is copied
        {msg::UseItemRequest, {}, 1, {}},
        {msg::SellItemRequest, {10, 0, 3, 0}, 1, {10, 3, 0}},
        {msg::SellItemRequest, {96, 0}, -1, {}},
        {msg::SellItemRequest, {0xFF, 0xFF, 5, 12, 0}, 1, {255, 5, 12}},
        {msg::SellItemRequest, {0xFF, 0xFF, 5, 0xFF, 0}, -1, {}},
        {msg::SellItemRequest, {0xFF, 0xFF, 5, 12}, 1, {255, 5, 12}},  // one byte: copied as rest
        {msg::SellItemRequest, {0xFF, 0xFF}, 1, {255}},
        {msg::SavedPlaceRequest, {3, 12, 0, 7}, 1, {3, 12, 7}},
        {msg::SavedPlaceRequest, {1, 5, 0}, 1, {1, 5, 0}},
        {msg::SavedPlaceRequest, {3, 0xFF, 0}, -1, {}},
        {msg::MoveItemRequest, {10, 0, 20, 0, 1}, 1, {10, 20, 1}},
        {msg::MoveItemRequest, {10, 0, 0xFF, 0}, -1, {}},
        {msg::MoveItemRequest, {254, 0, 0, 0}, 1, {254, 0}},
        {msg::MoveItemRequest, {10, 0, 5}, 1, {10}},  // ends inside the second slot: what is built so far
        {msg::DropItemRequest, {12, 0, 3, 0}, 1, {12, 3, 0}},
        {msg::RepairRequest, {2, 0, 10, 0, 11, 0}, 1, {2, 10, 11}},
        {msg::RepairRequest, {0, 1}, -1, {}},  // count 256
        {msg::IdentifyItemsRequest, {255, 0}, 1, {255}},
        {msg::IdentifyItemsRequest, {1, 0, 0xFF, 0}, -1, {}},
        {msg::IdentifyItemsRequest, {1, 0, 10, 0, 9}, 1, {1, 10, 9}},
        {msg::UpgradeRequest, {10, 0, 2, 11, 0, 12, 0, 13, 0}, 1, {10, 2, 11, 12, 13, 0}},
        {msg::UpgradeRequest, {10, 0}, 1, {10}},
        {msg::UpgradeRequest, {10, 0, 2, 11}, 1, {10, 2, 11}},
        {msg::UpgradeRequest, {10, 0, 2, 0xFF, 0}, -1, {}},
        {msg::LegionStorageRequest, {1, 10, 0, 5, 0}, 1, {1, 10, 5, 0}},
        {msg::LegionStorageRequest, {2, 10, 0}, 1, {2, 10}},
        {msg::LegionStorageRequest, {0, 10, 0}, 1, {0, 10, 0}},
        {msg::TradeRequest, {12, 10, 0}, 1, {12, 10}},
        {msg::TradeRequest, {21, 1, 2, 3, 4, 10, 0}, 1, {21, 1, 2, 3, 4, 10}},
        {msg::TradeRequest, {21, 1, 2}, 1, {21}},
        {msg::TradeRequest, {3, 1, 2, 3, 4}, 1, {3, 1, 2, 3, 4}},
        {msg::SharedStorageRequest, {1, 10, 0}, 1, {1, 10}},
        {msg::SharedStorageRequest, {2, 2, 0, 10, 0, 5, 0, 11, 0, 6, 0}, 1, {2, 2, 10, 5, 0, 11, 6, 0}},
        // The DN after the entries is copied, never narrowed as one more entry.
        {msg::SharedStorageRequest, {2, 1, 0, 1, 0, 20, 0, 0, 0, 0, 0}, 1, {2, 1, 1, 20, 0, 0, 0, 0, 0}},
        {msg::SharedStorageRequest, {2, 0, 0, 0xD2, 0x41, 0, 0}, 1, {2, 0, 0xD2, 0x41, 0, 0}},
        {msg::SharedStorageRequest, {2, 0, 1}, -1, {}},
        {msg::SharedStorageRequest, {2, 1, 0, 0xFF, 0, 5, 0}, -1, {}},
        {msg::MailRequest, mailWith({0xFF, 0xFF}), 1, mailWith({255})},
        {msg::MailRequest, mailWith({12, 0}), 1, mailWith({12})},
        {msg::MailRequest, mailWith({0xFF, 0}), -1, {}},
        {msg::MailRequest, {1, 7, 0}, 1, {1, 7, 0}},
        {msg::ExchangeRequest, {3, 10, 0}, 1, {3, 10}},
        {msg::ExchangeRequest, {3, 0x05, 0xFF}, 1, {3, 105}},
        {msg::ExchangeRequest, {3, 0x09, 0xFF}, 1, {3, 109}},
        {msg::ExchangeRequest, {3, 0x0A, 0xFF}, 1, {3, 109}},
        {msg::ExchangeRequest, {3, 0xFF, 0xFF}, 1, {3, 109}},
        {msg::ExchangeRequest, {3, 0xFF, 0x00}, -1, {}},
        {msg::ExchangeRequest, {1, 10, 0}, 1, {1, 10, 0}},
    };
    for (const auto& c : cases) {
        // Starts with a stray byte, so the comparison fails if the function appends to the buffer
        // instead of replacing what it held.
        Bytes out{0xEE};
        int r = ServerLink::toLegacyPacket(c.op, c.payload.data(), c.payload.size(), out);
        EXPECT_EQ(r, c.result) << int(c.op) << " " << ::testing::PrintToString(c.payload);
        // After a refusal the buffer is not compared; callers should go by the result alone.
        if (r == 1) {
            EXPECT_EQ(out, c.narrow) << int(c.op) << " " << ::testing::PrintToString(c.payload);
        }
    }
}

// Being held by the lock and having a narrow form are separate matters: bank and stone-combine
// requests can be held, yet are not converted.
TEST(NarrowForm, OtherOpcodesAreLeftAlone) {
    for (uint8_t op : {msg::KeepAliveRequest, msg::CrashReportChunk, msg::BuyItemRequest, msg::BankRequest,
                       msg::StoneCombineRequest, msg::LoginRequest}) {
        Bytes payload{1, 2, 3, 4};
        Bytes out;
        // 0 differs from -1: it reports no value that failed to fit, just an opcode without a
        // conversion. On the narrow link a stone-combine request goes out with its two-byte
        // fields.
        EXPECT_EQ(ServerLink::toLegacyPacket(op, payload.data(), payload.size(), out), 0) << int(op);
    }
}

}  // namespace
}  // namespace kovrane
