#pragma once
// The records of the picture cache: what a lookup returns, what the preparation
// step attaches to a surface, and the recipe of a derived picture.

#include "core/LineLimiter.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

struct SDL_Texture;
struct SDL_Surface;

namespace kovrane {

struct PictureBands;

// One entry of the texture table; also the value every lookup returns.
struct Picture {
    SDL_Texture* texture = nullptr;  // null for a picture known to be missing
    int32_t width = 0, height = 0;   // full size, as in the file
    int32_t keptX = 0, keptY = 0, keptW = 0, keptH = 0;  // part of the full picture the texture holds
    uint8_t trimmed = 0;
    int32_t top = -1;        // first visible row; -1 when not measured
    int32_t downscale = 1;   // 2 when the texture holds the picture at half size
    uint32_t lastUsed = 0;
    uint8_t drawn = 0;
    uint32_t wantedAt = 0;
    uint32_t heldAt = 0;
    const char* name = nullptr;  // the entry's key, for untrimmed full-size interface pictures only
    std::shared_ptr<const PictureBands> bands;  // set when texture is only the first of several bands
};

// Texture bytes an entry counts against the budget.
int64_t pictureBytes(const Picture& p);

// Attached to a prepared surface (its userdata): the part of the full picture it holds.
struct SurfaceInfo {
    int32_t keptX = 0, keptY = 0, keptW = 0, keptH = 0;
    int32_t fullWidth = 0, fullHeight = 0;
    int32_t downscale = 1;
    int32_t top = -1;
    uint8_t trimmed = 0;
};

SurfaceInfo* surfaceInfo(SDL_Surface* surface);
// Frees a surface together with its SurfaceInfo.
void freePictureSurface(SDL_Surface* surface);

// Called with pixel bytes in R, G, B, A order, width, height, pitch in bytes and the argument.
using Recolour = std::function<void(uint8_t* pixels, int width, int height, int pitch, int arg)>;

// Recipe of a derived picture (tinted or fitted), stored under the derived name.
struct Variant {
    std::string source;
    Recolour recolour;
    int32_t recolourArg = 0;
    int32_t stepX = 0, stepY = 0;
    int32_t cellW = 0, cellH = 0;
    int32_t offsetX8 = 0, offsetY8 = 0;
    int32_t spanX8 = 0, spanY8 = 0;
};

// Interface pictures: never postponed, and the only ones with fitted variants.
bool isUiPicture(std::string_view name);

// Size as a PNG's or a JPEG's header gives it, read without decoding.
struct PictureHeader {
    enum Kind { Unknown, Png, Jpeg } kind = Unknown;
    int64_t width = 0, height = 0;
    bool complete = true;  // a JPEG whose end-of-image marker is missing was cut short
};
// Unknown when the bytes are neither a PNG nor a JPEG, or the header is cut short
// before the size.
PictureHeader readPictureHeader(std::string_view bytes);

// An 8-bit RGBA PNG that is not interlaced, decoded from the file's bytes into an RGBA32 surface as
// SDL_image makes it. Null for any other kind and for a file it finds at fault, both left to SDL_image;
// rearranged tells whether the bytes were changed (the image data gathered in place) on the way.
SDL_Surface* decodeRgbaPng(char* bytes, size_t size, bool& rearranged);

// Pictures whose decoded pixels would take more than this are refused, whatever
// the renderer could take.
inline constexpr int64_t maxPictureBytes = 64ll << 20;
// Files larger than this are not read as pictures.
inline constexpr int64_t maxPictureFileBytes = 128ll << 20;

// Whether a picture of that size may be decoded: within the renderer's texture
// limit (0: none known) and within maxPictureBytes.
bool pictureSizeAllowed(int64_t width, int64_t height, int32_t maxWidth, int32_t maxHeight);


// Set by the frame render while the world is drawn small: "world_hd/" pictures are prepared at half size.
extern std::atomic<bool> worldHdHalf;

}  // namespace kovrane
