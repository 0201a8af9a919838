/*
 * Turns a click in the rune window into a change of the shared RuneState or a request passed to
 * sendRuneRequest. onRuneWindowClick tests the window's areas in a fixed order, and an open
 * confirmation takes the click before any of them. Bag cells lead to onRuneBagTap and the main
 * button to onRuneAction; both can reach equipRune, which sends at once for an empty slot and
 * opens the confirmation for a filled one. Both also read the same selection number, where -1 is
 * nothing, 0 to 99 a bag index and 100 up a ring slot.
 */
#include "core/Game.h"
#include "core/Language.h"
#include "improve/RuneLayout.h"
#include "ui/WindowManager.h"

#include <algorithm>

// Clicks of the rune window: its buttons by tab, a tap on a bag rune by tab, putting a rune into a ring slot and
// the confirmation dialog.
namespace kovrane {

namespace {

constexpr float runeTapRefusalSeconds = 2.5f;
constexpr int32_t runeMaxPicks = 3;
constexpr int32_t runeTopGrade = 6;
constexpr float runeFreshResultSeconds = 4.0f;
constexpr int32_t runeBlessingRefusalValue = 983;

// False for the empty selection -1 and for an index past the end of a bag that has since shrunk.
bool runeBagIndexIn(const RuneState& s, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < s.bag.size();
}

}  // namespace

// Selections from 100 up read as ring slots: a bag index there can be used but not held as the selection.
void Game::toggleRuneSelection(int32_t index) {
    RuneState& s = improve.runes;
    if (index < 0 || index >= runeRingSelectionBase) return;
    s.selection = s.selection == index ? -1 : index;
}

// On tab 1 a tap adds or removes a pick and leaves the selection alone. On tab 0 it first tries
// the selected ring slot, and in the remaining cases it toggles the selection.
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
        // The first pick fixes the grade: after a grade 3 pick, a grade 4 rune gets refusal 10.
        // The value 0 means no restriction, either because nothing is picked or because the first
        // index is no longer in the bag.
        const int32_t first = s.picks.empty() || static_cast<size_t>(s.picks.front()) >= s.bag.size()
                                  ? 0
                                  : s.bag[static_cast<size_t>(s.picks.front())].grade;
        if (rune.grade >= runeTopGrade) {
            notify(runeRefusalText(11, 0), runeTapRefusalSeconds);
        } else if (first != 0 && rune.grade != first) {
            notify(runeRefusalText(10, 0), runeTapRefusalSeconds);
        } else if (static_cast<int32_t>(s.picks.size()) < runeMaxPicks) {
            // With three picks already held, a further matching rune is ignored without a message.
            s.picks.push_back(index);
        }
        return;
    }
    // Selection 102 means slot 2. The rune goes in only if that slot has state 2 and the rune's
    // type; otherwise the tap moves the selection to the bag rune.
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
    // Nothing is sent yet. The indices stay in the state until onRuneConfirmClick builds the same
    // request from them, so replacing a rune always passes through the dialog.
    s.confirmMode = 2;
    s.confirmBagIndex = bagIndex;
    s.confirmSlot = slot;
    s.confirmFingerprint = runeFingerprint(s.bag[static_cast<size_t>(bagIndex)]);
}

void Game::onRuneConfirmClick(Point p, Rect win) {
    RuneState& s = improve.runes;
    // A click anywhere but on OK, even outside the dialog, cancels it.
    if (!runeConfirmOkRect(win).contains(p.x, p.y)) {
        s.confirmMode = 0;
        return;
    }
    if (runeRequestPending() || !runeBagIndexIn(s, s.confirmBagIndex)) return;
    const int32_t index = s.confirmBagIndex;
    // The mode equals the sub-command to send. Mode 7 needs only the bag index, so confirmSlot is
    // not checked for it.
    if (s.confirmMode == 7) {
        sendRuneRequest({7, index}, {index});
        return;
    }
    if (s.confirmMode != 2 || s.confirmSlot < 0 || static_cast<size_t>(s.confirmSlot) >= s.slots.size()) return;
    const RuneSlot& slot = s.slots[static_cast<size_t>(s.confirmSlot)];
    // The slot is read again at OK, not remembered from when the dialog opened. An unknown cost is
    // -1 and does not block: only a positive cost above the money held stops the request.
    const int32_t cost = runeRemovalCost(s, slot.hasRune ? slot.rune.grade : 0);
    if (cost > 0 && cost > items.money) return;
    if (sendRuneRequest({2, index, s.confirmSlot}, {index})) s.tab = 0;
}

void Game::onRuneWindowClick(uint64_t packed, Rect win) {
    RuneState& s = improve.runes;
    const Point p = unpackClick(packed);
    auto hit = [&p](Rect r) { return r.contains(p.x, p.y); };
    // Prices can be unsigned 32-bit values, so they travel as int64 and are clamped: 3000000000 is
    // reported as 2147483647 instead of wrapping to a negative number.
    auto refuse = [this](int32_t code, int64_t value) {
        notify(runeRefusalText(code, static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX))),
               runeTapRefusalSeconds);
    };
    if (s.confirmMode != 0) {
        onRuneConfirmClick(p, win);
        return;
    }
    // Tabs respond even before the rune data is loaded. Pressing one, including the current one,
    // drops the selection, picks and hero choice but keeps the bag page.
    for (int32_t k = 0; k < 3; ++k) {
        if (!hit(runeTabRect(win, k))) continue;
        s.tab = k;
        s.selection = -1;
        s.picks.clear();
        s.heroChoice = -1;
        return;
    }
    if (!s.loaded) return;
    if (s.tab == 1 && !s.picks.empty()) {
        const bool charm = hit(runeCharmArea(win)), blessing = hit(runeBlessingArea(win));
        if (charm || blessing) {
            // Switching off always works, while switching on needs at least one of the item.
            bool& on = charm ? s.useCharm : s.useBlessing;
            if (on)
                on = false;
            else if ((charm ? s.charmCount : s.blessingCount) < 1)
                refuse(14, charm ? runeCharmItem : runeBlessingRefusalValue);
            else
                on = true;
            return;
        }
    }
    // While the hero choice is open it swallows all remaining clicks on this tab: a type sends
    // sub-command 10 with its number, and the action button only closes the choice.
    if (s.tab == 2 && s.heroChoice >= 0) {
        for (int32_t k = 0; k < 3; ++k)
            if (hit(runeHeroTypeRect(win, k))) sendRuneRequest({10, k}, {});
        if (hit(runeActionRect(win))) s.heroChoice = -1;
        return;
    }
    const int32_t pages = runeBagPageCount(s.bag.size());
    if (pages > 1) {
        if (hit(runePageButtonRect(win, false)) && s.page > 0) {
            --s.page;
            return;
        }
        if (hit(runePageButtonRect(win, true)) && s.page < pages - 1) {
            ++s.page;
            return;
        }
    }
    for (int32_t i = 0; i < runeGridCells; ++i) {
        // Cell 3 on page 1 is bag index runeGridCells + 3. A cell without a rune does not count as
        // hit, so the search goes on to the areas below.
        const int32_t index = s.page * runeGridCells + i;
        if (!hit(runeGridCellRect(win, i)) || !runeBagIndexIn(s, index)) continue;
        onRuneBagTap(index);
        return;
    }
    if (runeOffersShowing()) {
        const size_t offers = std::min<size_t>(2, s.offers.size());
        for (size_t j = 0; j < offers; ++j) {
            if (!hit(runeOfferRect(win, static_cast<int32_t>(j)))) continue;
            const RuneOffer& o = s.offers[j];
            // Both sides are widened because fragments is signed and the offer's price unsigned;
            // compared directly, a negative count would turn into a huge one.
            if (static_cast<int64_t>(s.fragments) < static_cast<int64_t>(o.fragments))
                refuse(14, o.fragments);
            else if (items.money < static_cast<int64_t>(o.dn))
                refuse(5, o.dn);
            else
                sendRuneRequest({8, static_cast<int32_t>(j)}, {});
            return;
        }
        if (s.rareBoxCount > 0 && hit(runeBoxButtonRect(win, false))) {
            sendRuneRequest({9}, {});
            return;
        }
        // The hero box sends nothing here; it opens the type choice handled above, and the request
        // follows from there.
        if (s.heroBoxCount > 0 && hit(runeBoxButtonRect(win, true))) {
            s.heroChoice = 0;
            s.selection = -1;
            return;
        }
    }
    if (hit(runeIdentifyRect(win))) {
        if (s.unidentifiedCount > 0)
            sendRuneRequest({4}, {});
        else
            notify(pickLanguage(language, "미감정 룬이 없어요", "没有未鉴定符文"), runeTapRefusalSeconds);
        return;
    }
    if (hit(runeActionRect(win))) {
        onRuneAction();
        return;
    }
    if (s.tab == 1) {
        for (int32_t j = 0; j < 3 && static_cast<size_t>(j) < s.picks.size(); ++j) {
            if (!hit(runePickCellRect(win, j))) continue;
            s.picks.erase(s.picks.begin() + j);
            return;
        }
    }
}

void Game::onRuneAction() {
    RuneState& s = improve.runes;
    auto refuse = [this](int32_t code, int64_t value) {
        notify(runeRefusalText(code, static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX))),
               runeTapRefusalSeconds);
    };
    // Both tests are needed: a ring selection such as 100 could also be a valid index in a bag of
    // more than 100 runes.
    const bool bagSelected = s.selection < runeRingSelectionBase && runeBagIndexIn(s, s.selection);
    if (s.tab == 1) {
        if (s.picks.size() != 3) return;
        const int32_t grade = runeBagIndexIn(s, s.picks[0]) ? s.bag[static_cast<size_t>(s.picks[0])].grade : 0;
        // The table starts at grade 1, so grade 3 reads synthCost[2]. Grade 0, from a stale first
        // pick, skips the cost test.
        if (grade >= 1 && grade <= 5 && s.synthCost[static_cast<size_t>(grade - 1)] > items.money) {
            refuse(5, s.synthCost[static_cast<size_t>(grade - 1)]);
            return;
        }
        // Charm is bit 0 and blessing bit 1, so both together give 3.
        const int32_t flags = (s.useBlessing ? 2 : 0) + (s.useCharm ? 1 : 0);
        const std::vector<int32_t> picks = s.picks;
        sendRuneRequest({5, picks[0], picks[1], picks[2], flags}, picks);
        return;
    }
    if (s.tab == 0 && s.selection >= runeRingSelectionBase) {
        const int32_t slotIndex = s.selection - runeRingSelectionBase;
        if (static_cast<size_t>(slotIndex) >= s.slots.size()) return;
        const RuneSlot& slot = s.slots[static_cast<size_t>(slotIndex)];
        // For a ring slot the button pays to open it in state 1 and otherwise takes out the rune
        // it holds; an empty slot does nothing.
        if (slot.state == 1) {
            if (items.money < slot.openPrice)
                refuse(5, slot.openPrice);
            else
                sendRuneRequest({6, slotIndex}, {});
        } else if (slot.hasRune) {
            const int32_t cost = runeRemovalCost(s, slot.rune.grade);
            if (cost > 0 && cost > items.money)
                refuse(5, cost);
            else
                sendRuneRequest({3, slotIndex}, {});
        }
        return;
    }
    if (s.tab == 0 && bagSelected) {
        const int32_t type = runeTypeOfKind(s.bag[static_cast<size_t>(s.selection)].kind);
        const int32_t found = findRuneSlot(type);
        if (found >= 0) {
            equipRune(s.selection, found);
            return;
        }
        if (s.slots.empty()) {
            refuse(4, 999);
            return;
        }
        // No slot was found for the type, so the loop looks for the reason. A slot in state 1 wins
        // at once with its opening price; otherwise the lowest level among state 0 slots is
        // reported, 25 for levels 40 and 25, or 999 if there is none.
        int32_t lowestLevel = -1;
        for (const RuneSlot& slot : s.slots) {
            if (slot.type != type) continue;
            if (slot.state == 1) {
                refuse(7, slot.openPrice);
                return;
            }
            if (slot.state == 0 && (lowestLevel < 0 || slot.levelNeeded < lowestLevel)) lowestLevel = slot.levelNeeded;
        }
        refuse(4, lowestLevel < 0 ? 999 : lowestLevel);
        return;
    }
    if (s.tab == 2 && bagSelected && !runeRequestPending()) {
        const int32_t index = s.selection;
        const RuneRecord& rune = s.bag[static_cast<size_t>(index)];
        // Grade 1 is decomposed at once; grade 2 and up must be confirmed first.
        if (rune.grade < 2) {
            sendRuneRequest({7, index}, {index});
            return;
        }
        s.confirmMode = 7;
        s.confirmBagIndex = index;
        s.confirmSlot = 0;
        s.confirmFingerprint = runeFingerprint(rune);
    }
}

}  // namespace kovrane
