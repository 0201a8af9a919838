/*
 * Sends rune operations one at a time and writes the answers into improve.runes. sendRuneRequest
 * notes the operation in pendingSub with its time; a result or refusal clears it, and otherwise it
 * stops counting after runeInFlightSeconds. onRuneReply reads the kind byte and hands the rest to
 * one of three readers. A data reply replaces slots, bag and effects, then drops picks and a
 * selection that lie past the end of the new bag. Fields are read strictly in sequence, so even
 * unwanted ones must be consumed.
 */
#include "core/BuildConfig.h"
#include "core/Language.h"
#include "core/Game.h"
#include "core/Log.h"
#include "net/Messages.h"
#include "net/PacketReader.h"

#include <algorithm>
#include <cstdio>

// RuneRequest with its guard, and the three kinds of RuneReply: the data, an operation's result, a refusal.
namespace kovrane {

namespace {

constexpr float runeInFlightSeconds = 3.0f;
constexpr float runeSendGapSeconds = 0.3f;
constexpr float runeResultNoticeSeconds = 3.0f;
constexpr float runeRefusalNoticeSeconds = 2.5f;
// The data reply's extension: six counts (24 bytes) and the resonance grade after them.
constexpr size_t runeExtensionBytes = 25;
constexpr size_t runeRemovalTailBytes = 25;

void readRuneData(Game& g, PacketReader& r) {
    RuneState& s = g.improve.runes;
    s.enabled = r.readU8() != 0;
    const int32_t slotCount = r.readU8();
    s.slots.resize(static_cast<size_t>(slotCount));
    for (RuneSlot& slot : s.slots) {
        RuneSlot next;
        next.type = r.readU8();
        next.levelNeeded = r.readU8();
        next.openPrice = static_cast<int32_t>(r.readU32());
        next.state = r.readU8();
        next.hasRune = r.readU8() != 0;
        if (next.hasRune) next.rune = readRuneRecord(r);
        slot = std::move(next);
    }
    const uint16_t rawCount = r.readU16();
    // A count with the top bit set is taken as an empty bag, not as 32768 or more runes.
    const size_t bagCount = (rawCount & 0x8000) ? 0 : rawCount;
    s.bag.resize(bagCount);
    for (RuneRecord& rune : s.bag) rune = readRuneRecord(r);
    s.bagCapacity = r.readU8();
    const int32_t rows = r.readU8();
    for (int32_t i = 0; i < rows; ++i) {
        const int32_t count = r.readU8(), max = r.readU8();
        const int32_t rate = static_cast<int32_t>(r.readU32()), cost = static_cast<int32_t>(r.readU32());
        // Only the first 5 rows are kept, but the skip comes after the reads so that the next row
        // starts at the right byte.
        if (i >= 5) continue;
        s.pityCount[static_cast<size_t>(i)] = count;
        s.pityMax[static_cast<size_t>(i)] = max;
        s.successRate[static_cast<size_t>(i)] = rate;
        s.synthCost[static_cast<size_t>(i)] = cost;
    }
    s.identifyCost = static_cast<int32_t>(r.readU32());
    s.unidentifiedCount = static_cast<int32_t>(r.readU32());
    s.fragments = static_cast<int32_t>(r.readU32());
    // The list is the ring's whole sum each time: a stat no rune gives any more is simply left out.
    s.effectNow.fill(0);
    s.effectCap.fill(0);
    s.effectRaw.fill(0);
    const int32_t effects = r.readU8();
    for (int32_t i = 0; i < effects; ++i) {
        const int32_t index = r.readU8();
        const int32_t now = r.readI16(), cap = r.readI16(), raw = r.readI16();
        // Indexes 0 to 8 are stored; a higher one is skipped only after its 7 bytes have been
        // read.
        if (index > 8) continue;
        s.effectNow[static_cast<size_t>(index)] = now;
        s.effectCap[static_cast<size_t>(index)] = cap;
        s.effectRaw[static_cast<size_t>(index)] = raw;
    }
    // The costs stay at -1 when the reply carries no removal tail.
    s.removalCost.fill(-1);

    // Read only when the resonance grade after the six counts is there too: with 24 bytes the reply would stop
    // half applied.
    if (r.remaining() >= runeExtensionBytes) {
        s.essence = static_cast<int32_t>(r.readU32());
        s.charmCount = static_cast<int32_t>(r.readU32());
        // The third of the six counts is read and dropped to reach the next one.
        r.readU32();
        s.rareBoxCount = static_cast<int32_t>(r.readU32());
        s.heroBoxCount = static_cast<int32_t>(r.readU32());
        s.blessingCount = static_cast<int32_t>(r.readU32());
        s.resonanceGrade = r.readU8();
        s.resonanceBonuses.clear();
        if (r.remaining() > 0) {
            const int32_t n = r.readU8();
            // An entry takes 3 bytes, so a list cut short ends at its last whole entry whatever n
            // says.
            for (int32_t i = 0; i < n && r.remaining() >= 3; ++i) {
                // Read into a local first, because C++ does not fix the order in which call
                // arguments are evaluated.
                const int32_t stat = r.readU8();
                s.resonanceBonuses.emplace_back(stat, r.readI16());
            }
        }
        // Entries the reply does not reach keep their earlier values.
        for (size_t i = 0; i < s.essenceByGrade.size() && r.remaining() > 0; ++i) s.essenceByGrade[i] = r.readU8();
        if (r.remaining() > 0) s.charmReturn = r.readU8();
        s.offers.clear();
        if (r.remaining() > 0) {
            const int32_t n = r.readU8();
            for (int32_t i = 0; i < n && r.remaining() >= 14; ++i) {
                RuneOffer o;
                o.fragments = r.readU32();
                o.dn = r.readU32();
                o.itemId = r.readU32();
                o.count = r.readI16();
                s.offers.push_back(o);
            }
        }
        if (r.remaining() >= 8) {
            s.blessingItem = static_cast<int32_t>(r.readU32());
            s.blessingBonus = static_cast<int32_t>(r.readU32());
        }
        if (r.remaining() >= 2) r.skip(2);
        // Tested as one block, so the costs and failReturn are updated together or not at all.
        if (r.remaining() >= runeRemovalTailBytes) {
            for (int32_t& cost : s.removalCost) cost = static_cast<int32_t>(r.readU32());
            s.failReturn = r.readU8();
        }
    }

    s.loaded = true;
    // Data completes only request 6; another pending operation waits for its own result or
    // refusal, or for the timeout.
    if (s.pendingSub == 6) s.pendingSub = 0;
    // A toggle goes off when its item has run out. Without the extension, these tests use the
    // counts kept from an earlier reply.
    if (s.charmCount < 1) s.useCharm = false;
    if (s.blessingCount < 1) s.useBlessing = false;
    const int32_t size = static_cast<int32_t>(s.bag.size());
    // Picks are bag indexes: if the new bag holds 10 runes, picks 3 and 12 become just 3.
    std::erase_if(s.picks, [size](int32_t i) { return i >= size; });
    // Values from runeRingSelectionBase up are not bag indexes, so the bag's size does not affect
    // them.
    if (s.selection >= 0 && s.selection < runeRingSelectionBase && s.selection >= size) s.selection = -1;
}

void readRuneResult(Game& g, PacketReader& r) {
    RuneState& s = g.improve.runes;
    s.pendingSub = 0;
    const int32_t op = r.readU8();
    // Wipes lastResult, so a case must call this before it stores its rune or amount there.
    auto fresh = [&s, &g](int32_t kind) {
        s.lastResult = RuneResult{};
        s.lastResult.kind = kind;
        s.lastResult.ok = true;
        s.lastResult.time = g.now;
    };
    switch (op) {
        case 4: {
            RuneRecord rune = readRuneRecord(r);
            fresh(4);
            s.lastResult.rune = std::move(rune);
            g.notify(pickLanguage(g.language, "감정 완료: ", "鉴定完成: ") + g.runeName(s.lastResult.rune), runeResultNoticeSeconds);
            break;
        }
        case 5: {
            // Filled without fresh, since this operation can also report failure. The rune is
            // present only when its flag byte is set, and the list of returned runes follows
            // either way.
            RuneResult res;
            res.kind = 5;
            res.ok = r.readU8() != 0;
            res.guaranteed = r.readU8() != 0;
            res.time = g.now;
            if (r.readU8() != 0) res.rune = readRuneRecord(r);
            const int32_t n = r.readU8();
            for (int32_t i = 0; i < n; ++i) res.returned.push_back(readRuneRecord(r));
            s.lastResult = std::move(res);
            s.picks.clear();
            // res has been moved from by now, so the text is built from the stored result.
            const RuneResult& done = s.lastResult;
            std::string text;
            if (done.ok) {
                text = done.guaranteed ? pickLanguage(g.language, "보장 성공! ", "保底成功！") : pickLanguage(g.language, "합성 성공! ", "合成成功！");
                text += g.runeName(done.rune);
            } else {
                char buf[96];
                std::snprintf(buf, sizeof buf, pickLanguage(g.language, "합성 실패 - %zu개 돌려받음", "合成失败 - 返还%zu个"),
                              done.returned.size());
                text = buf;
            }
            g.notify(text, runeResultNoticeSeconds);
            break;
        }
        case 7: {
            const int32_t amount = static_cast<int32_t>(r.readU32());
            fresh(7);
            s.lastResult.amount = amount;
            s.selection = -1;
            char buf[96];
            std::snprintf(buf, sizeof buf, pickLanguage(g.language, "분해: 정수 %d개", "分解: 精华 %d"), amount);
            g.notify(buf, runeResultNoticeSeconds);
            break;
        }
        case 8: {
            r.readU32();
            const int32_t amount = r.readI16();
            fresh(8);
            s.lastResult.amount = amount;
            g.notify(pickLanguage(g.language, "교환 완료", "兑换完成"), runeResultNoticeSeconds);
            break;
        }
        case 9:
        case 10: {
            RuneRecord rune = readRuneRecord(r);
            fresh(op);
            s.lastResult.rune = std::move(rune);
            s.heroChoice = -1;
            g.notify(pickLanguage(g.language, "상자 개봉: ", "开箱: ") + g.runeName(s.lastResult.rune), runeResultNoticeSeconds);
            break;
        }
        // Any other operation just drops the selection: no notice is shown and lastResult keeps
        // the previous outcome.
        default: s.selection = -1; break;
    }
}

void readRuneRefusal(Game& g, PacketReader& r) {
    RuneState& s = g.improve.runes;
    const int32_t code = r.readU8();
    const int32_t value = static_cast<int32_t>(r.readU32());
    // Taken before pendingSub is cleared, because runeRequestPending tests that field.
    const bool inFlight = g.runeRequestPending();
    const int32_t sub = s.pendingSub;
    s.pendingSub = 0;
    if (code == 1) {
        // Unloading makes runesEnabled false, and runePanelActive with it, until the next data
        // reply.
        s.loaded = false;
        s.confirmMode = 0;
    }
    // tickRunePage sends its refresh without setting pendingSub, so with no operation in flight
    // its refusals 1 and 2 bring up no notice.
    if (!inFlight && (code == 1 || code == 2)) return;
    if (code == 8 && inFlight && (sub == 7 || sub == 8)) {
        g.notify(pickLanguage(g.language, "가방에 빈 칸이 없어요 - 가방을 비워 주세요", "背包已满 - 请先整理背包"),
                 runeRefusalNoticeSeconds);
        return;
    }
    g.notify(g.runeRefusalText(code, value), runeRefusalNoticeSeconds);
}

}  // namespace

bool Game::runeRequestPending() const {
    const RuneState& s = improve.runes;
    return s.pendingSub != 0 && now - s.pendingSince < runeInFlightSeconds;
}

bool Game::runesEnabled() const { return improve.runes.loaded && improve.runes.enabled && build::number >= runeMinBuild; }

// Returns false with the rune state unchanged when bytes is empty, an operation is in flight, the
// last send is under 0.3 seconds old, or no payload can be made. The last two waits are separate:
// a result after 0.1 seconds ends the first, but the next send still has to wait out the gap.
bool Game::sendRuneRequest(const std::vector<int32_t>& bytes, const std::vector<int32_t>& fingerprintOf) {
    RuneState& s = improve.runes;
    if (bytes.empty() || runeRequestPending() || now - s.lastSendTime < runeSendGapSeconds) return false;
    const auto payload = runeRequestPayload(bytes, fingerprintOf, s.bag, runeFingerprintsWanted(s));
    if (!payload) {
        logf("[runes] request %d not sent: an argument does not fit a byte", bytes.front());
        return false;
    }
    send(makePacket(msg::RuneRequest, *payload));
    s.lastSendTime = s.pendingSince = now;
    s.pendingSub = bytes.front();
    s.confirmMode = 0;
    // The selection or picks go at sending, not on the answer, so a refusal does not bring them
    // back.
    if (s.pendingSub == 2 || s.pendingSub == 7) s.selection = -1;
    if (s.pendingSub == 5) s.picks.clear();
    return true;
}

// Considers slots of the type in state 2: the first empty one wins, else the first occupied one,
// else -1. If slots 0 and 3 match and only 0 is filled, the answer is 3; if both are filled, it is
// 0.
int32_t Game::findRuneSlot(int32_t type) const {
    const std::vector<RuneSlot>& slots = improve.runes.slots;
    int32_t open = -1;
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].type != type || slots[i].state != 2) continue;
        if (!slots[i].hasRune) return static_cast<int32_t>(i);
        if (open < 0) open = static_cast<int32_t>(i);
    }
    return open;
}

std::string Game::runeName(const RuneRecord& rune) const { return runeNameText(rune, language); }
std::string Game::runeStatText(int32_t stat, int32_t value) const {
    return runeStatLine(stat, value, items.charClass, language);
}
std::string Game::runeRefusalText(int32_t code, int32_t value) const { return runeRefusalLine(code, value, language); }

// An unknown kind leaves the rune state as it was, including a pending operation.
void Game::onRuneReply(PacketReader& r) {
    switch (r.readU8()) {
        case 1: readRuneData(*this, r); break;
        case 2: readRuneResult(*this, r); break;
        case 3: readRuneRefusal(*this, r); break;
        default: break;
    }
}

}  // namespace kovrane
