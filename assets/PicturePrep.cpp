// Between decoding and the texture: the renderer's pixel format, half size for
// the HD ground while the world is drawn small, and the measuring and cutting
// of character pictures. Runs on the decoder threads as well as the main thread.

#include "assets/Assets.h"
#include "core/Entry.h"

#include <SDL.h>

#include <algorithm>

namespace kovrane {

namespace {

// Keeps a surface's pixels accessible for one scope. A surface that needs no lock is ok at once,
// others only when locking worked, and the destructor unlocks just what was locked.
struct SurfaceLock {
    SDL_Surface* s;
    bool ok;
    explicit SurfaceLock(SDL_Surface* surface)
        : s(surface), ok(!SDL_MUSTLOCK(surface) || SDL_LockSurface(surface) == 0) {}
    ~SurfaceLock() {
        if (ok && SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    }
};

// The pitch counts bytes, so the row is stepped on a byte pointer before the cast to whole pixels.
// Needs four bytes per pixel, x and y inside the surface and the surface locked.
inline uint32_t pixelAt(const SDL_Surface* s, int x, int y) {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch)[x];
}

// The surface's userdata owns one heap SurfaceInfo, so an earlier one is deleted first; it must be
// null or such an info.
void attachInfo(SDL_Surface* s, const SurfaceInfo& info) {
    delete static_cast<SurfaceInfo*>(s->userdata);
    s->userdata = new SurfaceInfo(info);
}

// Visible extent of a 32-bit surface with alpha: the smallest and largest visible
// column and the first and last visible row; minX > maxX when nothing is visible.
struct Extent {
    int minX, maxX, minY, maxY;
};

Extent measureVisible(SDL_Surface* s) {
    // Starts inside out, so the first visible row replaces all four values.
    Extent e{s->w, -1, s->h, -1};
    uint32_t amask = s->format->Amask;
    SurfaceLock held(s);
    if (!held.ok) return e;
    for (int y = 0; y < s->h; ++y) {
        int first = -1, last = -1;
        for (int x = 0; x < s->w; ++x)
            if (pixelAt(s, x, y) & amask) {
                first = x;
                break;
            }
        if (first < 0) continue;
        // Ends at first at the latest, so last is always set: with columns 3 and 7 of 10 visible,
        // first is 3 and this scan stops at 7 without reading those between.
        for (int x = s->w - 1; x >= first; --x)
            if (pixelAt(s, x, y) & amask) {
                last = x;
                break;
            }
        e.minX = std::min(e.minX, first);
        e.maxX = std::max(e.maxX, last);
        if (e.minY > y) e.minY = y;
        e.maxY = y;
    }
    return e;
}

}  // namespace

// Takes over the surface and returns the one to use from then on, which may be a new one; the one
// passed in is then already freed.
SDL_Surface* Assets::preparePicture(SDL_Surface* surface, const std::string& name) const {
    if (!surface) return nullptr;
    // A copy in another pixel order costs as much as the decode: only formats the renderer cannot take
    // (and colour keys, which become alpha) are converted.
    const uint32_t format = surface->format->format;
    const bool direct = std::find(directFormats.begin(), directFormats.end(), format) != directFormats.end() &&
                        !SDL_HasColorKey(surface);
    // When the conversion fails, the picture goes on in the format it came in.
    if (format != textureFormat && !direct) {
        if (SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, textureFormat, 0)) {
            freePictureSurface(surface);
            surface = converted;
        }
    }
    if (worldHdHalf.load() && name.starts_with("world_hd/")) return halvePicture(surface);
    // Only pictures named "looks..." with an alpha channel in four bytes are measured; others
    // leave without an info attached.
    if (!name.starts_with("looks") || surface->format->BytesPerPixel != 4 || surface->format->Amask == 0)
        return surface;

    int w = surface->w, h = surface->h;
    Extent e = measureVisible(surface);
    bool visible = e.minX <= e.maxX;
    int top = visible ? e.minY : h;
    if (trimPictures.load()) {
        // With nothing visible a corner of at most 2 x 2 stands for the picture; the min keeps it
        // inside one a single pixel wide or high.
        int x0 = 0, y0 = 0, x1 = std::min(1, w - 1), y1 = std::min(1, h - 1);
        if (visible) {
            // One pixel around the visible part is kept where the picture has it: columns 20 to 59
            // of 100 give x0 = 19, x1 = 60 and a kept width of 42.
            x0 = std::max(0, e.minX - 1);
            x1 = std::min(e.maxX + 1, w - 1);
            y0 = std::max(0, e.minY - 1);
            y1 = std::min(e.maxY + 1, h - 1);
        }
        int keptW = x1 - x0 + 1, keptH = y1 - y0 + 1;
        // Cuts only when at least a quarter of the area goes: a 100 x 100 picture is cut when 7500
        // pixels or fewer remain. The products are 64-bit so that large sizes do not overflow.
        if (static_cast<int64_t>(w) * h * 3 >= static_cast<int64_t>(keptW) * keptH * 4) {
            if (SDL_Surface* cut = SDL_CreateRGBSurfaceWithFormat(0, keptW, keptH, 32, surface->format->format)) {
                // Without blending the blit copies colour and alpha as they are, instead of mixing
                // them into the empty target.
                SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
                SDL_Rect from{x0, y0, keptW, keptH};
                SDL_BlitSurface(surface, &from, cut, nullptr);
                freePictureSurface(surface);
                // Records where the cut lay and the full size; top still counts rows of the uncut
                // picture.
                attachInfo(cut, SurfaceInfo{x0, y0, keptW, keptH, w, h, 1, top, 1});
                return cut;
            }
        }
    }
    attachInfo(surface, SurfaceInfo{0, 0, w, h, w, h, 1, top, 0});
    return surface;
}

// Averages each 2 x 2 block into one pixel and frees the original. A surface with an odd or too
// small side, another pixel size or an info already attached comes back unchanged, as it does when
// the half cannot be created.
SDL_Surface* halvePicture(SDL_Surface* surface) {
    if (!surface || surface->w < 2 || surface->h < 2 || surface->w % 2 || surface->h % 2 ||
        surface->format->BytesPerPixel != 4 || surfaceInfo(surface))
        return surface;
    int hw = surface->w / 2, hh = surface->h / 2;
    SDL_Surface* half = SDL_CreateRGBSurfaceWithFormat(0, hw, hh, 32, surface->format->format);
    if (!half) return surface;
    const SDL_PixelFormat* f = surface->format;
    const uint32_t masks[4] = {f->Rmask, f->Gmask, f->Bmask, f->Amask};
    const int shifts[4] = {f->Rshift, f->Gshift, f->Bshift, f->Ashift};
    bool alpha = f->Amask != 0;
    {
        SurfaceLock in(surface), out(half);
        if (!in.ok || !out.ok) {
            SDL_FreeSurface(half);
            return surface;
        }
        for (int y = 0; y < hh; ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(half->pixels) +
                                                        static_cast<size_t>(y) * half->pitch);
            for (int x = 0; x < hw; ++x) {
                uint32_t px[4] = {pixelAt(surface, 2 * x, 2 * y), pixelAt(surface, 2 * x + 1, 2 * y),
                                  pixelAt(surface, 2 * x, 2 * y + 1), pixelAt(surface, 2 * x + 1, 2 * y + 1)};
                uint32_t value = 0;
                if (alpha) {
                    uint32_t a[4], sumA = 0;
                    for (int i = 0; i < 4; ++i) sumA += a[i] = (px[i] & masks[3]) >> shifts[3];
                    for (int c = 0; c < 3; ++c) {
                        uint32_t sum = 0;
                        for (int i = 0; i < 4; ++i) sum += a[i] * ((px[i] & masks[c]) >> shifts[c]);
                        // Colours are weighted by alpha, so clear pixels do not tint the edges:
                        // one pixel of red 200 and alpha 255 beside three clear ones gives (51000
                        // + 127) / 255 = 200, with alpha (255 + 2) / 4 = 64. Four clear pixels
                        // give 0 and avoid the division.
                        uint32_t v = sumA ? (sum + sumA / 2) / sumA : 0;
                        value |= v << shifts[c];
                    }
                    value |= ((sumA + 2) / 4) << shifts[3];
                } else {
                    for (int c = 0; c < 3; ++c) {
                        uint32_t sum = 0;
                        for (int i = 0; i < 4; ++i) sum += (px[i] & masks[c]) >> shifts[c];
                        // The alpha formula with every alpha at 255, so opaque pictures round
                        // alike in both branches: a sum of 10 gives 3060 / 1020 = 3.
                        value |= ((sum * 255 + 510) / 1020) << shifts[c];
                    }
                }
                row[x] = value;
            }
        }
    }
    // Keeps the full size, so it must run before the original is freed; -1 stands where a measured
    // picture has its top row, as nothing is measured here.
    attachInfo(half, SurfaceInfo{0, 0, hw, hh, surface->w, surface->h, 2, -1, 1});
    SDL_FreeSurface(surface);
    return half;
}

SDL_Surface* Assets::loadTinted(const std::string& source, const Recolour& recolour, int arg, bool decoderThread) {
    std::string path = resolvePath(source);
    if (path.empty()) return nullptr;
    SDL_Surface* loaded = decodeFile(path, source, decoderThread);
    if (!loaded) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return nullptr;
    if (SDL_LockSurface(rgba) == 0) {
        // Works on the whole picture, before preparePicture can cut it, so its coordinates are
        // those of the file and the visible extent is measured on the recoloured pixels.
        if (recolour) recolour(static_cast<uint8_t*>(rgba->pixels), rgba->w, rgba->h, rgba->pitch, arg);
        SDL_UnlockSurface(rgba);
    }
    return preparePicture(rgba, source);
}

}  // namespace kovrane
