// The bag tools of the fake world (--bag-tools direct|accepted): the entry offers the tools (EventNotice 200: sort,
// the white and pink sell categories, the storage sorts) and puts worn-out cloth (940, white, 40 DN a piece) and
// cracked gems (941, pink, 250 DN) into the bag. The bag-tool form of SellItemRequest is answered:
//   sub 1 (list):   201 for each of the four categories (index 0 first), 209 or 210 for each piece of the selected
//                   categories (at most 32), 202 with the DN the sale would bring;
//   sub 2 (sell):   direct:   207 (pieces), the status with the money, the bag, 203 (DN gained);
//                   accepted: 206, the status with the money and the bag; the client then ends the operation
//                             with sub 5 ("event bag operation ended");
//   sub 3 (sort):   left unanswered ("event bag sort unanswered"), so the client's lock has to let go by itself;
//   sub 4 / 6:      the cell protected or not, answered with its word (205).
// Logged as "event bag list C N TOTAL", "event bag sold N TOTAL", "event bag protect|unprotect CELL".

#include "FakeGame.h"
#include "ItemTables.h"

#include "net/Messages.h"
#include "net/Packet.h"

#include <array>

namespace fakegame {
namespace {

namespace msg = kovrane::msg;
using kovrane::packetPutU16;
using kovrane::packetPutU32;

// Tools, sort, categories 0 and 1, refusal 4 names the shops, the storages sort.
constexpr uint32_t kToolFeatures = 1u | 2u | 1u << 4 | 1u << 5 | 2u << 8 | 1u << 11;

const Junk* junkOf(int32_t id) {
    for (const Junk& j : kJunk)
        if (j.id == id) return &j;
    return nullptr;
}

void event(Peer& peer, uint16_t code, uint32_t value, std::vector<uint8_t>& out) {
    peer.seal(msg::EventNotice, eventNotice(code, value), out);
}

struct Selection {
    std::array<uint32_t, 4> counts{};
    std::vector<std::pair<int, int32_t>> pieces;  // cell, item id of the selected categories
    uint32_t pieceCount = 0, total = 0;
};

Selection select(const FakeWorld& w, uint32_t categories) {
    Selection s;
    for (const auto& [cell, item] : w.bag) {
        const Junk* j = junkOf(item.first);
        if (!j || item.second <= 0) continue;
        s.counts[static_cast<size_t>(j->category)] += static_cast<uint32_t>(item.second);
        if (!((categories >> j->category) & 1)) continue;
        s.pieces.emplace_back(cell, item.first);
        s.pieceCount += static_cast<uint32_t>(item.second);
        s.total += j->price * static_cast<uint32_t>(item.second);
    }
    return s;
}

void list(Peer& peer, FakeWorld& w, uint32_t categories, std::vector<uint8_t>& out) {
    const Selection s = select(w, categories);
    for (uint32_t i = 0; i < 4; ++i) event(peer, 201, i << 24 | s.counts[i], out);
    size_t sent = 0;
    for (const auto& [cell, id] : s.pieces) {
        if (sent++ == 32) break;
        if (cell < 128)
            event(peer, 209, static_cast<uint32_t>(cell) << 24 | static_cast<uint32_t>(id), out);
        else
            event(peer, 210, static_cast<uint32_t>(cell) << 20 | static_cast<uint32_t>(id), out);
    }
    event(peer, 202, s.total, out);
    logLine("event bag list " + std::to_string(categories) + " " + std::to_string(s.pieceCount) + " " +
            std::to_string(s.total));
}

void sell(Peer& peer, FakeWorld& w, const Options& o, uint32_t categories, std::vector<uint8_t>& out) {
    const Selection s = select(w, categories);
    if (s.pieceCount == 0) {
        event(peer, 204, 7, out);  // nothing to sell
        logLine("event bag sold 0 0");
        return;
    }
    for (const auto& [cell, id] : s.pieces) w.bag.erase(cell);
    w.money += s.total;
    if (o.bagTools == 2) {
        event(peer, 206, 0, out);
        sendOwnStatus(peer, w, out);
        sendInventory(peer, w, out);
    } else {
        event(peer, 207, s.pieceCount, out);
        sendOwnStatus(peer, w, out);
        sendInventory(peer, w, out);
        event(peer, 203, s.total, out);
    }
    logLine("event bag sold " + std::to_string(s.pieceCount) + " " + std::to_string(s.total));
}

void protect(Peer& peer, FakeWorld& w, int cell, bool on, std::vector<uint8_t>& out) {
    if (cell < 0 || cell >= 600) return;
    uint32_t& word = w.protectedCells[static_cast<size_t>(cell / 24)];
    if (on)
        word |= 1u << (cell % 24);
    else
        word &= ~(1u << (cell % 24));
    event(peer, 205, static_cast<uint32_t>(cell / 24) << 24 | word, out);
    logLine(std::string("event bag ") + (on ? "protect " : "unprotect ") + std::to_string(cell));
}

}  // namespace

void enterBagTools(Peer& peer, Session& s, const Options& o, std::vector<uint8_t>& out) {
    if (o.bagTools == 0) return;
    FakeWorld& w = s.world;
    std::vector<uint8_t> table;
    packetPutU16(table, static_cast<uint16_t>(std::size(kJunk)));
    for (const Junk& j : kJunk) {
        const int16_t words[12] = {j.id, j.pic, 1, 0, 0, itemMaxDurability(0), 0, 0, 0, 0, 0, 0};  // never worn
        for (int16_t v : words) packetPutU16(table, static_cast<uint16_t>(v));
        packetPutU32(table, j.price);
        uint8_t bytes[14] = {};
        bytes[1] = kEveryClass;
        bytes[6] = itemWeight(j.id);
        table.insert(table.end(), bytes, bytes + 14);
        for (int cell : j.cells)
            if (cell >= 0) w.bag[cell] = {j.id, 1};
    }
    w.protectedCells.fill(0);
    peer.seal(msg::ItemTableNotice, table, out);
    event(peer, 200, kToolFeatures, out);
    sendInventory(peer, w, out);
    logLine("event bag tools " + std::string(o.bagTools == 2 ? "accepted" : "direct"));
}

bool answerBagToolRequest(Peer& peer, Session& s, const Options& o, uint8_t opcode, const std::vector<uint8_t>& p,
                          std::vector<uint8_t>& out) {
    FakeWorld& w = s.world;
    if (o.bagTools == 0 || !w.entered || opcode != msg::SellItemRequest || p.empty() || p[0] != 0xFF) return false;
    // Wide: 255 255 sub u16; narrow: 255 sub u8.
    const bool wide = p.size() >= 2 && p[1] == 0xFF;
    const size_t at = wide ? 2 : 1;
    if (p.size() <= at) return true;
    const uint8_t sub = p[at];
    uint32_t value = 0;
    if (wide && p.size() >= at + 3) value = static_cast<uint32_t>(p[at + 1] | p[at + 2] << 8);
    if (!wide && p.size() >= at + 2) value = p[at + 1];
    switch (sub) {
        case 1:
            list(peer, w, value, out);
            break;
        case 2:
            sell(peer, w, o, value, out);
            break;
        case 3:
            logLine("event bag sort unanswered");
            break;
        case 4:
        case 6:
            protect(peer, w, static_cast<int>(value), sub == 4, out);
            break;
        case 5:
            logLine("event bag operation ended");
            break;
        default:
            break;
    }
    return true;
}

}  // namespace fakegame
