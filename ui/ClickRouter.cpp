#include "core/Game.h"
#include "ui/WindowTable.h"

// Hands each click to exactly one window: the first open one in the window table's click order.
namespace kovrane {

bool clickGameMenu(Game& g, uint64_t packed) { return g.onGameMenuClick(unpackClick(packed)); }
bool clickNpcTalk(Game& g, uint64_t packed) { return g.onNpcTalkClick(packed); }
bool clickShop(Game& g, uint64_t packed) { return g.onShopClick(unpackClick(packed)); }

bool Game::onWindowClick(uint64_t packed) {
    for (const WindowRow& row : windowTable())
        if (row.isOpen(*this)) return row.click(*this, packed);
    return false;
}

}  // namespace kovrane
