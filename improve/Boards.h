#pragma once
// The rows of the upgrade boards, built from the game's picks and costs; tests read them without a window.

#include "improve/BoardLook.h"
#include "net/Records.h"

namespace kovrane {

class Game;
struct ItemInfo;

// A board's click boxes are given by their edges, both inclusive.
inline bool inBox(Point p, int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
    return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
}
// Draws ui_new/upgrade/<name> stretched over rect; false when the picture is not there (the caller's fallback).
bool drawUpgradePicture(Game& g, const std::string& name, Rect rect);
// A socket's item over the socket picture: its icon (its name while the icon is missing) and the count above 1.
void drawSocketItem(Game& g, Rect rect, const ItemRecord& record);
// The item table's entry of a picked record (null: no pick or an unknown item).
const ItemInfo* infoOf(const Game& g, const ItemRecord* r);

// The enhancement board's info row.
BoardRow enhanceInfoRow(const Game& g);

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
