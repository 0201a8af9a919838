/*
 * Keeps textures that are no longer needed so that a later request for the same format and size
 * can reuse one instead of creating it. Each Assets has its own pool, ordered from oldest to
 * newest: give adds at the end and destroys from the front when the pool grows too large, while
 * take searches from the end. expire drops what has waited too long, using the same frame counter
 * that give was passed. Pools are keyed by the owner's address and nothing here locks.
 */
#include "assets/SpareTextures.h"

#include "core/FrameRecord.h"

#include <SDL.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace kovrane::spareTextures {

namespace {

struct Spare {
    SDL_Texture* texture = nullptr;
    uint32_t format = 0;
    int width = 0, height = 0;
    uint32_t keptAt = 0;
    // Four bytes per pixel holds because give turns other formats away; the leading 4ll makes the
    // product 64-bit.
    int64_t bytes() const { return 4ll * width * height; }
};

// Per cache; the cache's header stays as it is for the many files that include it.
std::unordered_map<const Assets*, std::vector<Spare>>& pools() {
    // Never destroyed, so it stays usable while other statics are torn down.
    static auto* p = new std::unordered_map<const Assets*, std::vector<Spare>>;
    return *p;
}

// The scale mode SDL gives a new texture (SDL_GetScaleMode in SDL_render.c).
SDL_ScaleMode newTextureScaleMode() {
    // Read at each take, so a hint changed since the texture was made is honoured.
    const char* hint = SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY);
    if (!hint || SDL_strcasecmp(hint, "nearest") == 0) return SDL_ScaleModeNearest;
    if (SDL_strcasecmp(hint, "linear") == 0) return SDL_ScaleModeLinear;
    if (SDL_strcasecmp(hint, "best") == 0) return SDL_ScaleModeBest;
    return static_cast<SDL_ScaleMode>(SDL_atoi(hint));
}

}  // namespace

// When off, give destroys what it gets, but take still hands out textures kept earlier.
bool enabled = true;

// Takes over the texture, to keep or destroy. band waives only the minimum size; the other
// conditions still apply.
void give(const Assets& owner, SDL_Texture* texture, uint32_t frame, bool band) {
    if (!texture) return;
    Spare s;
    int access = 0;
    if (!enabled || SDL_QueryTexture(texture, &s.format, &access, &s.width, &s.height) != 0 ||
        access != SDL_TEXTUREACCESS_STATIC || SDL_BYTESPERPIXEL(s.format) != 4 || SDL_ISPIXELFORMAT_FOURCC(s.format) ||
        (s.bytes() <= minBytes && !band) || s.bytes() > keptLimit) {
        frameRecord::destroyTexture(texture);
        return;
    }
    s.texture = texture;
    s.keptAt = frame;
    std::vector<Spare>& pool = pools()[&owner];
    pool.push_back(s);
    int64_t total = 0;
    for (const Spare& k : pool) total += k.bytes();
    // Oldest first: the newest is the likeliest to be asked for again.
    while (total > keptLimit) {
        // The new texture alone is within the limit, so the loop ends before reaching it.
        total -= pool.front().bytes();
        frameRecord::destroyTexture(pool.front().texture);
        pool.erase(pool.begin());
    }
}

SDL_Texture* take(const Assets& owner, uint32_t format, int width, int height) {
    auto found = pools().find(&owner);
    if (found == pools().end()) return nullptr;
    std::vector<Spare>& pool = found->second;
    for (auto it = pool.end(); it != pool.begin();) {
        --it;
        if (it->format != format || it->width != width || it->height != height) continue;
        SDL_Texture* t = it->texture;
        pool.erase(it);
        // Puts back the state of a new texture, since the last user may have changed it. The old
        // pixels stay, so the caller must fill it.
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(t, newTextureScaleMode());
        SDL_SetTextureUserData(t, nullptr);
        return t;
    }
    return nullptr;
}

bool has(const Assets& owner, uint32_t format, int width, int height) {
    auto found = pools().find(&owner);
    if (found == pools().end()) return false;
    return std::any_of(found->second.begin(), found->second.end(), [&](const Spare& s) {
        return s.format == format && s.width == width && s.height == height;
    });
}

void expire(const Assets& owner, uint32_t frame) {
    auto found = pools().find(&owner);
    if (found == pools().end()) return;
    std::vector<Spare>& pool = found->second;
    std::erase_if(pool, [&](const Spare& s) {
        // Unsigned subtraction survives the counter's wrap: kept at 4294967290 and asked at frame
        // 4, the age is 10.
        if (frame - s.keptAt < keptFrames) return false;
        frameRecord::destroyTexture(s.texture);
        return true;
    });
    if (pool.empty()) pools().erase(found);
}

void destroyAll(const Assets& owner) {
    auto found = pools().find(&owner);
    if (found == pools().end()) return;
    for (const Spare& s : found->second) frameRecord::destroyTexture(s.texture);
    pools().erase(found);
}

// Drops the records without destroying the textures, which suits textures already gone with their
// renderer; live ones would leak.
void forgetAll(const Assets& owner) { pools().erase(&owner); }

int64_t keptBytes(const Assets& owner) {
    auto found = pools().find(&owner);
    int64_t total = 0;
    if (found != pools().end())
        for (const Spare& s : found->second) total += s.bytes();
    return total;
}

}  // namespace kovrane::spareTextures
