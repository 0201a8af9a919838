/*
 * Chooses how many rows of a surface go into each texture, and turns one draw of a picture cut
 * into horizontal bands into one draw per band. bandsOf finds the bands behind a texture;
 * copyBands sends its rectangle through splitCopy, and geometryBands sends its triangles through
 * splitGeometry, both of which only compute. takeState then gives a band the first band's draw
 * state before its piece goes to frameRecord. The splitting rests on one rule: band n starts at
 * row n * rows.
 */
#include "assets/Bands.h"

#include "assets/Picture.h"
#include "assets/PixelMemory.h"
#include "core/FrameRecord.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace kovrane {

int32_t bandRowsFor(int32_t pitch) {
    // A pitch of 16384 bytes gives 4194304 / 16384 = 256 rows. The inner max keeps a zero pitch
    // from dividing by zero, and the outer one gives a row wider than the whole limit a band of
    // its own.
    return static_cast<int32_t>(std::max<int64_t>(1, bandBytes / std::max(1, pitch)));
}

bool goesUpInStrips(const SDL_Surface* s) {
    // The pitch is widened before multiplying, so a huge surface cannot overflow 32 bits. An RLE
    // surface counts as one upload whatever its size.
    return s && goesUpInStrips(static_cast<int64_t>(s->pitch) * s->h) && !(s->flags & SDL_RLEACCEL);
}

int32_t textureRowsFor(const SDL_Surface* s, bool softwareTextures) {
    if (!s) return 1;
    if (!softwareTextures || !goesUpInStrips(s)) return std::max(1, s->h);
    return std::max(1, std::min(s->h, bandRowsFor(s->pitch)));
}

void prepareTextureMemory(const SDL_Surface* s) {
    constexpr size_t slack = 128;  // SDL's alignment of a texture's pixels
    // Passing true means the software renderer is assumed, so the caller must have checked for it;
    // s must not be null. With 600 rows in bands of 256, the loop prepares 256, 256 and 88.
    const int32_t rows = textureRowsFor(s, true);
    for (int32_t top = 0; top < s->h; top += rows)
        pixelmem::prepare(static_cast<size_t>(std::min(rows, s->h - top)) * s->pitch + slack);
}

// The span only borrows from p: it dangles once p, or its list of bands, is gone or changed.
std::span<SDL_Texture* const> texturesOf(const Picture& p) {
    if (p.bands) return p.bands->textures;
    return {&p.texture, p.texture ? size_t{1} : size_t{0}};
}

namespace {

// A logical coordinate the renderer truncates to exactly this device row.
float onRow(int row, float scale) { return (static_cast<float>(row) + (row >= 0 ? 0.25f : -0.25f)) / scale; }

}  // namespace

std::vector<BandPart> splitCopy(const PictureBands& b, const SDL_Rect* source, const SDL_FRect& dst, bool upsideDown,
                                float scaleY) {
    std::vector<BandPart> parts;
    const SDL_Rect whole{0, 0, b.width, b.height};
    SDL_Rect s = whole;
    if (source && !SDL_IntersectRect(source, &whole, &s)) return parts;
    if (s.w <= 0 || s.h <= 0 || b.rows <= 0 || scaleY <= 0) return parts;
    // The renderer truncates the place and the height in device rows, then stretches the source over
    // them; each part starts at the first row the whole draw would fill from the part's band, so the
    // parts neither overlap nor leave a row between them.
    const int top = static_cast<int>(dst.y * scaleY);
    const int rows = static_cast<int>(dst.h * scaleY);
    if (rows <= 0) return parts;
    // Gives the first device row whose centre falls at or after sourceRow. With 512 source rows on
    // 101 device rows, row 256 gives ceil(50.5 - 0.5) = 50, whose centre samples exactly row 256.
    // Neighbouring bands ask about the same boundary and get the same answer, so they meet.
    auto rowOf = [&](int sourceRow) {
        double at = std::ceil(static_cast<double>(sourceRow - s.y) * rows / s.h - 0.5);
        return static_cast<int>(std::clamp(at, 0.0, static_cast<double>(rows)));
    };
    for (int band = s.y / b.rows; band <= (s.y + s.h - 1) / b.rows; ++band) {
        const int bandTop = band * b.rows;
        const int y0 = std::max(s.y, bandTop), y1 = std::min(s.y + s.h, bandTop + bandHeight(b.rows, b.height, band));
        int from = rowOf(y0), to = rowOf(y1);
        // When the picture is shrunk, a band may contain no device row's centre; it is left out.
        if (from >= to) continue;
        // Mirrors the range within the draw: of 101 rows, 0 to 50 becomes 51 to 101, and 50 to 101
        // becomes 0 to 51.
        if (upsideDown) std::tie(from, to) = std::pair(rows - to, rows - from);
        BandPart part;
        part.band = band;
        part.source = SDL_Rect{s.x, y0 - bandTop, s.w, y1 - y0};
        // The quarter row onRow adds survives float rounding: row 7 at scale 3 becomes 7.25 / 3,
        // which scales back to about 7.25 and truncates to 7, where a bare 7 / 3 could come back
        // just under.
        part.dst = SDL_FRect{dst.x, onRow(top + from, scaleY), dst.w, onRow(to - from, scaleY)};
        parts.push_back(part);
    }
    return parts;
}

namespace {

// Everything a vertex carries, in floats, so a clipped edge can be interpolated.
struct Corner {
    float x, y, r, g, b, a, u, v;
};

// v is turned into texture rows so it can be compared with band edges; u stays normalised, as
// bands keep the full width.
Corner corner(const SDL_Vertex& vertex, float height) {
    return Corner{vertex.position.x,       vertex.position.y,       static_cast<float>(vertex.color.r),
                  static_cast<float>(vertex.color.g), static_cast<float>(vertex.color.b), static_cast<float>(vertex.color.a),
                  vertex.tex_coord.x,      vertex.tex_coord.y * height};
}

Corner between(const Corner& p, const Corner& q, float t) {
    auto mix = [t](float a, float b) { return a + (b - a) * t; };
    return Corner{mix(p.x, q.x), mix(p.y, q.y), mix(p.r, q.r), mix(p.g, q.g),
                  mix(p.b, q.b), mix(p.a, q.a), mix(p.u, q.u), mix(p.v, q.v)};
}

// Keeps the part of a convex polygon on one side of a texture row: v >= row, or v <= row when below.
std::vector<Corner> clipAt(const std::vector<Corner>& polygon, float row, bool below) {
    std::vector<Corner> out;
    auto inside = [&](const Corner& c) { return below ? c.v <= row : c.v >= row; };
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Corner& p = polygon[i];
        const Corner& q = polygon[(i + 1) % polygon.size()];
        if (inside(p)) out.push_back(p);
        // One end is inside and the other is not, so their v differ and the division is never by
        // zero.
        if (inside(p) != inside(q)) out.push_back(between(p, q, (row - p.v) / (q.v - p.v)));
    }
    return out;
}

uint8_t channel(float value) { return static_cast<uint8_t>(std::clamp(std::lround(value), 0l, 255l)); }

}  // namespace

std::vector<std::vector<SDL_Vertex>> splitGeometry(const PictureBands& b, const SDL_Vertex* vertices, int vertexCount,
                                                   const int* indices, int indexCount) {
    const int bandCount = static_cast<int>(b.textures.size());
    std::vector<std::vector<SDL_Vertex>> perBand(static_cast<size_t>(bandCount));
    if (!vertices || b.rows <= 0 || b.height <= 0) return perBand;
    // One or two corners left over after the last full triangle are ignored.
    const int corners = indices ? indexCount : vertexCount;
    const float height = static_cast<float>(b.height);
    for (int t = 0; t + 2 < corners; t += 3) {
        std::vector<Corner> triangle;
        bool valid = true;
        for (int k = 0; k < 3; ++k) {
            int i = indices ? indices[t + k] : t + k;
            if (i < 0 || i >= vertexCount) valid = false;
            else triangle.push_back(corner(vertices[i], height));
        }
        // One index out of range drops the whole triangle, and the others still draw.
        if (!valid) continue;
        float lowest = std::min({triangle[0].v, triangle[1].v, triangle[2].v});
        float highest = std::max({triangle[0].v, triangle[1].v, triangle[2].v});
        // With bands of 256 rows, a triangle from v 200 to 300 covers bands 0 and 1. The clamp
        // brings coordinates outside the picture back to an existing band.
        int first = std::clamp(static_cast<int>(std::floor(lowest)) / b.rows, 0, bandCount - 1);
        int last = std::clamp(static_cast<int>(std::floor(highest)) / b.rows, 0, bandCount - 1);
        for (int band = first; band <= last; ++band) {
            const float bandTop = static_cast<float>(band * b.rows);
            const float rows = static_cast<float>(bandHeight(b.rows, b.height, band));
            // Coordinates past the picture's edges stay with the first and the last band.
            std::vector<Corner> part = triangle;
            if (band > first) part = clipAt(part, bandTop, false);
            if (band < last) part = clipAt(part, bandTop + rows, true);
            // The clipped polygon is convex, so a fan from its first corner fills it: five corners
            // make three triangles, fewer than three make none.
            for (size_t k = 1; k + 1 < part.size(); ++k) {
                for (const Corner* c : {&part[0], &part[k], &part[k + 1]}) {
                    SDL_Vertex v;
                    v.position = SDL_FPoint{c->x, c->y};
                    v.color = SDL_Color{channel(c->r), channel(c->g), channel(c->b), channel(c->a)};
                    // Divides by this band's own height: in a last band of 88 rows starting at
                    // 512, row 556 becomes 0.5.
                    v.tex_coord = SDL_FPoint{c->u, (c->v - bandTop) / rows};
                    perBand[static_cast<size_t>(band)].push_back(v);
                }
            }
        }
    }
    return perBand;
}

const PictureBands* bandsOf(SDL_Texture* texture) {
    const auto* p = texture ? static_cast<const Picture*>(SDL_GetTextureUserData(texture)) : nullptr;
    // Only the picture's own texture, which is the first band, leads to the bands. Texture user
    // data must be null or point to a live Picture.
    return p && p->texture == texture && p->bands ? p->bands.get() : nullptr;
}

namespace {

// The band draws as the first band is set to draw.
void takeState(SDL_Texture* first, SDL_Texture* band) {
    if (band == first) return;
    // These values stand in when a query fails and writes nothing.
    uint8_t r = 255, g = 255, b = 255, a = 255;
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_ScaleMode scale = SDL_ScaleModeNearest;
    SDL_GetTextureColorMod(first, &r, &g, &b);
    SDL_GetTextureAlphaMod(first, &a);
    SDL_GetTextureBlendMode(first, &mode);
    SDL_GetTextureScaleMode(first, &scale);
    SDL_SetTextureColorMod(band, r, g, b);
    SDL_SetTextureAlphaMod(band, a);
    SDL_SetTextureBlendMode(band, mode);
    SDL_SetTextureScaleMode(band, scale);
}

}  // namespace

int copyBands(SDL_Renderer* renderer, const PictureBands& bands, const SDL_Rect* source, const SDL_FRect* dst,
              double angle, const SDL_FPoint* centre, SDL_RendererFlip flip) {
    SDL_FRect whole;
    if (dst) {
        whole = *dst;
    } else {
        SDL_Rect viewport;
        SDL_RenderGetViewport(renderer, &viewport);
        whole = SDL_FRect{0, 0, static_cast<float>(viewport.w), static_cast<float>(viewport.h)};
    }
    float scaleX = 1, scaleY = 1;
    SDL_RenderGetScale(renderer, &scaleX, &scaleY);
    const bool plain = angle == 0 && flip == SDL_FLIP_NONE;
    // Turned, each part turns about the point the whole picture turns about.
    const SDL_FPoint pivot = centre ? SDL_FPoint{whole.x + centre->x, whole.y + centre->y}
                                    : SDL_FPoint{whole.x + whole.w / 2, whole.y + whole.h / 2};
    int result = 0;
    // For a vertical flip splitCopy only swaps the parts' places; the flip passed on to copyExF
    // mirrors the rows inside each.
    for (const BandPart& part : splitCopy(bands, source, whole, (flip & SDL_FLIP_VERTICAL) != 0, scaleY)) {
        SDL_Texture* texture = bands.textures[static_cast<size_t>(part.band)];
        takeState(bands.textures[0], texture);
        // SDL takes the centre relative to each destination: a pivot at y 200 is 50 for a part
        // starting at y 150.
        SDL_FPoint c{pivot.x - part.dst.x, pivot.y - part.dst.y};
        int r = plain ? frameRecord::copyF(renderer, texture, &part.source, &part.dst)
                      : frameRecord::copyExF(renderer, texture, &part.source, &part.dst, angle, &c, flip);
        // A failed band does not stop the rest; the last failure is returned.
        if (r != 0) result = r;
    }
    return result;
}

int geometryBands(SDL_Renderer* renderer, const PictureBands& bands, const SDL_Vertex* vertices, int vertexCount,
                  const int* indices, int indexCount) {
    auto perBand = splitGeometry(bands, vertices, vertexCount, indices, indexCount);
    int result = 0;
    for (size_t band = 0; band < perBand.size(); ++band) {
        if (perBand[band].empty()) continue;
        takeState(bands.textures[0], bands.textures[band]);
        // splitGeometry has already written out each triangle's three vertices, so no indices are
        // passed.
        int r = frameRecord::geometry(renderer, bands.textures[band], perBand[band].data(),
                                      static_cast<int>(perBand[band].size()), nullptr, 0);
        if (r != 0) result = r;
    }
    return result;
}

}  // namespace kovrane
