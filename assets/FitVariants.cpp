// Fitted variants of interface pictures: which one a drawing needs, the cache
// of variants per source picture, their making on a decoder thread and their
// sweep.

#include "assets/Assets.h"
#include "assets/Fit.h"
#include "core/Clock.h"
#include "core/FrameRecord.h"
#include "core/Entry.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kovrane {

namespace {

// Both scaleFitFor and drawFitted compare the smaller of the two axis scales with this, so one
// axis below the limit is enough for a variant.
constexpr float fitScaleLimit = 1.6675f;  // at render scales from here on no variant is needed

}  // namespace

// Turns each axis ratio into a whole step, so nearby draw sizes share one variant instead of
// making one per size. An axis with step 0 keeps its full length; with both at 0 there is nothing
// to shrink and the caller gets null. Null also means the variant is still being made, so callers
// draw the original meanwhile.
Picture* Assets::scaleFit(Picture& source, float ratioX, float ratioY) {
    if (!source.name || !fitVariantsOn.load()) return nullptr;
    int stepX = fitStep(ratioX), stepY = fitStep(ratioY);
    if (stepX == 0 && stepY == 0) return nullptr;
    // The leading 0 marks a scale key and cellFit uses 1, which keeps the two kinds apart in the
    // one slot list of a picture.
    FitKey key{0, stepX, stepY, 0, 0};
    if (Picture* cached = findFit(source, key)) return cached;
    Variant v;
    v.source = source.name;
    v.stepX = stepX;
    v.stepY = stepY;
    return rememberFit(source, key, fitTexture(source, scaleFitName(stepX, stepY, v.source), v));
}

// Offsets and spans count eighths of an output pixel. A variant made here fits one exact position
// and size, so it can be drawn pixel for pixel, unlike the stepped ones of scaleFit.
Picture* Assets::cellFit(Picture& source, int offsetX8, int offsetY8, int spanX8, int spanY8) {
    if (!source.name || !fitVariantsOn.load()) return nullptr;
    if (spanX8 < 8 || spanY8 < 8) return nullptr;
    // The picture must be at least twice the drawn size on both axes: one 100 pixels wide passes
    // up to spanX8 400, which is 50 pixels. The 64-bit products keep large sizes from overflowing.
    if (static_cast<int64_t>(source.width) * 8 < static_cast<int64_t>(spanX8) * 2 ||
        static_cast<int64_t>(source.height) * 8 < static_cast<int64_t>(spanY8) * 2)
        return nullptr;
    if (offsetX8 < 0 || offsetX8 > 7 || offsetY8 < 0 || offsetY8 > 7) return nullptr;
    FitKey key{1, offsetX8, offsetY8, spanX8, spanY8};
    if (Picture* cached = findFit(source, key)) return cached;
    std::string name = cellFitName(offsetX8, offsetY8, spanX8, spanY8, source.name);
    // The waiting run applies only while the name has no texture entry; after that even an entry
    // without a texture goes straight to fitTexture.
    if (!textures.count(name)) {
        // Moving or animated pictures would make a variant per position: ask for the same one 9 frames running.
        CellRun& run = cellGate[name];
        // A gap of a frame or more restarts the run, while repeated requests within one frame
        // leave it going.
        if (run.last + 1 < frame) run.first = frame;
        run.last = frame;
        // Copied out because run refers into cellGate, which the next line may empty.
        uint32_t first = run.first;
        if (cellGate.size() > 4096) cellGate.clear();
        // A run begun at frame 100 gets null through frame 107 and goes on at 108.
        if (frame - first < 8) return nullptr;
    }
    Variant v;
    v.source = source.name;
    // Offset plus span rounded up to whole pixels, plus two spare pixels on each side for the
    // filter's soft edge. Offset 3 and span 100 give 110 / 8 = 13, so the cell is 17 wide. The
    // margin of two must match the 2.0 in makeFit and the fx - 2 in drawFitted.
    v.cellW = (spanX8 + offsetX8 + 7) / 8 + 4;
    v.cellH = (spanY8 + offsetY8 + 7) / 8 + 4;
    v.offsetX8 = offsetX8;
    v.offsetY8 = offsetY8;
    v.spanX8 = spanX8;
    v.spanY8 = spanY8;
    return rememberFit(source, key, fitTexture(source, name, v));
}

// Answers from the texture table, else turns a finished surface into a texture, else queues the
// work and returns null. Callers simply ask again on later frames until the variant is there.
Picture* Assets::fitTexture(Picture&, const std::string& name, const Variant& variant) {
    if (auto it = textures.find(name); it != textures.end()) {
        it->second.lastUsed = frame;
        it->second.drawn = 1;
        // An entry without a texture is a variant that failed; it is answered with null here and
        // not queued again.
        return it->second.texture ? &it->second : nullptr;
    }
    uint64_t t0 = clock::counter();
    SDL_Surface* surface = nullptr;
    bool got;
    {
        std::lock_guard<std::mutex> held(lock);
        // With the time budget used up, a finished surface stays in decoded for a later call. A
        // budget of 0 means no limit.
        if (createBudget != 0 && createTicks > createBudget && decoded.count(name)) return nullptr;
        got = takeDecoded(name, surface);
        if (!got) {
            // A name already requested is not queued twice. The recipe is stored before
            // queueDecode runs, so it is in place when the name comes up for making.
            if (requested.count(name)) return nullptr;
            variants[name] = variant;
        }
    }
    if (!got) {
        queueDecode(name, true);
        return nullptr;
    }
    // Made here whatever its size: variants are at most drawing-sized.
    Picture picture = makePicture(surface);
    // sweepFits compares this count with its last value to tell whether variants are still being
    // made.
    if (picture.texture) ++fitMade;
    Picture* p = put(name, picture, 1);
    createTicks += clock::counter() - t0;
    return p->texture ? p : nullptr;
}

// Slots are looked up by the address of the source picture. One from another generation is passed
// over before its picture pointer is followed, as that pointer may no longer be valid.
Picture* Assets::findFit(const Picture& source, const FitKey& key) {
    auto it = fitCache.find(&source);
    if (it == fitCache.end()) return nullptr;
    for (FitSlot& slot : it->second) {
        if (!slot.picture || slot.generation != generation || !(slot.key == key)) continue;
        slot.lastUse = frame;
        // A hit here bypasses fitTexture, so the use must be marked on the picture too, or
        // sweepFits would remove a variant that is drawn every frame.
        slot.picture->lastUsed = frame;
        slot.picture->drawn = 1;
        return slot.picture->texture ? slot.picture : nullptr;
    }
    return nullptr;
}

// Fills a stale slot first, then adds one up to the limit, then overwrites the least recently
// used. Only pointers are dropped: the textures stay in the table and fitTexture still finds them
// by name.
Picture* Assets::rememberFit(const Picture& source, const FitKey& key, Picture* picture) {
    if (!picture) return nullptr;
    if (fitCache.size() > 4096) fitCache.clear();
    std::vector<FitSlot>& slots = fitCache[&source];
    const FitSlot fresh{key, picture, generation, frame};
    for (FitSlot& slot : slots)
        if (!slot.picture || slot.generation != generation) {
            slot = fresh;
            return picture;
        }
    if (slots.size() < fitSlotsPerPicture) {
        slots.push_back(fresh);
        return picture;
    }
    auto oldest = std::min_element(slots.begin(), slots.end(),
                                   [](const FitSlot& a, const FitSlot& b) { return a.lastUse < b.lastUse; });
    *oldest = fresh;
    return picture;
}

// Fetches the full-size source from the short list of recent ones or decodes it, builds weights
// for both axes and resamples. The caller owns the returned surface; null means no variant can be
// made.
SDL_Surface* Assets::makeFit(const Variant& variant) {
    uint64_t t0 = clock::counter();
    struct AddMicros {
        std::atomic<int64_t>& total;
        uint64_t start;
        // Being a destructor, this counts the time on the early returns as well.
        ~AddMicros() {
            total += static_cast<int64_t>((clock::counter() - start) * 1000000 / clock::frequency());
        }
    } timer{fitMicros, t0};

    // Shared ownership keeps the pixels alive during resampling, even if the list drops this
    // source or sweepFits empties it meanwhile.
    std::shared_ptr<SDL_Surface> source;
    {
        std::lock_guard<std::mutex> held(fitLock);
        for (const FitSource& s : fitSources)
            if (s.name == variant.source) {
                source = s.surface;
                break;
            }
    }
    if (!source) {
        std::string path = resolvePath(variant.source);
        if (path.empty()) return nullptr;
        SDL_Surface* prepared = preparePicture(decodeFile(path, variant.source, true), variant.source);
        if (!prepared) return nullptr;
        // Trimmed, halved or measured pictures get no variants.
        if (surfaceInfo(prepared)) {
            freePictureSurface(prepared);
            return nullptr;
        }
        source = std::shared_ptr<SDL_Surface>(prepared, SDL_FreeSurface);
        std::lock_guard<std::mutex> held(fitLock);
        // Newest first and at most eight kept. A hit does not move its entry, so the one that
        // leaves is the oldest decoded, not the least used.
        fitSources.push_front(FitSource{variant.source, source});
        while (fitSources.size() >= 9) fitSources.pop_back();
    }

    int sw = source->w, sh = source->h;
    int dw, dh;
    WeightList xw, yw;
    // cellFit sets cellW to 5 or more, so a value below 1 marks a scale variant.
    if (variant.cellW < 1) {
        // A width of 300 at step 24 is divided by 2^1.5, about 2.83, and becomes 106. The lower
        // bound of 1 keeps thin pictures from vanishing.
        dw = variant.stepX == 0 ? sw : std::max(1L, std::lround(sw / std::exp2(variant.stepX / 16.0)));
        dh = variant.stepY == 0 ? sh : std::max(1L, std::lround(sh / std::exp2(variant.stepY / 16.0)));
        // The scale comes from the rounded length, not from the step, so the destination covers
        // the source exactly from edge to edge.
        lanczosWeights(sw, 0.0, static_cast<double>(sw) / dw, dw, true, xw);
        lanczosWeights(sh, 0.0, static_cast<double>(sh) / dh, dh, true, yw);
    } else {
        dw = variant.cellW;
        dh = variant.cellH;
        if (variant.spanX8 <= 0 || variant.spanY8 <= 0) return nullptr;
        // The picture starts two pixels plus the fraction into the cell. With 100 source pixels,
        // span 200 and offset 4, the scale is 100 / 25 = 4 and the offset 2.5, so destination
        // index 2 samples around 0, the left edge.
        lanczosWeights(sw, variant.offsetX8 / 8.0 + 2.0, sw / (variant.spanX8 / 8.0), dw, false, xw);
        lanczosWeights(sh, variant.offsetY8 / 8.0 + 2.0, sh / (variant.spanY8 / 8.0), dh, false, yw);
    }
    return resampleSurface(source.get(), dw, dh, xw, yw);
}

void Assets::sweepFits() {
    // No variant made since the last sweep means the decoded sources are idle, so their memory is
    // given back.
    if (fitMade == fitMadeAtSweep) {
        std::lock_guard<std::mutex> held(fitLock);
        fitSources.clear();
    }
    fitMadeAtSweep = fitMade;
    for (auto it = textures.begin(); it != textures.end();) {
        // Taken before removeEntry, which invalidates the iterator of the removed entry.
        auto next = std::next(it);
        // A variant last used at frame 1000 goes in a sweep from frame 1601 on.
        if (std::string_view(it->first).starts_with("#fit/") && it->second.lastUsed + 600 < frame) removeEntry(it);
        it = next;
    }
}

long long Assets::fitBytes() const {
    long long sum = 0;
    for (const auto& [name, p] : textures)
        if (std::string_view(name).starts_with("#fit/")) sum += pictureBytes(p);
    return sum;
}

Picture* scaleFitFor(SDL_Renderer* renderer, Picture& picture, float sourceW, float sourceH, float drawnW,
                     float drawnH) {
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer, &sx, &sy);
    // The negated comparisons here and below also turn away NaN, which fails every ordered
    // comparison.
    if (!(std::min(sx, sy) < fitScaleLimit) || !currentAssets) return nullptr;
    float ex = std::fabs(drawnW) * sx, ey = std::fabs(drawnH) * sy;
    if (!(ex >= 0.5f) || !(ey >= 0.5f) || !(sourceW > 0) || !(sourceH > 0)) return nullptr;
    return currentAssets->scaleFit(picture, sourceW / ex, sourceH / ey);
}

// Tries a cell variant first, then a stepped one. result is written only when true is returned.
bool drawFitted(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect& dst,
                double angle, const SDL_FPoint* centre, SDL_RendererFlip flip, int& result) {
    if (!texture || !currentAssets || !fitVariantsOn.load()) return false;
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer, &sx, &sy);
    if (!(std::min(sx, sy) < fitScaleLimit)) return false;
    auto* picture = static_cast<Picture*>(SDL_GetTextureUserData(texture));
    // The texture's user data is used only if that Picture still owns this very texture.
    if (!picture || !picture->name || picture->texture != texture || picture->width <= 0 || picture->height <= 0)
        return false;
    SDL_Rect s = source ? *source : SDL_Rect{0, 0, picture->width, picture->height};
    if (s.w <= 0 || s.h <= 0 || s.x < 0 || s.y < 0 || s.x + s.w > picture->width || s.y + s.h > picture->height)
        return false;

    // A cell has its position baked in, so only a whole picture, neither turned nor flipped,
    // qualifies.
    if (angle == 0 && flip == SDL_FLIP_NONE && !source && dst.w > 0 && dst.h > 0) {
        double px = static_cast<double>(sx) * dst.x, py = static_cast<double>(sy) * dst.y;
        double fx = std::floor(px), fy = std::floor(py);
        long ox = std::lround((px - fx) * 8), oy = std::lround((py - fy) * 8);
        // A fraction that rounds up to a full pixel moves to the next one: 10.97 gives 8 eighths,
        // so fx becomes 11 and ox 0. cellFit refuses offsets above 7.
        if (ox == 8) fx += 1, ox = 0;
        if (oy == 8) fy += 1, oy = 0;
        long spanX8 = std::lround(static_cast<double>(sx) * dst.w * 8);
        long spanY8 = std::lround(static_cast<double>(sy) * dst.h * 8);
        if (spanX8 <= INT32_MAX && spanY8 <= INT32_MAX) {
            if (Picture* v = currentAssets->cellFit(*picture, static_cast<int>(ox), static_cast<int>(oy),
                                                    static_cast<int>(spanX8), static_cast<int>(spanY8))) {
                // Dividing by the render scale gives each variant pixel one output pixel, starting
                // two before the picture for the margin.
                SDL_FRect d{static_cast<float>((fx - 2) / sx), static_cast<float>((fy - 2) / sy),
                            static_cast<float>(v->width) / sx, static_cast<float>(v->height) / sy};
                result = drawFitQuad(renderer, *picture, *v, FitUv{0, 0, 1, 1}, d, 0, nullptr, SDL_FLIP_NONE);
                return true;
            }
        }
    }
    Picture* v = scaleFitFor(renderer, *picture, static_cast<float>(s.w), static_cast<float>(s.h), dst.w, dst.h);
    if (!v) return false;
    float w = static_cast<float>(picture->width), h = static_cast<float>(picture->height);
    // Fractions of the original carry over to the variant, which shows the same picture at another
    // size: x 64 of 256 is 0.25 in both.
    FitUv uv{s.x / w, s.y / h, (s.x + s.w) / w, (s.y + s.h) / h};
    SDL_FPoint c = centre ? *centre : SDL_FPoint{dst.w / 2, dst.h / 2};
    result = drawFitQuad(renderer, *picture, *v, uv, dst, angle, &c, flip);
    return true;
}

// Callers set tint, alpha and blend mode on the source texture, so these are read from there. Tint
// and alpha travel in the vertex colours; the blend mode has to be set on the variant.
int drawFitQuad(SDL_Renderer* renderer, const Picture& source, const Picture& variant, FitUv uv, const SDL_FRect& dst,
                double angle, const SDL_FPoint* centre, SDL_RendererFlip flip) {
    // Flipping swaps texture coordinates only, so the corners and the rotation below stay the
    // same.
    if (flip & SDL_FLIP_HORIZONTAL) std::swap(uv.uLeft, uv.uRight);
    if (flip & SDL_FLIP_VERTICAL) std::swap(uv.vTop, uv.vBottom);
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetTextureColorMod(source.texture, &r, &g, &b);
    SDL_GetTextureAlphaMod(source.texture, &a);
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(source.texture, &mode);
    SDL_SetTextureBlendMode(variant.texture, mode);
    SDL_Color colour{r, g, b, a};
    SDL_Vertex v[4] = {
        {{dst.x, dst.y}, colour, {uv.uLeft, uv.vTop}},
        {{dst.x + dst.w, dst.y}, colour, {uv.uRight, uv.vTop}},
        {{dst.x + dst.w, dst.y + dst.h}, colour, {uv.uRight, uv.vBottom}},
        {{dst.x, dst.y + dst.h}, colour, {uv.uLeft, uv.vBottom}},
    };
    // The centre is relative to dst. As y grows downwards, positive angles turn clockwise: at 90
    // degrees a corner 10 to the right of the centre lands 10 below it.
    if (angle != 0) {
        SDL_FPoint c = centre ? *centre : SDL_FPoint{dst.w / 2, dst.h / 2};
        double cx = dst.x + c.x, cy = dst.y + c.y;
        double rad = angle * std::numbers::pi / 180.0, cs = std::cos(rad), sn = std::sin(rad);
        for (SDL_Vertex& p : v) {
            double dx = p.position.x - cx, dy = p.position.y - cy;
            p.position.x = static_cast<float>(cx + dx * cs - dy * sn);
            p.position.y = static_cast<float>(cy + dx * sn + dy * cs);
        }
    }
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    return frameRecord::geometry(renderer, variant.texture, v, 4, indices, 6);
}

}  // namespace kovrane
