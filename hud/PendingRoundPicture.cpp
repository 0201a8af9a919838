#include "assets/Draw.h"
#include "core/Game.h"

#include <SDL.h>

namespace kovrane {

// temporary until the round picture of the HUD services lands
void Game::drawRoundPicture(Picture* picture, Rect rect, uint32_t colour) {
    if (!picture || !picture->texture || rect.w <= 0 || rect.h <= 0) return;
    SDL_SetTextureColorMod(picture->texture, colour & 0xFF, colour >> 8 & 0xFF, colour >> 16 & 0xFF);
    drawPictureRect(renderer, picture->texture, nullptr, SDL_Rect{rect.x, rect.y, rect.w, rect.h});
    SDL_SetTextureColorMod(picture->texture, 255, 255, 255);
}

}  // namespace kovrane
