/*
 * Turns gacha reply bytes into GachaState and RevealCards, and builds the request bytes that go
 * the other way. A state reply is parsed into a copy that replaces the caller's state at the very
 * end, so an error midway leaves the old one whole. The copy begins as the old state, which is how
 * the tab, the selection and a running reveal survive a refresh. Results take two calls,
 * readGachaCards and then startGachaReveal, so nothing changes until the reading has succeeded.
 */
#include "improve/GachaReply.h"

#include "improve/RevealConfig.h"
#include "net/Packet.h"
#include "net/PacketReader.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace kovrane {
namespace {

// The least bytes of one catalogue entry: id, look, grade, extra, two empty names, owned.
constexpr size_t catalogueEntryMinBytes = 2 + 2 + 1 + 1 + 2 + 2 + 2;

// u8 n, then up to n pairs; stops quietly once fewer than 3 bytes remain.
std::vector<StatBonus> readStatList(PacketReader& r) {
    std::vector<StatBonus> stats;
    if (r.remaining() < 1) return stats;
    const uint8_t n = r.readU8();
    // With n = 4 and 7 bytes left, two stats are read and the last byte stays for whatever is read
    // next.
    for (uint8_t i = 0; i < n && r.remaining() >= 3; ++i) {
        StatBonus s;
        s.type = r.readU8();
        s.value = r.readI16();
        stats.push_back(s);
    }
    return stats;
}

// The pointer goes into g.catalogue and is good only until that vector is reassigned.
const TransformKind* findKind(const GachaState& g, int32_t id) {
    for (const TransformKind& k : g.catalogue)
        if (k.id == id) return &k;
    return nullptr;
}

}  // namespace

// The parts after the catalogue are entered only while bytes remain, so a reply that ends there is
// valid and leaves the sets and count bonuses empty.
GachaStateReadNotes applyGachaStateReply(GachaState& state, PacketReader& r, uint8_t subType) {
    GachaState g = state;
    GachaStateReadNotes notes;
    const bool six = subType == 6;

    g.tickets = static_cast<int32_t>(r.readU32());
    g.currentTransform = r.readI16();
    g.synthesisCount = r.readU8();
    g.multiDrawCount = r.readU8();
    const uint8_t rateCount = r.readU8();
    const int32_t oldGradeCount = g.gradeCount;
    g.gradeCount = six ? 6 : 3;
    g.drawRate.fill(0);
    g.synthesisRate.fill(0);

    for (uint8_t i = 0; i < rateCount; ++i) {
        const uint8_t grade = r.readU8();
        if (six) {
            const int32_t draw = static_cast<int32_t>(r.readU32());
            const int32_t synth = static_cast<int32_t>(r.readU32());
            // The row has been read in full by now, so dropping an out-of-range grade keeps the
            // reader aligned and the index within 1..6.
            if (grade >= 1 && grade <= 6) {
                g.drawRate[grade] = draw;
                g.synthesisRate[grade] = synth;
            }
        } else {
            // Scaled to the parts per million that formatRatePercent takes: 250 becomes 25000,
            // printed as 2.5.
            const int32_t rate = r.readI16();
            if (grade >= 1 && grade <= 3) g.drawRate[grade] = rate * 100;
        }
    }
    // The three-grade form always synthesises grades 1 and 2 and never grade 3.
    if (!six) g.synthesisRate[1] = g.synthesisRate[2] = 1000000;

    // A page number means another grade once the grade count changes, so the window returns to the
    // first page. The collection page, 9, does not depend on grades and stays.
    if (g.gradeCount != oldGradeCount && g.tab != 9) g.tab = 1;

    const uint16_t count = r.readU16();
    // A count the message cannot hold is a cut message: nothing is sized by it.
    if (static_cast<size_t>(count) * catalogueEntryMinBytes > r.remaining()) throw PacketError("packet too short");
    // Fresh entries, so that nothing an earlier reply put in a kind, such as its body row, carries
    // over.
    g.catalogue.assign(count, TransformKind{});
    for (TransformKind& k : g.catalogue) {
        k.id = r.readI16();
        k.look = r.readI16();
        k.grade = r.readU8();
        k.extra = r.readU8();
        k.nameKo = r.readString();
        k.nameZh = r.readString();
        k.owned = r.readI16();
    }

    g.sets.clear();
    g.countBonuses.clear();
    if (r.remaining() >= 1) {
        // The stat lists come as one block after the whole catalogue, in catalogue order, not
        // inside the entries.
        for (TransformKind& k : g.catalogue) k.stats = readStatList(r);
        if (r.remaining() >= 1) {
            const uint8_t n = r.readU8();
            for (uint8_t i = 0; i < n && r.remaining() >= 2; ++i) {
                CollectionSet set;
                set.id = r.readI16();
                set.nameKo = r.readString();
                set.nameZh = r.readString();
                const uint8_t m = r.readU8();
                for (uint8_t j = 0; j < m; ++j) set.members.push_back(r.readI16());
                set.stats = readStatList(r);
                g.sets.push_back(std::move(set));
            }
        }
        if (r.remaining() >= 1) {
            const uint8_t n = r.readU8();
            for (uint8_t i = 0; i < n && r.remaining() >= 2; ++i) {
                CountBonus bonus;
                bonus.kinds = r.readI16();
                bonus.stats = readStatList(r);
                g.countBonuses.push_back(std::move(bonus));
            }
        }
    }

    g.keepLookOffered = false;
    if (six) {
        size_t rowsRead = 0;
        for (TransformKind& k : g.catalogue) {
            if (r.remaining() < 2) break;
            k.bodyRow = r.readU8();
            k.bodyVariant = r.readU8();
            // One byte out of range clears both, so a row is not kept with a variant that does not
            // belong to it.
            if (k.bodyRow > 5 || k.bodyVariant > 6) k.bodyRow = k.bodyVariant = 0;
            ++rowsRead;
        }
        if (r.remaining() >= 1) {
            // Three kinds and 5 bytes give two full rows and one byte over: that byte is read as
            // the flag and the note is set.
            notes.keepLookFromCutBodyRows = rowsRead < g.catalogue.size();
            g.keepLookOffered = true;
            g.keepLook = r.readU8() != 0;
        }
    }

    // A one-shot request: the first state reply opens the window and clears it, so later refreshes
    // leave a closed window closed.
    if (g.openOnState) {
        g.open = 1;
        g.openOnState = false;
    }
    g.stateKnown = true;

    // Keep each chosen id only while it is in the catalogue and owned often enough.
    std::map<int32_t, int32_t> kept;
    std::vector<int32_t> selection;
    for (int32_t id : g.selection) {
        const TransformKind* k = findKind(g, id);
        if (!k) continue;
        // kept counts the copies accepted so far. An id chosen three times with two owned passes
        // at 1 and 2 and is dropped at 3.
        if (kept[id] + 1 > k->owned) continue;
        ++kept[id];
        selection.push_back(id);
    }
    g.selection = std::move(selection);

    // A selected kind that is still listed keeps both the detail panel and the tab. Otherwise the
    // worn transform is selected and its page shown, or -1 when none is worn, which leaves the tab
    // alone.
    if (!(g.selectedId >= 0 && findKind(g, g.selectedId))) {
        g.selectedId = g.currentTransform != 0 ? g.currentTransform : -1;
        if (const TransformKind* k = findKind(g, g.selectedId)) g.tab = k->grade;
    }

    state = std::move(g);
    return notes;
}

std::vector<RevealCard> readGachaCards(const GachaState& state, PacketReader& r, uint8_t subType, int32_t& outcome) {
    outcome = -1;
    std::vector<RevealCard> cards;
    auto add = [&](int32_t id, bool isNew) {
        RevealCard card;
        card.id = id;
        const TransformKind* k = findKind(state, id);
        // An id the catalogue lacks is shown as grade 1 instead of failing the whole reveal.
        card.grade = k ? k->grade : 1;
        card.isNew = isNew;
        cards.push_back(card);
    };
    if (subType == 2) {
        const uint8_t n = r.readU8();
        // Three bytes per card: the i16 id and its new flag.
        if (static_cast<size_t>(n) * 3 > r.remaining()) throw PacketError("packet too short");
        for (uint8_t i = 0; i < n; ++i) {
            const int32_t id = r.readI16();
            add(id, r.readU8() != 0);
        }
    } else {
        // Sub-types 3 and 7 carry a single card without a new flag, so it is marked new here; 7
        // adds the outcome byte.
        add(r.readI16(), true);
        if (subType == 7) outcome = r.readU8() != 0 ? 1 : 0;
    }
    return cards;
}

void startGachaReveal(GachaState& g, std::vector<RevealCard> cards, uint8_t subType, int32_t outcome, float now) {
    g.revealCards = std::move(cards);
    g.synthesisOutcome = outcome;
    g.revealIsSynthesis = subType == 2 ? 0 : 1;
    g.revealStartedAt = now;
    // Emptied for draws as well as syntheses, so the synthesis slots are blank after any result.
    g.selection.clear();
    g.probabilityOpen = false;
    g.openAll = false;
    g.showIndex = -1;
    g.flashAt = g.heroShakeAt = g.burstAt = -100;
    g.burstCard = -1;
}

std::vector<std::string> revealEffectPictures(const RevealConfig& cfg,
                                              const std::function<std::vector<int32_t>(int32_t)>& frames) {
    std::vector<std::string> names;
    for (int32_t effect : {cfg.glowEff, cfg.heroBurstEff, cfg.mythPillarEff, cfg.mythBurstEff})
        for (int32_t frame : frames(effect)) {
            if (frame < 0) continue;
            char name[64];
            // The numbers are padded to three digits: effect 7, frame 12 gives
            // effects/Effect/eff007/f012.png.
            std::snprintf(name, sizeof name, "effects/Effect/eff%03d/f%03d.png", effect, frame);
            names.push_back(name);
        }
    return names;
}

std::vector<uint8_t> gachaStatePayload() { return {1}; }

std::vector<uint8_t> gachaDrawPayload(uint8_t count) { return {2, count}; }

std::vector<uint8_t> gachaSynthesisPayload(const std::vector<int32_t>& ids) {
    if (ids.size() > 255) return {};
    std::vector<uint8_t> p{3, static_cast<uint8_t>(ids.size())};
    // Ids are read as i16, and the cast sends the same 16 bits back.
    for (int32_t id : ids) putU16(p, static_cast<uint16_t>(id));
    return p;
}

std::vector<uint8_t> gachaWearPayload(int32_t transformId) {
    std::vector<uint8_t> p{4};
    putU16(p, static_cast<uint16_t>(transformId));
    return p;
}

std::vector<uint8_t> gachaKeepLookPayload(bool keep) { return {5, static_cast<uint8_t>(keep ? 1 : 0)}; }

}  // namespace kovrane
