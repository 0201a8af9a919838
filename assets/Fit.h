#pragma once
// Fitted variants: pictures resampled with a Lanczos-3 filter to about the size
// at which they are drawn, substituted by the drawing wrappers when the render
// scale shrinks a picture.

#include "assets/Picture.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace kovrane {

struct WeightPair {
    int32_t index;
    float weight;
};

// For each destination index a run of (source index, weight) pairs; starts has one extra element for the end.
struct WeightList {
    std::vector<int32_t> starts;
    std::vector<WeightPair> pairs;
};

// Lanczos-3 weights for one axis: source length n, offset b and scale c (destination index i samples
// around (i + 0.5 - b) x c), destination length m. With clamping, taps beyond the picture repeat its
// edge pixels; without, they are lost and the edges fade to transparent.
void lanczosWeights(int n, double offset, double scale, int m, bool clamp, WeightList& out);

// Resamples a 32-bit surface with the two weight lists, weighting colours by alpha. Null on failure.
SDL_Surface* resampleSurface(SDL_Surface* source, int w, int h, const WeightList& x, const WeightList& y);

// Variant names.
std::string scaleFitName(int stepX, int stepY, const std::string& source);
std::string cellFitName(int offsetX8, int offsetY8, int spanX8, int spanY8, const std::string& source);
// Scale step for a shrink ratio: sixteenths of an octave, 0 below a shrink of 2, at most 80.
int fitStep(float ratio);

// Draws through a fitted variant when one applies; false when the caller must draw the texture itself.
bool drawFitted(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect& dst,
                double angle, const SDL_FPoint* centre, SDL_RendererFlip flip, int& result);
Picture* scaleFitFor(SDL_Renderer* renderer, Picture& picture, float sourceW, float sourceH, float drawnW,
                     float drawnH);

struct FitUv {
    float uLeft, vTop, uRight, vBottom;
};
int drawFitQuad(SDL_Renderer* renderer, const Picture& source, const Picture& variant, FitUv uv, const SDL_FRect& dst,
                double angle, const SDL_FPoint* centre, SDL_RendererFlip flip);

}  // namespace kovrane
