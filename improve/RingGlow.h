#pragma once
// The resonance ring's cached textures and its glow drawing: the soft glow circle, the off-screen glow target and
// the custom blend modes the glow pass cuts the figure's glow with.

#include "ui/Rect.h"

#include <SDL.h>

#include <cstdint>

namespace kovrane {

// The 64 x 64 white circle with alpha (1 - d)^2, additive; made once per renderer. Null when it cannot be made.
SDL_Texture* softGlowTexture(SDL_Renderer* renderer);
// Test hook: the glow target the last glow pass drew into (null: none); drawing never asks for it.
SDL_Texture* ringGlowTarget();
// Forgets both cached textures without destroying them: their renderer is gone.
void forgetRuneTextures();

// A vertical gradient quad from (44, 50, 62) at the top to (22, 27, 35) at the bottom, at alpha, blended.
void drawRingBackdrop(SDL_Renderer* renderer, Rect rect, uint8_t alpha);
// One layer drawn additively with a tint and alpha; the texture's blend, colour and alpha are put back.
void drawGlowLayer(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect& dst,
                   uint32_t colour, uint8_t alpha);
// The glow circle tinted in rect (additive).
void drawTintedGlow(SDL_Renderer* renderer, Rect rect, uint32_t colour, uint8_t alpha);

// Forces the glow pass onto the tinted-circle path (the benchmark compares both in one run).
extern bool ringGlowTargetOff;

}  // namespace kovrane
