#pragma once
#include "ui/Rect.h"

#include <cstdint>

struct SDL_Renderer;

namespace kovrane {

// Fills rect with a colour packed red-lowest (r, g, b, a), blended, under the process-wide fade.
void fillRectBlended(SDL_Renderer* renderer, Rect rect, uint32_t colour);

}  // namespace kovrane
