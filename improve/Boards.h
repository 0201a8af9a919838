#pragma once
// The rows of the upgrade boards, built from the game's picks and costs; tests read them without a window.

#include "improve/BoardLook.h"
#include "net/Records.h"

namespace kovrane {

struct Game;

// The enhancement board's info row.
BoardRow enhanceInfoRow(const Game& g);
// The enhancement board is ready: a suitable pick, and a cost unless it restores or remodels.
bool enhanceBoardReady(const Game& g);

// What the bag panel shows while a board mode is set: its title, the mode line, the action button's text (empty:
// no button) and the record whose details the bag shows (null: none).
struct BagUpgradeView {
    std::string title, line, button;
    const ItemRecord* detail = nullptr;
};
BagUpgradeView bagUpgradeView(const Game& g);

// Which pick highlight a bag cell draws: 0 none, 1 target, 2 material, 3 suits the material, 4 candidate material.
int32_t bagHighlightKind(const Game& g, int32_t cell);

}  // namespace kovrane
