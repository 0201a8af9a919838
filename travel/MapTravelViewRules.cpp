/*
 * Works out where things stand in the right panel, without drawing or keeping state. Two JSON
 * documents become a MapInfo; the projections turn cells and world positions into minimap pixels
 * with it, mapViewFor picks a zoom and centre around them, and toScreen finishes the way to the
 * screen. nearestMark goes through the same steps as the drawing, so a tap matches the marks if it
 * is given the view that was drawn. The projections divide by the scale and the zoom, so only a
 * loaded MapInfo may enter them.
 */
#include "travel/MapTravelView.h"

#include "world/WorldJson.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kovrane {

// Everything hangs off x0, the left edge of a centred block at most 940 wide: a 1280 screen gives
// w 940, x0 170 and a panel from 524 to 1088.
MapTravelViewRects mapTravelViewRects(int32_t screenWidth) {
    const int32_t w = std::min(screenWidth - 20, 940);
    const int32_t x0 = screenWidth / 2 - w / 2;
    MapTravelViewRects r;
    r.panel = {x0 + 354, 96, w - 376, 404};
    r.view = {x0 + 364, 106, w - 396, 384};
    r.title = {x0 + 378, 114, std::max(160, w - 424), 24};
    r.toggle = {x0 + w - 186, 114, 144, 46};
    r.dropList = {x0 + 380, 172, w - 428, dropListHeight};
    r.dropBar = {x0 + w - 53, 174, 5, 304};
    r.mapArea = {x0 + 354, 96, w - 22 - 354, 404};
    return r;
}

std::string mapInfoName(int32_t map) {
    char name[48];
    std::snprintf(name, sizeof name, "minimap/MAP%04d/info.json", map);
    return name;
}

std::string mapWorldName(int32_t map) {
    char name[48];
    std::snprintf(name, sizeof name, "world/MAP%04d/world.json", map);
    return name;
}

namespace {

// out is written before the finite test, so a caller may use it only after true.
bool mtvFinite(const nlohmann::json& v, float& out) {
    if (!v.is_number()) return false;
    out = v.get<float>();
    return std::isfinite(out);
}

}  // namespace

MapInfo readMapInfo(const nlohmann::json& info, const nlohmann::json& world) {
    MapInfo m;
    if (!info.is_object() || !world.is_object()) return m;
    // All four box numbers must be finite although only the first two are kept.
    const auto box = info.find("box");
    if (!info.contains("tile") || box == info.end() || !box->is_array() || box->size() != 4) return m;
    float corner[4] = {};
    for (size_t i = 0; i < 4; ++i)
        if (!mtvFinite((*box)[i], corner[i])) return m;
    const auto ox = world.find("ox");
    const auto oy = world.find("oy");
    float originX = 0, originY = 0;
    if (ox == world.end() || oy == world.end() || !mtvFinite(*ox, originX) || !mtvFinite(*oy, originY)) return m;
    // A missing or non-integer size reads as 0, which the loaded test at the end turns down.
    const auto whole = [&](const char* key) {
        const auto it = info.find(key);
        return it != info.end() && worldfiles::isI32(*it) ? it->get<int32_t>() : 0;
    };
    m.tile = whole("tile");
    m.cols = whole("cols");
    m.rows = whole("rows");
    // A missing scale keeps the default 16; only a present but unusable one becomes 0.
    if (const auto it = info.find("scale"); it != info.end()) {
        float scale = 0;
        m.scale = mtvFinite(*it, scale) ? scale : 0;  // a scale that is no number leaves the view black
    }
    m.boxX = corner[0];
    m.boxY = corner[1];
    m.originX = originX;
    m.originY = originY;
    m.loaded = m.tile > 0 && m.scale > 0 && m.cols > 0 && m.rows > 0;
    return m;
}

// A cell is first turned into a world position, x = (cx - cy) / 2 and y = -(cx + cy) / 4, then
// projected as in projectWorld. With origin and box at 0 and scale 16, cell (120, 80) gives 20 *
// 64 / 16 = 80 across and 50 * 64 / 16 = 200 down.
MapPoint projectCell(const MapInfo& info, float cx, float cy) {
    return {(((cx - cy) * 0.5f - info.originX) * 64 - info.boxX) / info.scale,
            ((info.originY + (cx + cy) * 0.25f) * 64 - info.boxY) / info.scale};
}

MapPoint projectWorld(const MapInfo& info, float wx, float wy) {
    return {((wx - info.originX) * 64 - info.boxX) / info.scale, ((info.originY - wy) * 64 - info.boxY) / info.scale};
}

// A larger zoom shows more of the map: at zoom 2 a point 100 minimap pixels right of the centre
// lands 50 screen pixels right of it.
MapPoint toScreen(const MapView& view, MapPoint p) {
    return {(p.x - view.centreX) / view.zoom + view.screenX, (p.y - view.centreY) / view.zoom + view.screenY};
}

MapView mapViewFor(const MapInfo& info, const Ground* ground, float ownX, float ownY, const Rect& view) {
    MapView v;
    const float vw = static_cast<float>(view.w), vh = static_cast<float>(view.h);
    MapPoint marker;
    if (ground) {
        marker = projectCell(info, static_cast<float>(ground->x), static_cast<float>(ground->y));
        v.minX = v.maxX = marker.x;
        v.minY = v.maxY = marker.y;
        const int32_t xs[2] = {ground->areaX1, ground->areaX2};
        const int32_t ys[2] = {ground->areaY1, ground->areaY2};
        // Cell axes run diagonally on the minimap, so the outermost points can be any of the four
        // corners, not just the first and last.
        for (int32_t cy : ys)
            for (int32_t cx : xs) {
                const MapPoint p = projectCell(info, static_cast<float>(cx), static_cast<float>(cy));
                v.minX = std::min(v.minX, p.x);
                v.maxX = std::max(v.maxX, p.x);
                v.minY = std::min(v.minY, p.y);
                v.maxY = std::max(v.maxY, p.y);
            }
    } else {
        marker = projectWorld(info, ownX, ownY);
        v.minX = v.maxX = marker.x;
        v.minY = v.maxY = marker.y;
    }
    const float mapW = static_cast<float>(info.tile) * static_cast<float>(info.cols);
    const float mapH = static_cast<float>(info.tile) * static_cast<float>(info.rows);
    // The area may fill 60% of the view: 652.8 minimap pixels across a 544 wide view give 652.8 /
    // 326.4 = 2. The cap that follows stops where the whole map is in view, and the 0.5 floor
    // comes last, so it wins on a tiny map.
    float zoom = std::max({(v.maxX - v.minX) / (0.6f * vw), (v.maxY - v.minY) / (0.6f * vh), 0.75f});
    zoom = std::min(zoom, std::max(mapW / vw, mapH / vh));
    zoom = std::max(zoom, 0.5f);
    v.zoom = zoom;

    float cx = (v.minX + v.maxX) * 0.5f, cy = (v.minY + v.maxY) * 0.5f;
    if (ground) {
        // Keep the marker (and the pin over it) clear of the edges and the bottom bar.
        cx = std::max(std::min(cx, marker.x + (vw * 0.5f - 30) * zoom), marker.x - (vw * 0.5f - 30) * zoom);
        // The marker stays 16 screen pixels from the top and 72 from the bottom, even if that
        // moves the area off centre.
        cy = std::max(std::min(cy, marker.y + (vh * 0.5f - 16) * zoom), marker.y - (vh * 0.5f - 72) * zoom);
    }
    // Runs after the marker limits and so overrides them near a map edge. For a map of 1000 and a
    // view of 400, a centre of 100 becomes 200; a map of 300 is centred at 150.
    const auto keepOnMap = [](float c, float viewSize, float mapSize) {
        const float half = viewSize * 0.5f;
        if (mapSize > viewSize) return std::clamp(c, half, mapSize - half);
        return mapSize * 0.5f;
    };
    v.centreX = keepOnMap(cx, vw * zoom, mapW);
    v.centreY = keepOnMap(cy, vh * zoom, mapH);
    v.screenX = static_cast<float>(view.x) + vw * 0.5f;
    v.screenY = static_cast<float>(view.y) + vh * 0.5f;
    return v;
}

// Fast at first, slow at the end: t 0.5 is already 0.875 of the way, and t 1 gives the target.
std::array<float, 3> glideStep(const std::array<float, 3>& from, const std::array<float, 3>& to, float t) {
    const float u = 1 - t;
    const float ease = 1 - u * u * u;
    std::array<float, 3> out{};
    for (size_t i = 0; i < 3; ++i) out[i] = from[i] + (to[i] - from[i]) * ease;
    return out;
}

// Halfway, at 90 ms, the alpha is 128; from 180 ms on the -1 tells the caller to drop the stamp.
int32_t fadeAlpha(uint32_t elapsedMs) {
    if (elapsedMs >= viewFadeMs) return -1;
    const float t = static_cast<float>(elapsedMs) / static_cast<float>(viewFadeMs);
    return static_cast<int32_t>(std::lround((1 - t) * 255));
}

int32_t nearestMark(const std::vector<Ground>& grounds, int32_t selected, const MapInfo& info,
                    const MapView& view, int32_t tapX, int32_t tapY) {
    if (selected < 0 || selected >= static_cast<int32_t>(grounds.size()) || view.zoom <= 0) return -1;
    const int32_t map = grounds[static_cast<size_t>(selected)].mapId;
    int32_t best = -1;
    // Distances are compared squared, so the limit is 24 * 24 = 576 and a mark exactly 24 pixels
    // away is missed.
    float bestD = static_cast<float>(markTapRadius * markTapRadius);
    for (size_t i = 0; i < grounds.size(); ++i) {
        const Ground& g = grounds[i];
        if (static_cast<int32_t>(i) == selected || g.mapId != map) continue;
        const MapPoint s = toScreen(view, projectCell(info, static_cast<float>(g.x), static_cast<float>(g.y)));
        const float dx = s.x - static_cast<float>(tapX), dy = s.y - static_cast<float>(tapY);
        const float d = dx * dx + dy * dy;
        if (d < bestD) {  // strict: of equal distances the first listed keeps it
            bestD = d;
            best = static_cast<int32_t>(i);
        }
    }
    return best;
}

// At least one column, because dropCellRect divides by it; a 512 wide list gives 510 / 56 = 9.
int32_t dropColumns(int32_t listWidth) { return std::max(1, (listWidth - 2) / dropCellStep); }

Rect dropCellRect(const Rect& list, int32_t scroll, int32_t h, int32_t k, int32_t columns) {
    return {list.x + (k % columns) * dropCellStep, list.y - scroll + h + (k / columns) * dropCellStep, dropCellSize,
            dropCellSize};
}

// The bracket must be followed by a space: "[A] B" gives "B", while "[A]B" comes back whole.
std::string stripNamePrefix(const std::string& name) {
    if (name.size() < 3 || name[0] != '[') return name;
    const size_t end = name.find("] ");
    return end == std::string::npos ? name : name.substr(end + 2);
}

// The reference points into g, so it is good only as long as that ground is.
const std::string& groundNameIn(const Ground& g, bool chinese) {
    return chinese && !g.nameZh.empty() ? g.nameZh : g.name;
}

std::string regionTitle(int32_t map, const std::vector<Ground>& grounds, bool chinese) {
    switch (map) {
    case 1: return chinese ? "乍莫里原野" : "자멜리아 들판";
    case 26: return chinese ? "乍莫里" : "자멜리아";
    case 400: return chinese ? "菲利普地区" : "필립포 지역";
    case 56: return "NEO A.R.K.";
    default: break;
    }
    const Ground* plain = nullptr;
    const Ground* boss = nullptr;
    int32_t plainCount = 0;
    for (const Ground& g : grounds) {
        if (g.mapId != map) continue;
        if (g.boss) {
            boss = &g;
        } else {
            ++plainCount;
            plain = &g;
        }
    }
    // One ordinary ground lends the map its name and bosses beside it don't matter; without any,
    // the last boss listed does. Two or more ordinary grounds leave just the map number.
    if (plainCount == 1) return groundNameIn(*plain, chinese);
    if (plainCount == 0 && boss) return stripNamePrefix(groundNameIn(*boss, chinese));
    char text[48];
    std::snprintf(text, sizeof text, chinese ? "地区 %d" : "지역 %d", map);
    return text;
}

}  // namespace kovrane
