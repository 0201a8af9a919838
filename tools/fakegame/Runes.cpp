// Runes in the fake world. The ring has six slots (defence, attack, support, defence, attack, support): slots 0-3
// open, slot 4 opened for 2000 DN, slot 5 locked until level 40; slot 0 holds a defence rune. The rune bag starts with
// six runes, three of them rare attack runes for a synthesis. The materials are items of the bag ("/runes" puts
// them there): unidentified runes 1476, fragments 1477, rare and hero boxes 1479 and 1480, the protection charm 1481
// and the blessing gem 983; whatever uses one takes it from the bag and sends the bag. From then on the inventory
// carries E-BODY parts too, so the client offers its rune page.
//
// Every request that names bag runes must carry the runes' fingerprints (the data reply sends the removal costs, so
// the client sends them): a wrong one is refused with code 3. Costs come off the money and are told with the own
// status: taking a rune out (or replacing it) costs the removal cost of its grade, a synthesis its grade's cost,
// identifying 300 DN, opening slot 4 its price. Synthesis: grade 1 always succeeds, the others succeed and fail in
// turn; a failure gives back one rune (two with the charm). Each answer is the result (or refusal) and the new data.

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

constexpr int32_t unidentifiedItem = 1476, fragmentItem = 1477, rareBoxItem = 1479, heroBoxItem = 1480,
                  charmItem = 1481, blessingItem = 983;
constexpr uint32_t removalCost[6] = {100, 200, 400, 800, 1600, 3200};
constexpr uint32_t synthCost[5] = {500, 1000, 2000, 4000, 8000};
constexpr uint32_t successRate[5] = {1000000, 700000, 500000, 300000, 100000};
constexpr uint8_t pityMax[5] = {0, 5, 4, 3, 2};
constexpr uint32_t identifyCost = 300;
constexpr uint8_t essenceByGrade[6] = {1, 2, 4, 8, 16, 32};
constexpr uint8_t failReturn = 1, charmReturn = 2;
constexpr uint32_t blessingBonus = 100000;
// The exchange offers: fragments, DN, item, count.
struct Offer {
    uint32_t fragments, dn;
    int32_t item;
    int16_t count;
};
constexpr Offer kOffers[] = {{50, 1000, rareBoxItem, 1}, {100, 0, charmItem, 1}};

FakeRune rune(uint8_t kind, uint8_t grade, int16_t mainValue, std::vector<std::pair<uint8_t, int16_t>> subs = {}) {
    FakeRune r;
    r.kind = kind;
    r.grade = grade;
    r.mainValue = mainValue;
    r.subs = std::move(subs);
    return r;
}

int typeOfKind(int kind) { return kind >= 1 && kind <= 2 ? 0 : kind >= 3 && kind <= 5 ? 1 : kind >= 6 && kind <= 8 ? 2 : -1; }

void makeRunes(FakeRunes& s) {
    if (s.ready) return;
    s.ready = true;
    const uint8_t types[6] = {1, 0, 2, 1, 0, 2};
    s.slots.assign(6, FakeRuneSlot{});
    for (int i = 0; i < 6; ++i) s.slots[static_cast<size_t>(i)].type = types[i];
    s.slots[4].state = 1;
    s.slots[4].openPrice = 2000;
    s.slots[5].state = 0;
    s.slots[5].levelNeeded = 40;
    s.slots[0].hasRune = true;
    s.slots[0].rune = rune(3, 2, 15, {{4, 30}});
    s.bag = {rune(1, 3, 12, {{2, 5}}), rune(2, 3, 9), rune(1, 3, 11, {{6, 3}}),
             rune(4, 2, 40), rune(7, 1, 6), rune(5, 4, 20, {{3, 4}, {4, 25}})};
}

// FNV-1a over 16-bit units, as the client computes it for the rune it shows.
uint32_t fingerprint(const FakeRune& r) {
    uint32_t h = 2166136261u;
    auto unit = [&h](int32_t v) {
        h ^= static_cast<uint32_t>(v) & 0xFFFFu;
        h *= 16777619u;
    };
    unit(r.kind);
    unit(r.grade);
    unit(r.level);
    unit(r.mainValue);
    unit(static_cast<int32_t>(r.subs.size()));
    for (const auto& [stat, value] : r.subs) {
        unit(stat);
        unit(value);
    }
    return h;
}

void putRune(std::vector<uint8_t>& p, const FakeRune& r) {
    p.insert(p.end(), {r.kind, r.grade, r.level, r.bound});
    packetPutU16(p, static_cast<uint16_t>(r.mainValue));
    p.push_back(static_cast<uint8_t>(r.subs.size()));
    for (const auto& [stat, value] : r.subs) {
        p.push_back(stat);
        packetPutU16(p, static_cast<uint16_t>(value));
    }
}

int32_t countOf(const FakeWorld& w, int32_t id) {
    int32_t n = 0;
    for (const auto& [cell, item] : w.bag)
        if (item.first == id) n += item.second;
    return n;
}

// Takes n of the item from the bag's cells; false (and nothing taken) when the bag holds fewer.
bool takeItem(FakeWorld& w, int32_t id, int32_t n) {
    if (countOf(w, id) < n) return false;
    for (auto it = w.bag.begin(); it != w.bag.end() && n > 0;) {
        if (it->second.first != id) {
            ++it;
            continue;
        }
        const int32_t used = std::min(n, it->second.second);
        it->second.second -= used;
        n -= used;
        it = it->second.second == 0 ? w.bag.erase(it) : std::next(it);
    }
    return true;
}

bool giveItem(FakeWorld& w, int32_t id, int32_t n) {
    for (auto& [cell, item] : w.bag)
        if (item.first == id) {
            item.second += n;
            return true;
        }
    const int c = freeCell(w);
    if (c < 0) return false;
    w.bag[c] = {id, n};
    return true;
}

// The ring's resonance: three or more runes of grade 3 and up resonate at the lowest of their grades.
int resonance(const FakeRunes& s) {
    int count = 0, lowest = 6;
    for (const FakeRuneSlot& slot : s.slots)
        if (slot.hasRune && slot.rune.grade >= 3) {
            ++count;
            lowest = std::min<int>(lowest, slot.rune.grade);
        }
    return count >= 3 ? lowest : 0;
}

void sendData(Peer& peer, const FakeWorld& w, std::vector<uint8_t>& out) {
    const FakeRunes& s = w.runes;
    std::vector<uint8_t> p{1, 1};
    p.push_back(static_cast<uint8_t>(s.slots.size()));
    for (const FakeRuneSlot& slot : s.slots) {
        p.push_back(slot.type);
        p.push_back(slot.levelNeeded);
        packetPutU32(p, slot.openPrice);
        p.push_back(slot.state);
        p.push_back(slot.hasRune ? 1 : 0);
        if (slot.hasRune) putRune(p, slot.rune);
    }
    packetPutU16(p, static_cast<uint16_t>(s.bag.size()));
    for (const FakeRune& r : s.bag) putRune(p, r);
    p.push_back(static_cast<uint8_t>(s.capacity));
    p.push_back(5);
    for (size_t g = 0; g < 5; ++g) {
        p.push_back(static_cast<uint8_t>(s.pity[g]));
        p.push_back(pityMax[g]);
        packetPutU32(p, successRate[g]);
        packetPutU32(p, synthCost[g]);
    }
    packetPutU32(p, identifyCost);
    packetPutU32(p, static_cast<uint32_t>(countOf(w, unidentifiedItem)));
    packetPutU32(p, static_cast<uint32_t>(countOf(w, fragmentItem)));
    // The ring's effects: each effect's sum of main values, capped at 200. A rune's kind is its stat, not an
    // effect index: the effect list names them in its own order (attack, psionic attack, hit, evasion, defence,
    // life, mind, psionic resistance, main stat), here for the class the own status gives (0).
    constexpr int effectOfStat[9] = {-1, 0, 2, 4, 5, 7, 3, 6, 8};
    std::array<int, 9> sum{};
    for (const FakeRuneSlot& slot : s.slots)
        if (slot.hasRune && slot.rune.kind >= 1 && slot.rune.kind <= 8)
            sum[static_cast<size_t>(effectOfStat[slot.rune.kind])] += slot.rune.mainValue;
    std::vector<uint8_t> effects;
    for (size_t i = 0; i < sum.size(); ++i)
        if (sum[i] != 0) {
            effects.push_back(static_cast<uint8_t>(i));
            packetPutU16(effects, static_cast<uint16_t>(std::min(sum[i], 200)));
            packetPutU16(effects, 200);
            packetPutU16(effects, static_cast<uint16_t>(sum[i]));
        }
    p.push_back(static_cast<uint8_t>(effects.size() / 7));
    p.insert(p.end(), effects.begin(), effects.end());
    // The extension, whole.
    packetPutU32(p, s.essence);
    packetPutU32(p, static_cast<uint32_t>(countOf(w, charmItem)));
    packetPutU32(p, 0);
    packetPutU32(p, static_cast<uint32_t>(countOf(w, rareBoxItem)));
    packetPutU32(p, static_cast<uint32_t>(countOf(w, heroBoxItem)));
    packetPutU32(p, static_cast<uint32_t>(countOf(w, blessingItem)));
    const int grade = resonance(s);
    p.push_back(static_cast<uint8_t>(grade));
    if (grade > 0) {
        p.push_back(1);
        p.push_back(22);
        packetPutU16(p, static_cast<uint16_t>(10 * grade));
    } else {
        p.push_back(0);
    }
    p.insert(p.end(), std::begin(essenceByGrade), std::end(essenceByGrade));
    p.push_back(charmReturn);
    p.push_back(static_cast<uint8_t>(std::size(kOffers)));
    for (const Offer& o : kOffers) {
        packetPutU32(p, o.fragments);
        packetPutU32(p, o.dn);
        packetPutU32(p, static_cast<uint32_t>(o.item));
        packetPutU16(p, static_cast<uint16_t>(o.count));
    }
    packetPutU32(p, blessingItem);
    packetPutU32(p, blessingBonus);
    p.insert(p.end(), {0, 0});
    for (uint32_t cost : removalCost) packetPutU32(p, cost);
    p.push_back(failReturn);
    peer.seal(msg::RuneReply, p, out);
}

void runeRefuse(Peer& peer, uint8_t sub, uint8_t code, uint32_t value, std::vector<uint8_t>& out) {
    std::vector<uint8_t> p{3, code};
    packetPutU32(p, value);
    peer.seal(msg::RuneReply, p, out);
    logLine("event rune " + std::to_string(sub) + " refused " + std::to_string(code) + " " + std::to_string(value));
}

std::string ringText(const FakeRunes& s) {
    std::string t;
    for (const FakeRuneSlot& slot : s.slots) t += slot.hasRune ? std::to_string(slot.rune.kind) : std::string("-");
    return t;
}

// The rune money, bag and ring as one log line after each change.
void logChange(const FakeWorld& w, const std::string& what) {
    logLine("event rune " + what + " money " + std::to_string(w.money) + " bag " + std::to_string(w.runes.bag.size()) +
            " ring " + ringText(w.runes));
}

// Reads the listed bag indices' fingerprints; false when one is missing or names another rune.
bool fingerprintsMatch(const FakeRunes& s, kovrane::PacketReader& r, std::initializer_list<int> indices) {
    for (int i : indices) {
        if (r.remaining() < 4) return false;
        const uint32_t fp = r.readU32();
        if (i < 0 || static_cast<size_t>(i) >= s.bag.size() || fingerprint(s.bag[static_cast<size_t>(i)]) != fp)
            return false;
    }
    return true;
}

void runeResult(Peer& peer, const std::vector<uint8_t>& body, std::vector<uint8_t>& out) {
    std::vector<uint8_t> p;
    p.reserve(body.size() + 1);
    p.push_back(2);
    p.insert(p.end(), body.begin(), body.end());
    peer.seal(msg::RuneReply, p, out);
}

bool pay(Peer& peer, FakeWorld& w, uint8_t sub, uint32_t cost, std::vector<uint8_t>& out) {
    if (cost > w.money) {
        runeRefuse(peer, sub, 5, cost, out);
        return false;
    }
    w.money -= cost;
    return true;
}

// A slot the rune may go into: open (else code 4 with the level or 7 with the price) and of its type (code 6).
bool slotTakes(Peer& peer, const FakeRunes& s, uint8_t sub, int slot, const FakeRune& r, std::vector<uint8_t>& out) {
    if (slot < 0 || static_cast<size_t>(slot) >= s.slots.size()) {
        runeRefuse(peer, sub, 3, 0, out);
        return false;
    }
    const FakeRuneSlot& sl = s.slots[static_cast<size_t>(slot)];
    if (sl.state == 0) {
        runeRefuse(peer, sub, 4, sl.levelNeeded, out);
        return false;
    }
    if (sl.state == 1) {
        runeRefuse(peer, sub, 7, sl.openPrice, out);
        return false;
    }
    if (typeOfKind(r.kind) != sl.type) {
        runeRefuse(peer, sub, 6, 0, out);
        return false;
    }
    return true;
}

void answerRune(Peer& peer, FakeWorld& w, uint8_t sub, kovrane::PacketReader& r, std::vector<uint8_t>& out) {
    FakeRunes& s = w.runes;
    switch (sub) {
        case 1:
            sendData(peer, w, out);
            logChange(w, "data");
            return;
        case 2: {  // put in, replacing what is there
            const int index = r.readU8(), slot = r.readU8();
            if (!fingerprintsMatch(s, r, {index})) return runeRefuse(peer, sub, 3, 0, out);
            const FakeRune in = s.bag[static_cast<size_t>(index)];
            if (!slotTakes(peer, s, sub, slot, in, out)) return;
            FakeRuneSlot& sl = s.slots[static_cast<size_t>(slot)];
            if (sl.hasRune && !pay(peer, w, sub, removalCost[std::clamp<int>(sl.rune.grade, 1, 6) - 1], out)) return;
            s.bag.erase(s.bag.begin() + index);
            if (sl.hasRune) s.bag.push_back(sl.rune);
            sl.rune = in;
            sl.hasRune = true;
            sendData(peer, w, out);
            runeResult(peer, {2}, out);
            sendOwnStatus(peer, w, out);
            logChange(w, "put " + std::to_string(index) + " " + std::to_string(slot));
            return;
        }
        case 3: {  // take out
            const int slot = r.readU8();
            if (slot >= static_cast<int>(s.slots.size()) || !s.slots[static_cast<size_t>(slot)].hasRune)
                return runeRefuse(peer, sub, 3, 0, out);
            FakeRuneSlot& sl = s.slots[static_cast<size_t>(slot)];
            if (static_cast<int>(s.bag.size()) >= s.capacity) return runeRefuse(peer, sub, 8, s.capacity, out);
            if (!pay(peer, w, sub, removalCost[std::clamp<int>(sl.rune.grade, 1, 6) - 1], out)) return;
            s.bag.push_back(sl.rune);
            sl.hasRune = false;
            sl.rune = FakeRune{};
            sendData(peer, w, out);
            runeResult(peer, {3}, out);
            sendOwnStatus(peer, w, out);
            logChange(w, "take " + std::to_string(slot));
            return;
        }
        case 4: {  // identify one unidentified rune
            if (countOf(w, unidentifiedItem) < 1) return runeRefuse(peer, sub, 9, unidentifiedItem, out);
            if (static_cast<int>(s.bag.size()) >= s.capacity) return runeRefuse(peer, sub, 8, s.capacity, out);
            if (!pay(peer, w, sub, identifyCost, out)) return;
            takeItem(w, unidentifiedItem, 1);
            const FakeRune made = rune(6, 2, 8, {{5, 2}});
            s.bag.push_back(made);
            std::vector<uint8_t> body{4};
            putRune(body, made);
            runeResult(peer, body, out);
            sendData(peer, w, out);
            sendInventory(peer, w, out);
            sendOwnStatus(peer, w, out);
            logChange(w, "identify");
            return;
        }
        case 5: {  // synthesis of three runes of one grade
            const int a = r.readU8(), b = r.readU8(), c = r.readU8(), flags = r.readU8();
            if (a == b || b == c || a == c || !fingerprintsMatch(s, r, {a, b, c})) return runeRefuse(peer, sub, 3, 0, out);
            const int grade = s.bag[static_cast<size_t>(a)].grade;
            if (s.bag[static_cast<size_t>(b)].grade != grade || s.bag[static_cast<size_t>(c)].grade != grade)
                return runeRefuse(peer, sub, 10, 0, out);
            if (grade >= 6) return runeRefuse(peer, sub, 11, 0, out);
            const bool charm = flags & 1, blessing = flags & 2;
            if (charm && countOf(w, charmItem) < 1) return runeRefuse(peer, sub, 14, charmItem, out);
            if (blessing && countOf(w, blessingItem) < 1) return runeRefuse(peer, sub, 14, blessingItem, out);
            const size_t g = static_cast<size_t>(std::clamp(grade, 1, 5) - 1);
            if (!pay(peer, w, sub, synthCost[g], out)) return;
            if (charm) takeItem(w, charmItem, 1);
            if (blessing) takeItem(w, blessingItem, 1);
            const bool guaranteed = pityMax[g] > 0 && s.pity[g] >= pityMax[g];
            const bool ok = successRate[g] >= 1000000 || guaranteed || s.synthTries++ % 2 == 0;
            std::vector<FakeRune> used;
            for (int i : {a, b, c}) used.push_back(s.bag[static_cast<size_t>(i)]);
            std::vector<int> gone{a, b, c};
            std::sort(gone.rbegin(), gone.rend());
            for (int i : gone) s.bag.erase(s.bag.begin() + i);
            std::vector<uint8_t> body{5, static_cast<uint8_t>(ok ? 1 : 0), static_cast<uint8_t>(guaranteed ? 1 : 0)};
            if (ok) {
                s.pity[g] = 0;
                const FakeRune made = rune(used[0].kind, static_cast<uint8_t>(grade + 1),
                                           static_cast<int16_t>(used[0].mainValue + 5), used[0].subs);
                s.bag.push_back(made);
                body.push_back(1);
                putRune(body, made);
                body.push_back(0);
            } else {
                ++s.pity[g];
                const size_t back = charm ? charmReturn : failReturn;
                body.push_back(0);
                body.push_back(static_cast<uint8_t>(back));
                for (size_t i = 0; i < back; ++i) {
                    s.bag.push_back(used[i]);
                    putRune(body, used[i]);
                }
            }
            runeResult(peer, body, out);
            sendData(peer, w, out);
            if (charm || blessing) sendInventory(peer, w, out);
            sendOwnStatus(peer, w, out);
            logChange(w, std::string("synthesis ") + (ok ? "success" : "failure") + " grade " + std::to_string(grade));
            return;
        }
        case 6: {  // open a slot with DN
            const int slot = r.readU8();
            if (slot >= static_cast<int>(s.slots.size())) return runeRefuse(peer, sub, 3, 0, out);
            FakeRuneSlot& sl = s.slots[static_cast<size_t>(slot)];
            if (sl.state == 0) return runeRefuse(peer, sub, 4, sl.levelNeeded, out);
            if (sl.state == 2) return runeRefuse(peer, sub, 3, 0, out);
            if (!pay(peer, w, sub, sl.openPrice, out)) return;
            sl.state = 2;
            sendData(peer, w, out);
            sendOwnStatus(peer, w, out);
            logChange(w, "open " + std::to_string(slot));
            return;
        }
        case 7: {  // decompose into essence
            const int index = r.readU8();
            if (!fingerprintsMatch(s, r, {index})) return runeRefuse(peer, sub, 3, 0, out);
            const uint32_t gained = essenceByGrade[std::clamp<int>(s.bag[static_cast<size_t>(index)].grade, 1, 6) - 1];
            s.bag.erase(s.bag.begin() + index);
            s.essence += gained;
            std::vector<uint8_t> body{7};
            packetPutU32(body, gained);
            runeResult(peer, body, out);
            sendData(peer, w, out);
            logChange(w, "decompose " + std::to_string(index) + " essence " + std::to_string(s.essence));
            return;
        }
        case 8: {  // exchange fragments (and DN) for an item
            const size_t offer = r.readU8();
            if (offer >= std::size(kOffers)) return runeRefuse(peer, sub, 3, 0, out);
            const Offer& o = kOffers[offer];
            // Short of fragments: the refusal tells how many the offer takes.
            if (countOf(w, fragmentItem) < static_cast<int32_t>(o.fragments)) return runeRefuse(peer, sub, 14, o.fragments, out);
            if (freeCell(w) < 0) return runeRefuse(peer, sub, 8, 0, out);
            if (!pay(peer, w, sub, o.dn, out)) return;
            takeItem(w, fragmentItem, static_cast<int32_t>(o.fragments));
            giveItem(w, o.item, o.count);
            std::vector<uint8_t> body{8};
            packetPutU32(body, static_cast<uint32_t>(o.item));
            packetPutU16(body, static_cast<uint16_t>(o.count));
            runeResult(peer, body, out);
            sendData(peer, w, out);
            sendInventory(peer, w, out);
            sendOwnStatus(peer, w, out);
            logChange(w, "exchange " + std::to_string(offer));
            return;
        }
        case 9:
        case 10: {  // a rune box: rare, or hero of the chosen type
            const int32_t box = sub == 9 ? rareBoxItem : heroBoxItem;
            const int type = sub == 10 ? r.readU8() : 1;
            if (type > 2) return runeRefuse(peer, sub, 3, 0, out);
            if (countOf(w, box) < 1) return runeRefuse(peer, sub, 14, static_cast<uint32_t>(box), out);
            if (static_cast<int>(s.bag.size()) >= s.capacity) return runeRefuse(peer, sub, 8, s.capacity, out);
            takeItem(w, box, 1);
            const uint8_t kinds[3] = {1, 3, 6};
            const FakeRune made = rune(kinds[type], sub == 9 ? 3 : 4, sub == 9 ? 14 : 22);
            s.bag.push_back(made);
            std::vector<uint8_t> body{sub};
            putRune(body, made);
            runeResult(peer, body, out);
            sendData(peer, w, out);
            sendInventory(peer, w, out);
            logChange(w, std::string(sub == 9 ? "rare box" : "hero box"));
            return;
        }
        default:
            runeRefuse(peer, sub, 3, 0, out);
            return;
    }
}

}  // namespace

bool answerRuneRequest(Peer& peer, Session& s, uint8_t opcode, const std::vector<uint8_t>& payload,
                       std::vector<uint8_t>& out) {
    if (opcode != msg::RuneRequest || !s.world.entered) return false;
    FakeWorld& w = s.world;
    makeRunes(w.runes);
    kovrane::PacketReader r(payload.data(), payload.size());
    const uint8_t sub = r.readU8();
    try {
        answerRune(peer, w, sub, r, out);
    } catch (const kovrane::PacketError&) {
        runeRefuse(peer, sub, 3, 0, out);
    }
    return true;
}

bool answerRuneChat(Peer& peer, Session& s, const std::string& text, std::vector<uint8_t>& out) {
    if (text != "/runes") return false;
    FakeWorld& w = s.world;
    makeRunes(w.runes);
    w.eBodyShown = true;
    const std::pair<int32_t, int32_t> materials[] = {{unidentifiedItem, 2}, {fragmentItem, 150}, {rareBoxItem, 1},
                                                     {heroBoxItem, 1},      {charmItem, 1},      {blessingItem, 1}};
    for (const auto& [id, n] : materials)
        if (countOf(w, id) == 0) giveItem(w, id, n);
    sendInventory(peer, w, out);
    sendData(peer, w, out);
    logChange(w, "materials");
    return true;
}

}  // namespace fakegame
