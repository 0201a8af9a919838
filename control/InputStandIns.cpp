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
void Game::flashNotReady(Rect) {}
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

// Self casts go on the own character; the rest on the selected target, buffs on the own
// character when no player is selected.
void Game::castPsionic(int32_t psionic) {
    const Psionic* p = findPsionic(psionic);
    if (!p) return;
    auto target = entities.find(control.targetId);
    const bool selected = control.targetId != 0 && control.targetId != ownId && target != entities.end();
    if (p->targetType == 1 || p->kind == 7) {
        setCastIntent(psionic, ownId, p->range);
    } else if (p->targetType == 2) {
        const bool player = selected && target->second.kind == KindPlayer;
        setCastIntent(psionic, player ? control.targetId : ownId, p->range);
    } else if (selected) {
        setCastIntent(psionic, control.targetId, p->range);
    }
}

// The toolkit's skill slot with the HUD's psionic icons: until then the empty slot picture alone.
void Game::drawSkillSlot(int32_t, Rect rect, bool) { drawMobilePicture("skill_slot", rect); }

}  // namespace kovrane
