// The bank of the fake world. "/bank" typed in the chat opens it as a visit to a banker would (BankContentsNotice
// with open 1); BankRequest then moves items and DN between the bag and the bank as a server keeps them: a deposit
// leaves the bag and lands in the bank, money leaves the purse and joins the bank's, and the other way round. Each
// change is answered with the bank's contents, the bag and, for money, the own status, in the width the bag
// speaks; close ends the visit and is not answered.

#include "FakeGame.h"

#include "net/Messages.h"
#include "net/Packet.h"
#include "net/PacketReader.h"

#include <algorithm>

namespace fakegame {
namespace {

using kovrane::packetPutU16;
using kovrane::packetPutU32;
namespace msg = kovrane::msg;

constexpr int bankCells = 48;         // open cells; the fake bank offers no expansion
constexpr int32_t depositMost = 1000;  // a bag stack moves in at most this many at a time

void bankPutIdx(std::vector<uint8_t>& p, bool wide, int v) {
    if (wide)
        packetPutU16(p, static_cast<uint16_t>(v));
    else
        p.push_back(static_cast<uint8_t>(v));
}

void bankPutItem(std::vector<uint8_t>& p, int32_t id, int32_t count) {
    packetPutU32(p, static_cast<uint32_t>(id));
    packetPutU16(p, static_cast<uint16_t>(count));
    packetPutU16(p, 100);  // durability
    packetPutU16(p, 0);    // charge
    p.push_back(0);        // grade
    p.insert(p.end(), 6, 0);
}

// BankContentsNotice: the whole bank, an empty state-byte tail and, wide, the size tail (48 cells, no offer).
void sendBankContents(Peer& peer, const FakeWorld& w, bool open, std::vector<uint8_t>& out) {
    const bool wide = w.wideItems;
    std::vector<uint8_t> p;
    p.push_back(open ? 1 : 0);
    packetPutU32(p, w.bankMoney);
    bankPutIdx(p, wide, static_cast<int>(w.bank.size()));
    for (const auto& [cell, item] : w.bank) {
        bankPutIdx(p, wide, cell);
        bankPutItem(p, item.first, item.second);
    }
    bankPutIdx(p, wide, 0);
    if (wide) {
        packetPutU16(p, bankCells);
        packetPutU16(p, bankCells);
        packetPutU32(p, 0xFFFFFFFFu);  // price -1: no further cells
        packetPutU32(p, 0xFFFFFFFFu);
        p.push_back(0);
    }
    peer.seal(msg::BankContentsNotice, p, out);
}

}  // namespace

int bagCellsOpen(const FakeWorld& w) { return 6 * std::clamp(w.bagRows, 4, 100); }

int landingCell(const std::map<int, std::pair<int32_t, int32_t>>& cells, int32_t id, int open) {
    for (const auto& [cell, item] : cells)
        if (item.first == id && cell < open) return cell;
    for (int c = 0; c < open; ++c)
        if (!cells.count(c)) return c;
    return -1;
}

namespace {

// Moves up to `count` of the stack in `from` into `to`; the count moved, 0 when nothing could move.
int32_t moveStack(std::map<int, std::pair<int32_t, int32_t>>& from, int cell, int32_t count,
                  std::map<int, std::pair<int32_t, int32_t>>& to, int toOpen) {
    auto it = from.find(cell);
    if (it == from.end() || count < 1) return 0;
    const int land = landingCell(to, it->second.first, toOpen);
    if (land < 0) return 0;
    const int32_t n = std::min(count, it->second.second);
    auto& target = to[land];
    if (target.second == 0) target.first = it->second.first;
    target.second += n;
    it->second.second -= n;
    if (it->second.second <= 0) from.erase(it);
    return n;
}

void moveItem(Peer& peer, FakeWorld& w, bool deposit, kovrane::PacketReader& r, std::vector<uint8_t>& out) {
    const int cell = static_cast<int>(r.readU32());
    int32_t count = r.readU16();
    auto& from = deposit ? w.bag : w.bank;
    auto& to = deposit ? w.bank : w.bag;
    const auto it = from.find(cell);
    const int32_t id = it == from.end() ? -1 : it->second.first;
    if (deposit) count = std::min(count, depositMost);
    const int32_t moved = moveStack(from, cell, count, to, deposit ? bankCells : bagCellsOpen(w));
    if (moved == 0) {
        logLine(std::string("event bank ") + (deposit ? "deposit" : "withdraw") + " refused " + std::to_string(cell));
        return;
    }
    logLine(std::string("event bank ") + (deposit ? "deposit " : "withdraw ") + std::to_string(cell) + " " +
            std::to_string(id) + " " + std::to_string(moved));
    sendBankContents(peer, w, true, out);
    sendInventory(peer, w, out);
}

void moveMoney(Peer& peer, FakeWorld& w, bool deposit, kovrane::PacketReader& r, std::vector<uint8_t>& out) {
    const uint32_t amount = r.readU32();
    uint32_t& from = deposit ? w.money : w.bankMoney;
    uint32_t& to = deposit ? w.bankMoney : w.money;
    if (amount == 0 || amount > from) {
        logLine(std::string("event bank money refused ") + std::to_string(amount));
        return;
    }
    from -= amount;
    to += amount;
    logLine(std::string("event bank money ") + (deposit ? "in " : "out ") + std::to_string(amount) + " " +
            std::to_string(w.money) + " " + std::to_string(w.bankMoney));
    sendBankContents(peer, w, true, out);
    sendOwnStatus(peer, w, out);
}

// Sort: the stacks packed from cell 0 in item id order.
void sortBank(Peer& peer, FakeWorld& w, std::vector<uint8_t>& out) {
    std::vector<std::pair<int32_t, int32_t>> stacks;
    for (const auto& [cell, item] : w.bank) stacks.push_back(item);
    std::stable_sort(stacks.begin(), stacks.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    w.bank.clear();
    for (size_t i = 0; i < stacks.size(); ++i) w.bank[static_cast<int>(i)] = stacks[i];
    logLine("event bank sort " + std::to_string(stacks.size()));
    sendBankContents(peer, w, true, out);
}

}  // namespace

bool openBankFromChat(Peer& peer, Session& s, std::vector<uint8_t>& out) {
    s.world.bankOpen = true;
    logLine("event bank open " + std::to_string(s.world.bank.size()) + " " + std::to_string(s.world.bankMoney));
    sendBankContents(peer, s.world, true, out);
    return true;
}

bool answerBankRequest(Peer& peer, Session& s, uint8_t opcode, const std::vector<uint8_t>& payload,
                       std::vector<uint8_t>& out) {
    if (opcode != msg::BankRequest || !s.world.entered) return false;
    FakeWorld& w = s.world;
    kovrane::PacketReader r(payload.data(), payload.size());
    const uint8_t sub = r.readU8();
    if (!w.bankOpen) {
        logLine("event bank closed " + std::to_string(sub));
        return true;
    }
    switch (sub) {
    case 0:
        r.readU32();
        w.bankOpen = false;
        logLine("event bank close");
        break;
    case 1: moveItem(peer, w, true, r, out); break;
    case 2: moveItem(peer, w, false, r, out); break;
    case 3: moveMoney(peer, w, true, r, out); break;
    case 4: moveMoney(peer, w, false, r, out); break;
    case 5: sortBank(peer, w, out); break;
    default: logLine("event bank unknown " + std::to_string(sub)); break;
    }
    return true;
}

}  // namespace fakegame
