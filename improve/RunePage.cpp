/*
 * Decides whether the rune panel may show, keeps its data current and routes used rune items to
 * it. tickRunePage asks for data on entering the page and again when runeBagChecksum changes, then
 * clears the picks on leaving. useRuneItem switches to the page, picks the tab for the item and
 * may send an operation at once.
 */
#include "core/BuildConfig.h"
#include "core/Game.h"
#include "net/Messages.h"

// The rune page of the inventory's equipment plate: when the rune window replaces the bag, the data refresh while
// the page is shown, and using a rune item from the bag.
namespace kovrane {

namespace {

constexpr int32_t runePageIndex = 2;
constexpr float runeStaleSeconds = 3.0f;
constexpr float runeRefreshGapSeconds = 1.0f;

bool runeIdIn(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

void clearRuneWindowPicks(RuneState& s) {
    s.selection = -1;
    s.picks.clear();
    s.heroChoice = -1;
    s.confirmMode = 0;
}

}  // namespace

bool Game::runePanelActive() const {
    return runesEnabled() && items.inventoryWindow.open && items.eBodyEnabled && items.inventoryPage == runePageIndex &&
           items.bagToolKind == 0 && !items.identifyBar && !items.stoneBar && !items.bankWindow.open &&
           !items.shopWindow.open && !items.bagExpansionOpen && !tradeWindowOpen() && trade.exchange.open == 0 &&
           trade.legionStorage.open == 0;
}

// Counts of the rune items in the bag, mixed with the level: any change asks for the rune data again.
uint32_t Game::runeBagChecksum() const {
    uint32_t sum = static_cast<uint32_t>(items.level) * 40503u + 2166136261u;
    const int32_t blessing = runeBlessingItem(improve.runes);
    for (const ItemRecord& cell : items.bag) {
        const int32_t id = cell.itemId, n = cell.count;
        if (id < 0 || n <= 0 || !(runeIdIn(id, 1476, 1482) || id == blessing)) continue;
        // The odd multiplier makes a changed count of one item always change the sum. Adding makes
        // cell order and split stacks irrelevant: 5 counts the same as 2 + 3.
        sum += static_cast<uint32_t>(n) * ((static_cast<uint32_t>(id) * 2654435761u) | 1u);
    }
    return sum;
}

void Game::tickRunePage() {
    RuneState& s = improve.runes;
    if (s.pendingSub != 0 && now - s.pendingSince >= runeStaleSeconds) s.pendingSub = 0;
    // Leaving the page here makes the next test fail, so the clean-up below runs in the same tick.
    if (!items.inventoryWindow.open && items.inventoryPage == runePageIndex) items.inventoryPage = 0;
    // runePanelActive cannot stand in for this test: it needs loaded data, which has yet to be
    // requested on the first visit.
    if (screen == 3 && items.inventoryWindow.open && items.eBodyEnabled && items.inventoryPage == runePageIndex) {
        if (build::number < runeMinBuild) return;
        const uint32_t sum = runeBagChecksum();
        if (s.watching && sum == s.bagChecksum) return;
        // The checksum is stored only on sending, so a change during the gap is not lost: after a
        // refresh at 10.0, a change at 10.4 is sent at 11.0.
        if (now - s.lastRefreshTime < runeRefreshGapSeconds) return;
        s.lastRefreshTime = now;
        send(makePacket(msg::RuneRequest, std::vector<uint8_t>{1}));
        s.watching = true;
        s.bagChecksum = sum;
    } else if (s.watching) {
        s.watching = false;
        clearRuneWindowPicks(s);
        improve.ringSelected = -1;
    }
}

bool Game::useRuneItem(int32_t itemId) {
    RuneState& s = improve.runes;
    const int32_t blessing = runeBlessingItem(s);
    if (!items.eBodyEnabled || !(runeIdIn(itemId, 1473, 1481) || itemId == blessing)) return false;
    items.inventoryPage = runePageIndex;
    items.selectedBagCell = -1;
    items.dropArmed = false;
    items.classicStatusWindow.open = false;
    // Must come before the branches, since the hero box sets heroChoice again.
    clearRuneWindowPicks(s);
    if (itemId == unidentifiedRuneItem) {
        s.tab = 0;
        sendRuneRequest({4}, {});
    } else if (itemId == rareRuneBoxItem) {
        s.tab = 2;
        sendRuneRequest({9}, {});
    } else if (itemId == heroRuneBoxItem) {
        s.tab = 2;
        s.heroChoice = 0;
    } else if (itemId == runeCharmItem) {
        s.tab = 1;
        s.useCharm = true;
    } else if (itemId == blessing) {
        s.tab = 1;
        s.useBlessing = true;
    } else if (itemId == runeFragmentItem || itemId == 1478) {
        s.tab = 2;
    } else {
        s.tab = 0;
    }
    // True means the item was handled here, even if sendRuneRequest held the request back.
    return true;
}

}  // namespace kovrane
