#pragma once
// Drawing primitive of the gacha reveal that needs only the kit: an additive, rotated, tinted piece.

#include <cstdint>
#include <string>

struct SDL_Renderer;

namespace kovrane {

struct UiKit;

// The piece centred on (cx, cy) at that height (its width keeps the picture's aspect), rotated by angle
// degrees, drawn additively with the alpha and the tint (red lowest). False when the piece, its picture or
// the height is missing; nothing is drawn then.
bool drawKitPieceGlow(UiKit& kit, SDL_Renderer* renderer, const std::string& name, float cx, float cy, float height,
                      float angle, int32_t alpha, uint32_t tint);

}  // namespace kovrane
