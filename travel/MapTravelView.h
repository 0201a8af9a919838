#pragma once
// The map-travel window's right panel as plain functions: the minimap geometry readers, the projection,
// the view's zoom and centre, the glide and fade, the nearest mark under a tap, the drop cells' places
// and the region title. The drawing is in travel/MapTravelViews.cpp.

#include "travel/MapTravelState.h"
#include "ui/Rect.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Renderer;

namespace kovrane {

struct Picture;

inline constexpr const char* mapKitPrefix = "ui_new/kitA2026/map/";
inline constexpr uint32_t viewGlideMs = 250;
inline constexpr uint32_t viewFadeMs = 180;
inline constexpr int32_t markTapRadius = 24;  // screen pixels
inline constexpr int32_t dropCellStep = 56;
inline constexpr int32_t dropCellSize = 50;
inline constexpr int32_t dropListHeight = 308;
inline constexpr int32_t dropTapSlop = 10;  // a drop list scrolled this far since the press selects nothing

struct MapView {
    float zoom = 0;  // minimap pixels per screen pixel
    float centreX = 0, centreY = 0;
    float screenX = 0, screenY = 0;
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
};

struct MapPoint {
    float x = 0, y = 0;
};

// The right panel's pieces for the logical screen width.
struct MapTravelViewRects {
    Rect panel, view, title, toggle, dropList, dropBar;
    Rect mapArea;  // where a tap on the map or the drop list lands
};
MapTravelViewRects mapTravelViewRects(int32_t screenWidth);

// "minimap/MAP%04d/info.json" and "world/MAP%04d/world.json" read together; a wrong shape gives an
// entry that is not loaded.
MapInfo readMapInfo(const nlohmann::json& info, const nlohmann::json& world);
std::string mapInfoName(int32_t map);
std::string mapWorldName(int32_t map);

// Cells (a ground's marker and area) and world positions (the own character) to minimap pixels.
MapPoint projectCell(const MapInfo& info, float cx, float cy);
MapPoint projectWorld(const MapInfo& info, float wx, float wy);
MapPoint toScreen(const MapView& view, MapPoint p);

// The view of a map for the selected ground (null: centred on the own position).
MapView mapViewFor(const MapInfo& info, const Ground* ground, float ownX, float ownY, const Rect& view);

// Zoom and centre t of the way (0..1) through the glide, eased.
std::array<float, 3> glideStep(const std::array<float, 3>& from, const std::array<float, 3>& to, float t);
// The fade's black alpha elapsed ms after it began; -1 once it is over.
int32_t fadeAlpha(uint32_t elapsedMs);

// Index in grounds of the mark nearest the tap among the selected ground's map (the selected one left
// out), when nearer than markTapRadius; -1 none.
int32_t nearestMark(const std::vector<Ground>& grounds, int32_t selected, const MapInfo& info,
                    const MapView& view, int32_t tapX, int32_t tapY);

// The drop list's columns and the rectangle of cell k of a monster whose cells start at content
// height h.
int32_t dropColumns(int32_t listWidth);
Rect dropCellRect(const Rect& list, int32_t scroll, int32_t h, int32_t k, int32_t columns);
inline int32_t dropCellKey(int32_t monster, int32_t k) { return k + 1000 * monster; }

// "[tag] name" -> "name".
std::string stripNamePrefix(const std::string& name);
// The ground's name in the chosen language.
const std::string& groundNameIn(const Ground& g, bool chinese);
std::string regionTitle(int32_t map, const std::vector<Ground>& grounds, bool chinese);

// The picture cut at corner pixels from each edge into nine pieces, drawn into rect with corners of
// min(corner x scale, half the rect's width, half its height); pieces without area are skipped.
void drawScaledNineSlice(SDL_Renderer* renderer, Picture* picture, int32_t corner, float scale, Rect rect);

}  // namespace kovrane
