#pragma once
// The nearby attackable players list: its steady order, its pages inside the piece's rectangle,
// row names and colours. Plain rules the drawer (Game::drawNearbyPlayers) applies each frame.

#include "ui/Rect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kovrane::hud {

// The order shown next: the old order without leavers, then the newcomers in sorted order; or,
// on a re-sort, the sorted order itself.
std::vector<int32_t> steadyNearbyOrder(const std::vector<int32_t>& old, const std::vector<int32_t>& sorted,
                                       bool resort);

// The rows of n players laid out in piece (x, y, w, h) on page (wrapped to 0 past the last).
struct NearbyPage {
    float s = 1;            // the piece's width over its design width of 68
    int32_t pad = 0, rowH = 0;
    int32_t fit = 0;        // rows the height holds, 2..6
    int32_t perPage = 0;    // player rows per page
    int32_t pages = 0;
    int32_t page = 0;
    int32_t first = 0;      // index of the page's first player
    int32_t shown = 0;      // player rows on this page
    int32_t drawn = 0;      // rows drawn, the "more" row included
    bool more = false;      // a "more" row follows the players
    Rect panel;
};
NearbyPage nearbyPage(Rect piece, int32_t n, int32_t page);

// "▲" on the last page (the next tap goes back to the first), else "+<after>  ▼".
std::string nearbyMoreLabel(const NearbyPage& p, int32_t n);

// The base name colour by the class in bits 20-23 of a player's appearance word (packed red-lowest).
uint32_t nearbyClassColour(uint32_t appearance);

}  // namespace kovrane::hud
