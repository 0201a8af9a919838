#pragma once
// The solid shapes of the skill buttons: a pie sector that ends at 12 o'clock and a ring, as
// coloured triangle lists for SDL_RenderGeometry.

#include "ui/Rect.h"

#include <SDL.h>

#include <vector>

namespace kovrane {

// A fan over the circle inscribed in rect covering fraction of a turn, clockwise, ending at 12 o'clock;
// empty for a fraction of 0 or less. Vertex 0 is the centre.
void pieSweepGeometry(Rect rect, float fraction, SDL_Color colour, std::vector<SDL_Vertex>& vertices,
                      std::vector<int>& indices);
// The ring between min(w, h) / 2 + outset and that less thickness around rect's centre, 64 segments.
void ringGeometry(Rect rect, float outset, float thickness, SDL_Color colour, std::vector<SDL_Vertex>& vertices,
                  std::vector<int>& indices);
inline constexpr int ringSegments = 64;

void drawPieSweep(SDL_Renderer* renderer, Rect rect, float fraction, SDL_Color colour);
void drawRing(SDL_Renderer* renderer, Rect rect, float outset, float thickness, SDL_Color colour);

}  // namespace kovrane
