#pragma once
// Large picture textures and the bands of large pictures the cache let go of, kept a few seconds for
// the next texture of the same format and size. Making a texture costs its whole size at once (the
// software renderer zero-fills it), where a kept one is only written over, strip by strip, within the
// frames' budget. Main thread only, like every texture.

#include <cstdint>

struct SDL_Texture;

namespace kovrane {

struct Assets;

namespace spareTextures {

// Textures above this many bytes are kept, and the bands of a large picture whatever their size;
// smaller ones are destroyed as before.
inline constexpr int64_t minBytes = 4194304;
// At most this many bytes are kept for one cache, each texture for at most keptFrames pump frames.
inline constexpr int64_t keptLimit = 128ll << 20;
inline constexpr uint32_t keptFrames = 600;

// Off: every texture let go of is destroyed at once (the benchmark's anchor).
extern bool enabled;

// Takes a texture the cache no longer holds: kept when it is a large static 32-bit one or a band,
// destroyed otherwise (the oldest kept ones go first when the limit is passed).
void give(const Assets& owner, SDL_Texture* texture, uint32_t frame, bool band = false);
// A kept texture of that format and size, with the modulation, blend mode, scale mode and user data
// a new texture has; null when there is none. Its pixels are the old picture's.
SDL_Texture* take(const Assets& owner, uint32_t format, int width, int height);
// Whether take would find one.
bool has(const Assets& owner, uint32_t format, int width, int height);
// Destroys the textures kept longer than keptFrames.
void expire(const Assets& owner, uint32_t frame);
// Destroys every kept texture of the cache (the device was reset).
void destroyAll(const Assets& owner);
// Forgets them without a call to SDL: the renderer frees its textures itself.
void forgetAll(const Assets& owner);
int64_t keptBytes(const Assets& owner);

}  // namespace spareTextures
}  // namespace kovrane
