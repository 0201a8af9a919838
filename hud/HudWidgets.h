#pragma once
// Small drawing helpers and text formats shared by the HUD drawers. The vertex
// builders are plain functions so tests check the fans without a renderer.

#include "ui/Rect.h"
#include "ui/Widgets.h"

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kovrane {

struct UiKit;

// The mark of a hidden or gone piece: x or y below -8999.
inline bool isHiddenPoint(Point p) { return p.x < -8999 || p.y < -8999; }
inline bool isHiddenPoint(Rect r) { return r.x < -8999 || r.y < -8999; }
inline bool rectsEqual(Rect a, Rect b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

namespace hud {

// The HUD's named colours, packed red-lowest.
inline constexpr uint32_t gold = textGold;
inline constexpr uint32_t lightBlue = textPaleBlue;
inline constexpr uint32_t grey = textPlaceholder;
inline constexpr uint32_t white = 0xFFFFFFFFu;

// Triangles of the round picture's fan and the most the sweep uses.
inline constexpr int roundPictureTriangles = 48;
inline constexpr int sweepMaxTriangles = 64;

// The kit holds the piece and its picture path contains "/hud/".
bool pieceFromHudFolder(const UiKit& kit, const std::string& name);

// Moves the rect inside the safe area of the metrics in force (UI units), keeping margin free
// above the bottom bound. Hidden or empty rects stay as they are.
void clampIntoSafeArea(Rect& rect, int32_t margin);

// "9999", "1.2만" / "1.2万"; negative values give "0". language 1 is Chinese.
std::string compactNumber(int64_t value, int32_t language);
// The largest whole unit: "3일", "59분", "0초" / "3天", "59分", "0秒".
std::string remainingTime(int64_t seconds, int32_t language);
// The two largest units: "1일 1시간" / "1天1小时", down to "5초" / "5秒".
std::string remainingTimeTwoUnits(int64_t seconds, int32_t language);

// Fan of the round picture: 48 triangles (144 vertices) around the rect's centre, radius min(w, h) / 2,
// texture coordinates on the centred square of a w x h picture. Empty for an empty rect.
std::vector<SDL_Vertex> roundPictureVertices(Rect rect, int32_t pictureW, int32_t pictureH, SDL_Color colour);
// Clockwise sector from 12 o'clock over fraction (clamped to 0..1): max(ceil(64 x fraction), 2) triangles;
// round follows the circle of min(w, h) / 2 and the picture's centred square, else the rect's border and
// the whole picture. Empty when the fraction is 0 or less or the rect is smaller than 1 x 1.
std::vector<SDL_Vertex> sweepVertices(Rect rect, int32_t pictureW, int32_t pictureH, float fraction, bool round);

}  // namespace hud
}  // namespace kovrane
