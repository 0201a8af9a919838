#include "core/Game.h"
#include "net/Requests.h"

// Stand-ins until the HUD, combat, item and toolkit work lands: the least of their services that
// the HUD taps, the mouse and the keys call.
namespace kovrane {

bool Game::tapRevive(Point) { return false; }
bool Game::tapAttackPsiPicker(Point) { return false; }
bool Game::tapUsedUpNotice(Point) { return false; }
bool Game::tapDailyButton(Point) { return false; }
bool Game::onPartyPlateClick(Point) { return false; }
bool Game::tapMinimap(Point) { return false; }
bool Game::tapChatTabs(Point) { return false; }
bool Game::chatInUse() const { return false; }
void Game::closeBank() { items.bankWindow.open = false; }

// The quick slot's item from the first bag cell holding it.
void Game::useQuickSlot(int32_t slot) {
    if (slot < 0 || slot >= 6) return;
    const int32_t item = hud.quickSlotItems[static_cast<size_t>(slot)];
    for (size_t i = 0; item >= 0 && i < items.bag.size(); ++i)
        if (items.bag[i].itemId == item && items.bag[i].count > 0) {
            send(useItemRequest(static_cast<uint16_t>(i)));
            return;
        }
}

}  // namespace kovrane
