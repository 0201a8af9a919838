#pragma once
// Large pictures under the software renderer are held as bands: textures of the picture's full width
// and a few hundred rows each, top to bottom. Making one texture zero-fills all of it in one call
// (16-64 MiB for a ground chunk or a map picture: several frames' worth of time at once); a band is
// made within a frame's budget, just before its first strip goes up. Draws of a banded picture are
// split here into one draw per band it covers, each band taking the first band's tint, alpha, blend
// and scale mode, which is what the rest of the program sets.

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace kovrane {

// A band holds at most this many bytes, and at least one row.
inline constexpr int64_t bandBytes = 4194304;

// Rows of each band of a texture with rows of pitch bytes.
int32_t bandRowsFor(int32_t pitch);

// Surfaces above 4 MiB go up in strips over several frames.
inline constexpr int64_t singleUploadLimit = 4194304;
inline bool goesUpInStrips(int64_t bytes) { return bytes > singleUploadLimit; }
bool goesUpInStrips(const SDL_Surface* s);
// Rows of each texture a decoded surface goes up into: bands under the software renderer when it goes
// up in strips, else one texture of all its rows.
int32_t textureRowsFor(const SDL_Surface* s, bool softwareTextures);
// Rows of one band of a texture cut into bands of rows rows (the last may have fewer).
inline int32_t bandHeight(int32_t rows, int32_t height, int32_t band) { return std::min(rows, height - band * rows); }
// Faults in, on the calling thread, the memory of each software texture a 32-bit surface goes up into.
void prepareTextureMemory(const SDL_Surface* s);

struct PictureBands {
    int32_t rows = 0;     // rows of every band but the last, which may have fewer
    int32_t width = 0;    // of the whole texture
    int32_t height = 0;
    std::vector<SDL_Texture*> textures;  // top to bottom; the first is the picture's own texture
};

// One band's share of a copy: its rows of the source and where they land.
struct BandPart {
    int32_t band = 0;
    SDL_Rect source{};  // within the band's texture
    SDL_FRect dst{};
};

// Splits a copy of source (texture rows of the whole; null: all of it) onto dst as the whole texture
// would draw it: the source is first clipped to the texture and stretched over all of dst. Part edges
// fall on whole device rows (scaleY of them to a unit of dst). Upside down, the parts trade places.
std::vector<BandPart> splitCopy(const PictureBands& bands, const SDL_Rect* source, const SDL_FRect& dst,
                                bool upsideDown, float scaleY);

// Splits triangles (by indices, or every three vertices when there are none) whose texture
// coordinates span the whole texture into triangles per band, with coordinates within the band.
std::vector<std::vector<SDL_Vertex>> splitGeometry(const PictureBands& bands, const SDL_Vertex* vertices,
                                                   int vertexCount, const int* indices, int indexCount);

// The bands of a picture texture, or null when it is one texture.
const PictureBands* bandsOf(SDL_Texture* texture);

struct Picture;
// Every texture a picture holds: its bands, or its one texture (none for a missing picture).
std::span<SDL_Texture* const> texturesOf(const Picture& p);

// Draws through the frame record, band by band; angle and flip as SDL_RenderCopyExF takes them.
int copyBands(SDL_Renderer* renderer, const PictureBands& bands, const SDL_Rect* source, const SDL_FRect* dst,
              double angle, const SDL_FPoint* centre, SDL_RendererFlip flip);
int geometryBands(SDL_Renderer* renderer, const PictureBands& bands, const SDL_Vertex* vertices, int vertexCount,
                  const int* indices, int indexCount);

}  // namespace kovrane
