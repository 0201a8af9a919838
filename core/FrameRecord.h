#pragma once
// What a frame draws. Every draw call of the frame goes through these functions: between begin and end
// each call, with the renderer and texture state it draws with, is added to a running hash. A frame may
// be rendered only to be recorded: then nothing is drawn, and the frame loop presents a frame only when
// its record differs from the last presented one's.
//
// Texture pixels are not in the hash, only texture handles; so every write into a texture after it was
// made, and every texture destroyed (a new one may get the same handle), goes through here too and
// moves the texture epoch.

#include <SDL.h>

#include <cstdint>

namespace kovrane::frameRecord {

// Starts recording; with drawNothing the calls are recorded and not drawn. Main thread only.
void begin(bool drawNothing);
// Stops recording: the hash of all that was recorded since begin.
uint64_t end();
bool recording();

// Moves with every texture written after its making or destroyed.
uint64_t textureEpoch();

// Calls noted since the start, recorded or not (the benchmarks count a frame's calls).
uint64_t drawCalls();

int copy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source, const SDL_Rect* dst);
int copyEx(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source, const SDL_Rect* dst, double angle,
           const SDL_Point* centre, SDL_RendererFlip flip);
int copyF(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect* dst);
int copyExF(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect* dst, double angle,
            const SDL_FPoint* centre, SDL_RendererFlip flip);
int geometry(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount,
             const int* indices, int indexCount);
int fillRect(SDL_Renderer* renderer, const SDL_Rect* rect);  // null: the whole target
int drawRect(SDL_Renderer* renderer, const SDL_Rect* rect);
int drawLine(SDL_Renderer* renderer, int x1, int y1, int x2, int y2);
int clear(SDL_Renderer* renderer);

int updateTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch);
void destroyTexture(SDL_Texture* texture);

}  // namespace kovrane::frameRecord
