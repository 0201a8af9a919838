#include "travel/MapWindow.h"

#include "assets/Assets.h"
#include "assets/Draw.h"
#include "assets/Text.h"
#include "core/Game.h"
#include "ui/Fill.h"
#include "ui/Metrics.h"
#include "ui/WindowManager.h"
#include "ui/WindowTable.h"
#include "world/WorldJson.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

// The map window: the map-travel window while it can show the server's list, otherwise the overview map of
// the current map with the player's square and cell.
namespace kovrane {

namespace {

inline constexpr int32_t overviewWidth = 1136;
inline constexpr int32_t overviewSquare = 12;

int32_t overviewLeft(int32_t viewWidth) { return (viewWidth - overviewWidth) / 2; }

// A server position can be anything: keep the conversion to int defined.
int32_t clampToInt(double v) {
    if (std::isnan(v)) return 0;
    return static_cast<int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
}

}  // namespace

Rect overviewWindowRect(int32_t viewWidth) { return Rect{overviewLeft(viewWidth) + 170, 43, 805, 554}; }
Rect overviewPanelRect(int32_t viewWidth) { return Rect{overviewLeft(viewWidth) + 200, 123, 745, 414}; }

Rect overviewCloseRect(int32_t viewWidth) {
    const Rect w = overviewWindowRect(viewWidth);
    return Rect{w.x + w.w - 140, w.y + 14, 118, 50};
}

Rect overviewPictureRect(Rect panel, int32_t pictureW, int32_t pictureH, float& fit) {
    fit = std::min(static_cast<float>(panel.h) / static_cast<float>(pictureH),
                   static_cast<float>(panel.w) / static_cast<float>(pictureW));
    const float w = static_cast<float>(pictureW) * fit, h = static_cast<float>(pictureH) * fit;
    return Rect{panel.x + clampToInt(std::trunc((static_cast<float>(panel.w) - w) / 2)),
                panel.y + clampToInt(std::trunc((static_cast<float>(panel.h) - h) / 2)), clampToInt(std::trunc(w)),
                clampToInt(std::trunc(h))};
}

Rect overviewSquareRect(Rect picture, float fit, float scale, float ownX, float ownY, float originX,
                        float originY) {
    const float dx = (ownX - originX) * 64 / scale * fit;
    const float dy = (originY - ownY) * 64 / scale * fit;
    const int32_t half = overviewSquare / 2;
    return Rect{clampToInt(picture.x + static_cast<double>(std::trunc(dx)) - half),
                clampToInt(picture.y + static_cast<double>(std::trunc(dy)) - half),
                overviewSquare, overviewSquare};
}

float overviewScale(const nlohmann::json& doc) {
    if (!doc.is_object()) return 1.0f;
    const auto it = doc.find("scale");
    if (it == doc.end() || !it->is_number()) return 1.0f;
    const double v = it->get<double>();
    // A zero or negative scale would put the square at infinity; so would one too small for a float.
    const float scale = std::isfinite(v) && v > 0 && v <= 3.4e38 ? static_cast<float>(v) : 0.0f;
    return scale > 0 ? scale : 1.0f;
}

OverviewCell overviewCell(float ownX, float ownY) {
    const double x = ownX, y = ownY;
    return OverviewCell{clampToInt(std::round(x - 2 * y)), clampToInt(std::round(-x - 2 * y))};
}

std::string overviewLine(uint32_t mapId, float ownX, float ownY, bool chinese) {
    const OverviewCell c = overviewCell(ownX, ownY);
    char line[64];
    std::snprintf(line, sizeof line, "%s %d    %s %d, %d", chinese ? "地区" : "지역", static_cast<int>(mapId),
                  chinese ? "坐标" : "위치", static_cast<int>(c.x), static_cast<int>(c.y));
    return line;
}

std::string overviewPictureName(uint32_t mapId) {
    char name[48];
    std::snprintf(name, sizeof name, "world/MAP%04u/overview.jpg", static_cast<unsigned>(mapId));
    return name;
}

std::string overviewJsonName(uint32_t mapId) {
    char name[48];
    std::snprintf(name, sizeof name, "world/MAP%04u/overview.json", static_cast<unsigned>(mapId));
    return name;
}

void Game::drawMapWindow() {
    reportWindowDraw("map");
    if (drawMapTravel()) return;
    const int32_t width = ScreenMetrics::width;
    const bool chinese = language == 1;
    const Rect window = overviewWindowRect(width);
    drawModalWindow(window, chinese ? "地图" : "지도", 80);
    const Rect panel = overviewPanelRect(width);
    if (hasWinPanel())
        drawSectionPanel(panel, false);
    else
        fillRectBlended(renderer, panel, 0xC8000000u);

    const uint32_t mapId = world.map.mapId;
    if (Picture* p = assets.textureNotUrgent(overviewPictureName(mapId)); p && p->width > 0 && p->height > 0) {
        float fit = 1;
        const Rect at = overviewPictureRect(panel, p->width, p->height, fit);
        drawPictureRect(renderer, p->texture, nullptr, SDL_Rect{at.x, at.y, at.w, at.h});
        const float scale = overviewScale(worldfiles::loadJsonOrMissing(assets, overviewJsonName(mapId)));
        const Rect square =
            overviewSquareRect(at, fit, scale, ownX, ownY, world.map.originX, world.map.originY);
        fillRectBlended(renderer, square, packTextColor(76, 255, 115));
    }
    assets.drawText(overviewLine(mapId, ownX, ownY, chinese), overviewLeft(width) + 210, 547, 0xFFFFFFFFu, 18,
                    false, true);
}

// The map-travel window first; while it cannot show its list only the overview's close button acts.
// Every click is taken while the map window is open.
bool clickMapWindow(Game& g, uint64_t packed) {
    g.reportWindowClick("map");
    const Point p = unpackClick(packed);
    if (g.onMapTravelClick(p.x, p.y)) return true;
    if (overviewCloseRect(ScreenMetrics::width).contains(p.x, p.y)) g.travel.mapWindow.open = false;
    return true;
}

}  // namespace kovrane
