/*
 * Wraps the SDL draw calls so that a frame can be reduced to one hash. Between begin and end each
 * wrapper adds its arguments and the renderer or texture state to the hash, and with drawNothing
 * it skips the SDL call. The same calls in the same order give the same hash, so a caller can tell
 * a repeated frame. Changed texture pixels do not show in it; they raise textureEpoch, which has
 * to be compared as well. The state is plain globals, so drawing and recording belong on one
 * thread.
 */
#include "core/FrameRecord.h"

#include <cstring>
#include <type_traits>

namespace kovrane::frameRecord {

namespace {

struct Record {
    bool on = false;
    bool drawNothing = false;
    uint64_t hash = 0;
};
Record record;
uint64_t epoch = 0;
uint64_t calls = 0;

constexpr uint64_t seed = 0xcbf29ce484222325ull;

void addBytes(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    uint64_t h = record.hash;
    // Each byte is mixed into the result of those before it, so the order of calls counts as well
    // as their content.
    for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
    record.hash = h;
}

template <typename T>
void add(const T& value) {
    // The raw bytes are hashed. A type with padding must not be added: its stray bytes could make
    // equal draws differ. A pointer adds its address, not what it points to.
    static_assert(std::is_trivially_copyable_v<T>);
    addBytes(&value, sizeof value);
}

// A rectangle that may be absent.
template <typename R>
void addRect(const R* rect) {
    // The flag keeps an absent rectangle, which SDL takes as the whole area, apart from one that
    // is present.
    add(rect != nullptr);
    if (rect) add(*rect);
}

// The renderer state every call draws with. SDL keeps the viewport and the clip in window pixels,
// each converted with the scale in force when it was set, and hands them back divided by the scale
// in force now; read at 1/256 they come back to 1/256 of a pixel, so no change of them can hide in
// the rounding.
void addRendererState(SDL_Renderer* renderer, int kind, bool primitive) {
    add(kind);
    add(renderer);
    add(SDL_GetRenderTarget(renderer));
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer, &sx, &sy);
    add(sx);
    add(sy);
    SDL_Rect viewport{}, clip{};
    const bool clipped = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
    // At this scale a viewport that starts at window pixel 10 reads back as 2560. The caller's
    // scale has to be put back before the draw call that follows.
    SDL_RenderSetScale(renderer, 1.0f / 256, 1.0f / 256);
    SDL_RenderGetViewport(renderer, &viewport);
    if (clipped) SDL_RenderGetClipRect(renderer, &clip);
    SDL_RenderSetScale(renderer, sx, sy);
    add(viewport);
    add(clipped);
    add(clip);
    // Fills and lines draw with the renderer's colour and blend mode. Copies take theirs from the
    // texture, so a draw colour left over from earlier does not change their hash.
    if (primitive) {
        uint8_t colour[4] = {};
        SDL_GetRenderDrawColor(renderer, &colour[0], &colour[1], &colour[2], &colour[3]);
        add(colour);
        SDL_BlendMode mode = SDL_BLENDMODE_NONE;
        SDL_GetRenderDrawBlendMode(renderer, &mode);
        add(mode);
    }
}

void addTextureState(SDL_Texture* texture) {
    add(texture);
    // Geometry may come without a texture; the null pointer added above then stands for it.
    if (!texture) return;
    uint8_t mod[4] = {};
    SDL_GetTextureColorMod(texture, &mod[0], &mod[1], &mod[2]);
    SDL_GetTextureAlphaMod(texture, &mod[3]);
    add(mod);
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetTextureBlendMode(texture, &mode);
    add(mode);
    SDL_ScaleMode scale = SDL_ScaleModeNearest;
    SDL_GetTextureScaleMode(texture, &scale);
    add(scale);
    Uint32 format = 0;
    int access = 0, w = 0, h = 0;
    SDL_QueryTexture(texture, &format, &access, &w, &h);
    add(format);
    add(w);
    add(h);
}

// Adds one call; true when it is to be drawn.
bool note(SDL_Renderer* renderer, int kind, bool primitive, SDL_Texture* texture) {
    // Counts each wrapped call, also those outside a recording and those drawNothing skips.
    ++calls;
    if (!record.on) return true;
    addRendererState(renderer, kind, primitive);
    if (!primitive) addTextureState(texture);
    return !record.drawNothing;
}

// A copy call, in whole or float pixels: its arguments, then what note adds.
template <typename Dst>
bool noteCopy(SDL_Renderer* renderer, int kind, SDL_Texture* texture, const SDL_Rect* source, const Dst* dst) {
    if (record.on) {
        addRect(source);
        addRect(dst);
    }
    return note(renderer, kind, false, texture);
}

template <typename Dst, typename Centre>
bool noteCopyEx(SDL_Renderer* renderer, int kind, SDL_Texture* texture, const SDL_Rect* source, const Dst* dst,
                double angle, const Centre* centre, SDL_RendererFlip flip) {
    if (record.on) {
        addRect(source);
        addRect(dst);
        add(angle);
        addRect(centre);
        add(flip);
    }
    return note(renderer, kind, false, texture);
}

}  // namespace

// Starts from the seed each time, so hashes of different frames can be compared. Recordings do not
// nest: a second begin throws away what the first had gathered.
void begin(bool drawNothing) {
    record.on = true;
    record.drawNothing = drawNothing;
    record.hash = seed;
}

// Turns drawNothing off too, so that later calls draw again.
uint64_t end() {
    record.on = false;
    record.drawNothing = false;
    return record.hash;
}

bool recording() { return record.on; }

uint64_t textureEpoch() { return epoch; }

uint64_t drawCalls() { return calls; }

int copy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source, const SDL_Rect* dst) {
    // A skipped call returns 0, which is SDL's success code, so callers see no error.
    return noteCopy(renderer, 1, texture, source, dst) ? SDL_RenderCopy(renderer, texture, source, dst) : 0;
}

int copyEx(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source, const SDL_Rect* dst, double angle,
           const SDL_Point* centre, SDL_RendererFlip flip) {
    return noteCopyEx(renderer, 2, texture, source, dst, angle, centre, flip)
               ? SDL_RenderCopyEx(renderer, texture, source, dst, angle, centre, flip)
               : 0;
}

int copyF(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect* dst) {
    return noteCopy(renderer, 3, texture, source, dst) ? SDL_RenderCopyF(renderer, texture, source, dst) : 0;
}

int copyExF(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect* dst, double angle,
            const SDL_FPoint* centre, SDL_RendererFlip flip) {
    return noteCopyEx(renderer, 4, texture, source, dst, angle, centre, flip)
               ? SDL_RenderCopyExF(renderer, texture, source, dst, angle, centre, flip)
               : 0;
}

int geometry(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount,
             const int* indices, int indexCount) {
    if (record.on) {
        add(vertexCount);
        // The vertices are hashed by content, so a buffer reused at the same address with other
        // vertices gives another hash. The counts go in as well, to mark where each array ends.
        if (vertices && vertexCount > 0) addBytes(vertices, sizeof(SDL_Vertex) * static_cast<size_t>(vertexCount));
        add(indexCount);
        add(indices != nullptr);
        if (indices && indexCount > 0) addBytes(indices, sizeof(int) * static_cast<size_t>(indexCount));
    }
    return note(renderer, 5, false, texture)
               ? SDL_RenderGeometry(renderer, texture, vertices, vertexCount, indices, indexCount)
               : 0;
}

int fillRect(SDL_Renderer* renderer, const SDL_Rect* rect) {
    if (record.on) addRect(rect);
    return note(renderer, 6, true, nullptr) ? SDL_RenderFillRect(renderer, rect) : 0;
}

int drawRect(SDL_Renderer* renderer, const SDL_Rect* rect) {
    if (record.on) addRect(rect);
    // fillRect adds the same arguments; only kind 7 against 6 keeps an outline apart from a filled
    // rectangle, so each wrapper needs a number of its own.
    return note(renderer, 7, true, nullptr) ? SDL_RenderDrawRect(renderer, rect) : 0;
}

int drawLine(SDL_Renderer* renderer, int x1, int y1, int x2, int y2) {
    if (record.on) {
        const int ends[4] = {x1, y1, x2, y2};
        add(ends);
    }
    return note(renderer, 8, true, nullptr) ? SDL_RenderDrawLine(renderer, x1, y1, x2, y2) : 0;
}

int clear(SDL_Renderer* renderer) { return note(renderer, 9, true, nullptr) ? SDL_RenderClear(renderer) : 0; }

int updateTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch) {
    // New pixels leave the pointer and the state that addTextureState reads unchanged, so the hash
    // alone would miss them. The upload runs even while drawNothing is set.
    ++epoch;
    return SDL_UpdateTexture(texture, rect, pixels, pitch);
}

void destroyTexture(SDL_Texture* texture) {
    if (!texture) return;
    // A later texture can get the same address, and with equal state it would hash like the
    // destroyed one; the raised epoch tells them apart.
    ++epoch;
    SDL_DestroyTexture(texture);
}

}  // namespace kovrane::frameRecord
