/*
 * Splits the packed colour into its bytes, red lowest, and draws one blended rectangle through
 * frameRecord; the blend mode stays set on the renderer.
 */
#include "ui/Fill.h"

#include "assets/Draw.h"
#include "core/FrameRecord.h"

#include <SDL.h>

namespace kovrane {

void fillRectBlended(SDL_Renderer* renderer, Rect rect, uint32_t colour) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    setDrawColor(renderer, colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF, colour >> 24);
    SDL_Rect r{rect.x, rect.y, rect.w, rect.h};
    frameRecord::fillRect(renderer, &r);
}

}  // namespace kovrane
