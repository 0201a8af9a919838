#pragma once
// Every picture, text texture and coloured rectangle is drawn through these
// wrappers: they apply the process-wide dim and fade, substitute fitted
// variants when the render scale shrinks a picture, and map full-picture
// coordinates onto trimmed or halved textures.

#include <SDL.h>

#include <cstdint>

namespace kovrane {

// Main thread only; the scopes that change them restore the saved value at their end.
extern float drawDim;   // colour multiplier, applied when at most 0.999
extern float drawFade;  // alpha multiplier; at most 0.004 the texture wrappers draw nothing

// Multiplies a texture's own modulation by dim and fade for one draw and restores it after.
struct TextureDimScope {
    SDL_Texture* texture = nullptr;
    uint8_t red = 255, green = 255, blue = 255;
    uint8_t alpha = 255;
    uint8_t colourChanged = 0;
    uint8_t alphaChanged = 0;
    explicit TextureDimScope(SDL_Texture* t);
    ~TextureDimScope();
    TextureDimScope(const TextureDimScope&) = delete;
    TextureDimScope& operator=(const TextureDimScope&) = delete;
};

int renderCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source, const SDL_Rect* dst);
int renderCopyEx(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source, const SDL_Rect* dst,
                 double angle, const SDL_Point* centre, SDL_RendererFlip flip);
int renderCopyF(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect* dst);
int renderCopyExF(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect* dst,
                  double angle, const SDL_FPoint* centre, SDL_RendererFlip flip);
int renderGeometry(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount,
                   const int* indices, int indexCount);
// Sees every geometry draw as it goes to the renderer (tests record the vertices); null in the program.
using GeometryWatch = void (*)(void* context, SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount);
extern GeometryWatch geometryWatch;
extern void* geometryWatchContext;
void setDrawColor(SDL_Renderer* renderer, uint8_t r, uint8_t g, uint8_t b, uint8_t a);

// Draws with coordinates of the full picture, whatever part or size the texture holds.
void drawPicture(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect& dst,
                 double angle);
void drawPictureRect(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source, const SDL_Rect& dst);

}  // namespace kovrane
