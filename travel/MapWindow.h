#pragma once
// The map window's overview map as plain functions: its rects for a view width, the picture's fit in the
// panel, the own square, overview.json's scale and the map and cell line. Game::drawMapWindow and the
// window's click handler are in travel/MapWindow.cpp.

#include "ui/Rect.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>

namespace kovrane {

// For a logical view width.
Rect overviewWindowRect(int32_t viewWidth);
Rect overviewPanelRect(int32_t viewWidth);
// The modal window's close button.
Rect overviewCloseRect(int32_t viewWidth);

// The overview picture of pictureW x pictureH fitted and centred in the panel; fit is the picture's scale.
Rect overviewPictureRect(Rect panel, int32_t pictureW, int32_t pictureH, float& fit);
// The 12 x 12 own square on a picture drawn at picture with scale fit; scale is world pixels per
// overview pixel, the origin the loaded map's.
Rect overviewSquareRect(Rect picture, float fit, float scale, float ownX, float ownY, float originX,
                        float originY);
// "scale" of overview.json; 1 when missing or not a positive number.
float overviewScale(const nlohmann::json& doc);

struct OverviewCell {
    int32_t x = 0, y = 0;
    bool operator==(const OverviewCell&) const = default;
};
// The player's cell, halves rounded away from zero.
OverviewCell overviewCell(float ownX, float ownY);
// The line under the picture: map number and cell.
std::string overviewLine(uint32_t mapId, float ownX, float ownY, bool chinese);

std::string overviewPictureName(uint32_t mapId);
std::string overviewJsonName(uint32_t mapId);

}  // namespace kovrane
