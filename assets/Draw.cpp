/*
 * Draws textures and vertex geometry with the global dim and fade worked in, and sets the faded
 * draw colour. A texture copy tries up to three routes in order: a fitted variant through
 * drawFitted, the bands of a picture held in several textures, then a plain copy through
 * frameRecord. drawPicture sits on top, turning full-picture coordinates into those of the texture
 * before it calls the float copy wrappers. Dim and fade are read at the moment of each call;
 * copies get them through the texture's own modulation, geometry through its vertex colours.
 */
#include "assets/Draw.h"

#include "assets/Assets.h"
#include "assets/Bands.h"
#include "assets/Fit.h"
#include "core/Entry.h"
#include "core/FrameRecord.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kovrane {

float drawDim = 1.0f;
float drawFade = 1.0f;
GeometryWatch geometryWatch = nullptr;
void* geometryWatchContext = nullptr;

namespace {

// At this fade a full alpha of 255 becomes 1.02 and is floored to 1, so a skipped draw would have
// shown one step of alpha at most.
constexpr float fadedOut = 0.004f;
// Factors above this count as 1. Scaling rounds down, so even 0.9995 would otherwise turn 255 into
// 254.
constexpr float unchanged = 0.999f;

// Rounds down, so 255 at 0.5 gives 127. The clamp keeps a factor above 1 or below 0 from wrapping
// round in the 8-bit result.
uint8_t scaled(uint8_t value, float factor) {
    double v = std::floor(static_cast<double>(value) * static_cast<double>(factor));
    return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
}

SDL_FRect toFloat(const SDL_Rect& r) {
    return SDL_FRect{static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w),
                     static_cast<float>(r.h)};
}

}  // namespace

TextureDimScope::TextureDimScope(SDL_Texture* t) : texture(t) {
    if (!t) return;
    if (drawDim <= unchanged) {
        SDL_GetTextureColorMod(t, &red, &green, &blue);
        SDL_SetTextureColorMod(t, scaled(red, drawDim), scaled(green, drawDim), scaled(blue, drawDim));
        colourChanged = 1;
    }
    if (drawFade <= unchanged) {
        SDL_GetTextureAlphaMod(t, &alpha);
        SDL_SetTextureAlphaMod(t, scaled(alpha, drawFade));
        alphaChanged = 1;
    }
}

// Runs as the wrapper returns, after its draw call, so the texture has to outlive the scope.
TextureDimScope::~TextureDimScope() {
    if (colourChanged) SDL_SetTextureColorMod(texture, red, green, blue);
    if (alphaChanged) SDL_SetTextureAlphaMod(texture, alpha);
}

// A fully faded draw returns 0, SDL's success code, so callers see no error. The scope opens
// before any route is tried, so the texture carries the dimmed modulation in all of them. A null
// dst, SDL's whole target, gives drawFitted no rectangle to work with and goes straight to the
// other routes.
int renderCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source, const SDL_Rect* dst) {
    if (drawFade <= fadedOut) return 0;
    TextureDimScope dim(texture);
    if (dst) {
        int result = 0;
        // True means the draw is finished and result holds its return code; on false the next
        // route has to draw.
        if (drawFitted(renderer, texture, source, toFloat(*dst), 0, nullptr, SDL_FLIP_NONE, result)) return result;
    }
    if (const PictureBands* bands = bandsOf(texture)) {
        // d lives outside the conditional because copyBands gets its address. A null dst stays
        // null instead of becoming an empty rectangle.
        SDL_FRect d{};
        return copyBands(renderer, *bands, source, dst ? &(d = toFloat(*dst)) : nullptr, 0, nullptr, SDL_FLIP_NONE);
    }
    return frameRecord::copy(renderer, texture, source, dst);
}

int renderCopyEx(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source, const SDL_Rect* dst,
                 double angle, const SDL_Point* centre, SDL_RendererFlip flip) {
    if (drawFade <= fadedOut) return 0;
    TextureDimScope dim(texture);
    if (dst) {
        int result = 0;
        SDL_FPoint c{};
        // A missing centre is handed on as null, not as the zeroed c: to SDL null means the middle
        // of dst, while 0,0 would turn the picture about its top left corner.
        if (centre) c = SDL_FPoint{static_cast<float>(centre->x), static_cast<float>(centre->y)};
        if (drawFitted(renderer, texture, source, toFloat(*dst), angle, centre ? &c : nullptr, flip, result))
            return result;
    }
    if (const PictureBands* bands = bandsOf(texture)) {
        SDL_FPoint c{};
        if (centre) c = SDL_FPoint{static_cast<float>(centre->x), static_cast<float>(centre->y)};
        SDL_FRect d{};
        return copyBands(renderer, *bands, source, dst ? &(d = toFloat(*dst)) : nullptr, angle, centre ? &c : nullptr, flip);
    }
    return frameRecord::copyEx(renderer, texture, source, dst, angle, centre, flip);
}

int renderCopyF(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect* dst) {
    if (drawFade <= fadedOut) return 0;
    TextureDimScope dim(texture);
    if (dst) {
        int result = 0;
        if (drawFitted(renderer, texture, source, *dst, 0, nullptr, SDL_FLIP_NONE, result)) return result;
    }
    if (const PictureBands* bands = bandsOf(texture))
        return copyBands(renderer, *bands, source, dst, 0, nullptr, SDL_FLIP_NONE);
    return frameRecord::copyF(renderer, texture, source, dst);
}

int renderCopyExF(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect* dst,
                  double angle, const SDL_FPoint* centre, SDL_RendererFlip flip) {
    if (drawFade <= fadedOut) return 0;
    TextureDimScope dim(texture);
    if (dst) {
        int result = 0;
        if (drawFitted(renderer, texture, source, *dst, angle, centre, flip, result)) return result;
    }
    if (const PictureBands* bands = bandsOf(texture)) return copyBands(renderer, *bands, source, dst, angle, centre, flip);
    return frameRecord::copyExF(renderer, texture, source, dst, angle, centre, flip);
}

// SDL ignores texture modulation for geometry, so dim and fade are multiplied into a copy of the
// vertices and the caller's array stays as it was. The copy is made only when one of the two
// factors has an effect, and it must live until the draw call below.
int renderGeometry(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount,
                   const int* indices, int indexCount) {
    if (drawFade <= fadedOut) return 0;
    const SDL_Vertex* use = vertices;
    std::vector<SDL_Vertex> copy;
    if ((drawDim < unchanged || drawFade < unchanged) && vertices && vertexCount >= 1) {
        copy.assign(vertices, vertices + vertexCount);
        for (SDL_Vertex& v : copy) {
            v.color.r = scaled(v.color.r, drawDim);
            v.color.g = scaled(v.color.g, drawDim);
            v.color.b = scaled(v.color.b, drawDim);
            v.color.a = scaled(v.color.a, drawFade);
        }
        use = copy.data();
    }
    SDL_Texture* drawn = texture;
    if (vertices && vertexCount > 0 && texture && currentAssets && fitVariantsOn.load()) {
        float sx = 1, sy = 1;
        SDL_RenderGetScale(renderer, &sx, &sy);
        auto* picture = std::min(sx, sy) < 1.6675f ? static_cast<Picture*>(SDL_GetTextureUserData(texture)) : nullptr;
        // The user data is used only if it is a named Picture whose main texture is the very one
        // being drawn.
        if (picture && picture->name && picture->texture == texture && picture->width >= 1 && picture->height >= 1) {
            // Bounding boxes over the whole vertex array, including vertices that the indices may
            // not use.
            float minX = vertices[0].position.x, maxX = minX, minY = vertices[0].position.y, maxY = minY;
            float minU = vertices[0].tex_coord.x, maxU = minU, minV = vertices[0].tex_coord.y, maxV = minV;
            for (int i = 1; i < vertexCount; ++i) {
                const SDL_Vertex& v = vertices[i];
                minX = std::min(minX, v.position.x), maxX = std::max(maxX, v.position.x);
                minY = std::min(minY, v.position.y), maxY = std::max(maxY, v.position.y);
                minU = std::min(minU, v.tex_coord.x), maxU = std::max(maxU, v.tex_coord.x);
                minV = std::min(minV, v.tex_coord.y), maxV = std::max(maxV, v.tex_coord.y);
            }
            // Texture coordinates run from 0 to 1, so their span times the picture's size is the
            // source area in pixels: u from 0.25 to 0.75 on a picture 400 wide covers 200. Being
            // relative, the same coordinates serve the variant, whatever its pixel size.
            if (Picture* variant = scaleFitFor(renderer, *picture, picture->width * (maxU - minU),
                                               picture->height * (maxV - minV), maxX - minX, maxY - minY)) {
                // The variant is a texture with a blend mode of its own, so it takes over the
                // original's before each draw.
                SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
                SDL_GetTextureBlendMode(texture, &mode);
                SDL_SetTextureBlendMode(variant->texture, mode);
                drawn = variant->texture;
            }
        }
    }
    // The watcher gets the texture the caller named, even when a variant is drawn in its place,
    // with the vertices already dimmed and faded.
    if (geometryWatch) geometryWatch(geometryWatchContext, texture, use, vertexCount);
    // The bands belong to the original texture; a variant standing in for it is drawn whole.
    if (drawn == texture)
        if (const PictureBands* bands = bandsOf(texture))
            return geometryBands(renderer, *bands, use, vertexCount, indices, indexCount);
    return frameRecord::geometry(renderer, drawn, use, vertexCount, indices, indexCount);
}

// Fade goes in when the colour is set, so a later change of drawFade reaches rectangles only after
// another call.
void setDrawColor(SDL_Renderer* renderer, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (drawFade > unchanged)
        SDL_SetRenderDrawColor(renderer, r, g, b, a);
    else
        SDL_SetRenderDrawColor(renderer, r, g, b, scaled(a, drawFade));
}

void drawPicture(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect& dst,
                 double angle) {
    const Picture* p = texture ? static_cast<const Picture*>(SDL_GetTextureUserData(texture)) : nullptr;
    bool turned = angle != 0 || std::isnan(angle);
    if (p && p->trimmed) {
        SDL_Rect s = source ? *source : SDL_Rect{0, 0, p->width, p->height};
        if (s.w <= 0 || s.h <= 0) return;
        // Cuts the source down to the kept box, the only part the texture holds. With columns 10
        // to 60 kept and a source of 0 to 100 drawn 200 wide, kx is 2, part starts 20 to the right
        // of dst and is 100 wide, and held is columns 0 to 50 of the texture. Without overlap
        // there is nothing to draw.
        int x0 = std::max(s.x, p->keptX), x1 = std::min(p->keptX + p->keptW, s.x + s.w);
        int y0 = std::max(s.y, p->keptY), y1 = std::min(p->keptY + p->keptH, s.y + s.h);
        if (x0 >= x1 || y0 >= y1) return;
        float kx = dst.w / static_cast<float>(s.w), ky = dst.h / static_cast<float>(s.h);
        SDL_FRect part{dst.x + kx * static_cast<float>(x0 - s.x), dst.y + ky * static_cast<float>(y0 - s.y),
                       kx * static_cast<float>(x1 - x0), ky * static_cast<float>(y1 - y0)};
        SDL_Rect held{x0 - p->keptX, y0 - p->keptY, x1 - x0, y1 - y0};
        if (turned) {
            // The clipped part turns about the same point as the whole picture would.
            SDL_FPoint c{dst.w / 2 + dst.x - part.x, dst.h / 2 + dst.y - part.y};
            // c counts from the corner of part: if dst.x is 100 in the example above, c.x is 100 +
            // 100 - 120 = 80, which is x 200, the middle of dst.
            renderCopyExF(renderer, texture, &held, &part, angle, &c, SDL_FLIP_NONE);
        } else {
            renderCopyF(renderer, texture, &held, &part);
        }
        return;
    }
    SDL_Rect halved;
    const SDL_Rect* use = source;
    if (p && p->downscale > 1 && source) {
        int d = p->downscale;
        // The start rounds down and the end up, so pixels cut by the division stay covered: x 3,
        // width 4 at a downscale of 2 becomes x 1, width 3. A null source already means the whole
        // texture and needs no conversion.
        halved = SDL_Rect{source->x / d, source->y / d, (source->x + source->w + d - 1) / d - source->x / d,
                          (source->y + source->h + d - 1) / d - source->y / d};
        use = &halved;
    }
    if (turned)
        renderCopyExF(renderer, texture, use, &dst, angle, nullptr, SDL_FLIP_NONE);
    else
        renderCopyF(renderer, texture, use, &dst);
}

void drawPictureRect(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source, const SDL_Rect& dst) {
    drawPicture(renderer, texture, source, toFloat(dst), 0);
}

}  // namespace kovrane
