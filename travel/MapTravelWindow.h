#pragma once
// The map-travel window's layout and rules as plain functions over the map-travel state: the geometry
// for any screen width, the region list's rows, the automatic band opening, the two-phase row presses,
// the list's glide, the boss refresh and the spawn texts. The Game members that draw the window and
// take its clicks are in travel/MapTravelWindow.cpp.

#include "travel/MapTravelState.h"
#include "travel/MapTravelView.h"
#include "ui/Rect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kovrane {

struct MapTravelLayout {
    int32_t x0 = 0, w = 0;
    Rect window, left, list, scrollBar, rightPanel, dropToggle, bottomBar, goButton, closeButton;
};

MapTravelLayout mapTravelLayout(int32_t screenWidth);
Rect insetRect8(Rect r);

inline constexpr int32_t regionListWidth = 302;
inline constexpr int32_t regionListHeight = 484;
inline constexpr int32_t regionListTop = 104;
inline constexpr uint32_t regionGlideMs = 220;
inline constexpr uint32_t bossRefreshMs = 3000;
inline constexpr int32_t regionDragDrop = 10;  // a press whose list moved this far was a drag

// The bands in order of first appearance, a header for each and the grounds of the open ones.
std::vector<MapTravelRow> buildMapTravelRows(const std::vector<Ground>& grounds, const std::vector<int32_t>& openBands,
                                             int32_t width);
int32_t regionContentHeight(const std::vector<MapTravelRow>& rows);
int32_t regionMaxScroll(const std::vector<MapTravelRow>& rows);
// The row under a click (content y = scroll + y - list top), -1 none; listX is the list's left edge.
int32_t regionRowAt(const std::vector<MapTravelRow>& rows, int32_t scroll, int32_t listX, int32_t x, int32_t y);

// Once after each map entry, with a list: opens the player's band (or the first level band) and, when
// the player is within 10 levels of the weakest boss ground, the boss band.
void autoOpenBands(MapTravelState& m, int32_t ownLevel);
// A boss timer ran out and the last list request is over 3 s old.
bool bossRefreshDue(const MapTravelState& m, uint32_t now);
// Acts on a recorded row press once no pointer is held, unless the list moved 10 or more meanwhile.
void resolveRegionPress(MapTravelState& m, bool pointerHeld, uint32_t now);
// One step of the list's glide; a drag or fling of the list stops it.
void stepRegionGlide(MapTravelState& m, uint32_t now, bool listDragged);

SpawnText bossSpawnText(const Ground& g, uint32_t listAt, uint32_t now, bool chinese);
std::string groundLevelText(const Ground& g);
// The ground's name in the language: the Chinese one when asked for and given.
const std::string& groundName(const Ground& g, bool chinese);

}  // namespace kovrane
