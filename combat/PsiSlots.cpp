#include "core/CharacterPrefs.h"
#include "core/Game.h"

#include <algorithm>

// The psionic quick slots and the attack button's psionic, with their automatic-use flags: per character in
// psi_slots.txt and psi_auto.txt, loaded and reconciled after every known-psionics notice.
namespace kovrane {

namespace {

const char* const slotsFile = "psi_slots.txt";
const char* const autoFile = "psi_auto.txt";

int32_t psiLevel(const GameData& data, int32_t id) {
    for (const PsiRow& row : data.psiRows)
        if (row.id == id) return row.level;
    return 0;
}

// Value i of the character's line, or fallback when the line is missing or too short.
int32_t valueOf(const std::vector<int32_t>* line, size_t i, int32_t fallback) {
    return line && i < line->size() ? (*line)[i] : fallback;
}

}  // namespace

void Game::loadPsiPrefs() {
    CombatState& c = combat;
    if (ownName != c.psiPrefsOwner) {
        c.psiPrefsOwner = ownName;
        const CharacterLines slots = loadCharacterLines(slotsFile), flags = loadCharacterLines(autoFile);
        const auto slotLine = slots.find(ownName);
        const auto flagLine = flags.find(ownName);
        const std::vector<int32_t>* s = slotLine == slots.end() ? nullptr : &slotLine->second;
        const std::vector<int32_t>* f = flagLine == flags.end() ? nullptr : &flagLine->second;
        for (size_t i = 0; i < c.psiSlots.size(); ++i) c.psiSlots[i] = valueOf(s, i, -1);
        c.attackPsionicId = valueOf(s, 5, -1);
        for (size_t i = 0; i < c.psiAuto.size(); ++i) c.psiAuto[i] = valueOf(f, i, 0) != 0;
        c.lastBuffOfGroup.clear();
        c.psiSeen.clear();
        c.psiSlotsFromFile = s != nullptr;
    }
    const bool anyKnown = !c.psionics.empty();
    const auto known = [&](int32_t id) { return findPsionic(id) != nullptr; };
    // Psionics known when a saved line is first applied are the player's to place.
    if (c.psiSlotsFromFile && anyKnown) {
        for (const Psionic& p : c.psionics) c.psiSeen.insert(p.id);
        c.psiSlotsFromFile = 0;
    }
    if (anyKnown) std::erase_if(c.psiSeen, [&](int32_t id) { return !known(id); });

    bool changed = false;
    // An empty known list is no reason to forget the saved slots: it may be a passing notice, and the slots
    // would never be filled again.
    if (anyKnown) {
        for (int32_t& slot : c.psiSlots)
            if (slot >= 0 && !known(slot)) slot = -1, changed = true;
        if (c.attackPsionicId >= 0 && !known(c.attackPsionicId)) c.attackPsionicId = -1, changed = true;
    }

    std::vector<const Psionic*> byLevel;
    for (const Psionic& p : c.psionics) byLevel.push_back(&p);
    std::stable_sort(byLevel.begin(), byLevel.end(), [&](const Psionic* a, const Psionic* b) {
        return psiLevel(data, a->id) < psiLevel(data, b->id);
    });
    for (const Psionic* p : byLevel) {
        if (!c.psiSeen.insert(p->id).second) continue;
        if (std::find(c.psiSlots.begin(), c.psiSlots.end(), p->id) != c.psiSlots.end()) continue;
        auto empty = std::find(c.psiSlots.begin(), c.psiSlots.end(), -1);
        if (empty == c.psiSlots.end()) continue;
        *empty = p->id;
        changed = true;
    }
    if (changed) savePsiSlots();
}

void Game::savePsiSlots() {
    const CombatState& c = combat;
    std::vector<int32_t> values(c.psiSlots.begin(), c.psiSlots.end());
    values.push_back(c.attackPsionicId);
    saveCharacterLine(slotsFile, ownName, values);
}

void Game::savePsiAuto() { saveCharacterLine(autoFile, ownName, {combat.psiAuto.begin(), combat.psiAuto.end()}); }

int32_t Game::quickSlotPsionic(int32_t slot) const {
    if (slot < 0 || slot >= static_cast<int32_t>(combat.psiSlots.size())) return -1;
    const int32_t id = combat.psiSlots[static_cast<size_t>(slot)];
    return id >= 0 && findPsionic(id) ? id : -1;
}

int32_t Game::quickSlotPsionicOrDefault(int32_t slot, bool& usedDefault) const {
    usedDefault = false;
    if (slot < 0 || slot >= static_cast<int32_t>(combat.psiSlots.size())) return -1;
    if (const int32_t id = quickSlotPsionic(slot); id >= 0) return id;
    // The empty slots take the server's suggestions in turn.
    size_t n = 0;
    for (int32_t j = 0; j < slot; ++j) n += quickSlotPsionic(j) < 0;
    if (n >= combat.defaultSlotOrder.size()) return -1;
    usedDefault = true;
    return combat.defaultSlotOrder[n].psionic;
}

int32_t Game::attackButtonPsionic() const {
    const int32_t id = combat.attackPsionicId;
    return id >= 0 && findPsionic(id) ? id : -1;
}

}  // namespace kovrane
