#include "core/Game.h"

#include <algorithm>

// Clicks of the rune window that do not depend on its drawing: a tap on a bag rune by tab, and putting a rune
// into a ring slot.
namespace kovrane {

namespace {

constexpr float runeTapRefusalSeconds = 2.5f;
constexpr int32_t runeMaxPicks = 3;
constexpr int32_t runeTopGrade = 6;

}  // namespace

// Selections from 100 up read as ring slots: a bag index there can be used but not held as the selection.
void Game::toggleRuneSelection(int32_t index) {
    RuneState& s = improve.runes;
    if (index < 0 || index >= runeRingSelectionBase) return;
    s.selection = s.selection == index ? -1 : index;
}

void Game::onRuneBagTap(int32_t index) {
    RuneState& s = improve.runes;
    if (index < 0 || static_cast<size_t>(index) >= s.bag.size()) return;
    const RuneRecord& rune = s.bag[static_cast<size_t>(index)];
    if (s.tab == 1) {
        const auto picked = std::find(s.picks.begin(), s.picks.end(), index);
        if (picked != s.picks.end()) {
            s.picks.erase(picked);
            return;
        }
        const int32_t first = s.picks.empty() || static_cast<size_t>(s.picks.front()) >= s.bag.size()
                                  ? 0
                                  : s.bag[static_cast<size_t>(s.picks.front())].grade;
        if (rune.grade >= runeTopGrade) {
            notify(runeRefusalText(11, 0), runeTapRefusalSeconds);
        } else if (first != 0 && rune.grade != first) {
            notify(runeRefusalText(10, 0), runeTapRefusalSeconds);
        } else if (static_cast<int32_t>(s.picks.size()) < runeMaxPicks) {
            s.picks.push_back(index);
        }
        return;
    }
    if (s.tab == 0 && s.selection >= runeRingSelectionBase) {
        const size_t slot = static_cast<size_t>(s.selection - runeRingSelectionBase);
        if (slot < s.slots.size() && s.slots[slot].state == 2 && s.slots[slot].type == runeTypeOfKind(rune.kind)) {
            equipRune(index, static_cast<int32_t>(slot));
            return;
        }
    }
    toggleRuneSelection(index);
}

void Game::equipRune(int32_t bagIndex, int32_t slot) {
    RuneState& s = improve.runes;
    if (bagIndex < 0 || static_cast<size_t>(bagIndex) >= s.bag.size() || slot < 0 ||
        static_cast<size_t>(slot) >= s.slots.size() || runeRequestPending())
        return;
    if (!s.slots[static_cast<size_t>(slot)].hasRune) {
        if (sendRuneRequest({2, bagIndex, slot}, {bagIndex})) s.tab = 0;
        return;
    }
    s.confirmMode = 2;
    s.confirmBagIndex = bagIndex;
    s.confirmSlot = slot;
    s.confirmFingerprint = runeFingerprint(s.bag[static_cast<size_t>(bagIndex)]);
}

}  // namespace kovrane
