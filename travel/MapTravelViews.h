#pragma once
// The map-travel window's right panel on the Game: the map view and the drop view, drawn by the window
// after its region list, and their clicks. The plain rules are in travel/MapTravelView.h.

#include "ui/Rect.h"

#include <cstdint>

namespace kovrane {

class Game;

// justOpened on the window's first frame: the view takes the selection without glide or fade.
void drawMapTravelViews(Game& g, bool justOpened);
void drawDropView(Game& g);
// The current monster's next drop cell, placed by its number; recorded for the clicks.
void drawDropCell(Game& g, int32_t itemId, bool rare);
// True when the drop toggle or the map area met the click.
bool onMapTravelViewClick(Game& g, Point p);
// False while the minimap geometry of the map is not readable (missing or of the wrong shape).
bool loadMapInfo(Game& g, int32_t map);
// The own entity's drawn position and facing, else the own position and facing 0.
void ownMapPosition(const Game& g, float& x, float& y, int32_t& direction);

}  // namespace kovrane
