#pragma once
// The loaded map: its description, walk grid, object sprites, chunk object
// lists (read as they come near the view) and animated ground tiles.

#include "world/DrawList.h"
#include "world/WalkMap.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kovrane {

struct Assets;

// Off once "-nohdground" is given: ground tiles then take HD pictures only when
// the HD map folder says its ground is complete ("ground.done").
extern std::atomic<bool> hdGround;

struct SpriteDef {
    int32_t k = 0, l = 0, t = 0, w = 0, h = 0;
    bool shadow = false;
    int32_t frames = 0;  // 0 when static
    float fps = 0;
    std::vector<int32_t> seq;
    int32_t al = 0, at = 0, aw = 0, ah = 0;
    bool animated() const { return !seq.empty() && fps > 0; }
};

struct PlacedObject {
    int32_t sprite = 0;  // index into World::sprites, also the picture number
    int32_t x = 0, y = 0;  // anchor in map pixels, y downward
};

struct AnimCell {
    int32_t x = 0, y = 0;  // in cells of 32 pixels
    int32_t stack = 0;
};

// Column in the upper 32 bits, row in the lower.
inline uint64_t chunkKey(int32_t col, int32_t row) {
    return static_cast<uint64_t>(static_cast<uint32_t>(col)) << 32 | static_cast<uint32_t>(row);
}
// FNV-1a over the key's 8 bytes.
struct ChunkKeyHash {
    size_t operator()(uint64_t key) const;
};
// FNV-1a over a string's bytes.
struct PathHash {
    size_t operator()(const std::string& s) const;
};

// A picture path and the divisor of its size: 2 for an HD picture, else 1.
struct HdPath {
    std::string path;
    int32_t divisor = 1;
};

// A picture as the world drawer needs it.
struct WorldPicture {
    SDL_Texture* texture = nullptr;
    int32_t w = 0, h = 0;
};
// The picture cache as the world drawer uses it.
struct WorldPictures {
    std::function<std::optional<WorldPicture>(const std::string&)> textureNoWait;  // queued with priority
    std::function<std::optional<WorldPicture>(const std::string&)> textureNotUrgent;
    std::function<bool(const std::string&)> isKnownMissing;
    std::function<void(const std::string&)> queueDecode;  // not urgent
    std::function<void(const std::string&)> prefetchObjectPicture;
};

// The picture cache behind those calls.
WorldPictures worldPicturesOf(Assets& assets);

// One frame's inputs of World::draw.
struct WorldView {
    float cameraX = 0, cameraY = 0;  // world units
    float halfW = 0, halfH = 0;      // half the view, world units
    float ownX = 0, ownY = 0;        // the own character, world units
    float clock = 0;                 // world clock, seconds
    float velocityX = 0, velocityY = 0;  // look-ahead, world units per second
};

// Bounds of a map description: a map outside them is not loaded.
inline constexpr int32_t minChunkPx = 64, maxChunkPx = 16384;
inline constexpr int32_t maxChunksPerSide = 4096;
// A frame visits at most this many chunk columns and rows, around the view's centre.
inline constexpr int32_t maxVisitedSide = 48;
// The per-map caches are emptied before a frame when they hold more than this; what
// they held is read or asked again as it comes near the view.
inline constexpr size_t chunkCacheMax = 8192;  // chunk object lists and chunks without a file
inline constexpr size_t pathCacheMax = 65536;  // HD existence answers and resolved sprite pictures
inline constexpr size_t maxObjectsPerChunk = 65536;

// Chunk ranges of one frame: in view, and visited (in view plus the prefetch ring).
struct ChunkRange {
    int32_t c0 = 0, c1 = -1, r0 = 0, r1 = -1;
};

struct World {
    // Per frame, written by draw.
    int32_t animCellCount = 0;
    int32_t animDrawn = 0, animMissing = 0;
    int32_t animFrame = 0;
    int32_t groundInView = 0, groundReady = 0;
    int32_t objectsInView = 0, objectsReady = 0;
    int32_t chunksPending = 0;
    std::vector<std::string> missingGround;
    std::vector<std::string> missingObjects;

    // The map.
    uint32_t mapId = 0;
    bool loaded = false;
    float originX = 0, originY = 0;
    float chunkUnits = 16.0f;
    float box[4] = {0, 0, 0, 0};  // camera bounds in map pixels: left, top, right, bottom
    int32_t cols = 0, rows = 0;
    int32_t chunkPx = 1024;
    std::string folder;
    std::vector<SpriteDef> sprites;
    std::unordered_map<uint64_t, std::vector<PlacedObject>, ChunkKeyHash> chunkObjects;
    std::unordered_set<uint64_t, ChunkKeyHash> chunksWithoutFile;
    std::string hdFolder;
    bool hdGround = false;
    std::vector<int32_t> stackFrames;
    std::unordered_map<uint64_t, std::vector<AnimCell>, ChunkKeyHash> animCells;  // key (row, col)
    float animFps = 4.0f;
    std::unordered_map<std::string, bool, PathHash> hdExists;
    std::unordered_set<const PlacedObject*> framesQueued;
    WalkMap walk;
    // The HD-resolved picture paths of sprites and their frames, made once per map.
    std::unordered_map<uint64_t, HdPath, ChunkKeyHash> pictureCache;

    // (Re)loads the map; success shows in loaded.
    void load(Assets& assets, uint32_t id);
    // The chunk's object list, or null when it has none or cannot be read yet.
    const std::vector<PlacedObject>* loadChunk(Assets& assets, int32_t col, int32_t row);
    // The HD twin of a path of this map when it exists (divisor 2), else the path.
    HdPath hdVariant(Assets& assets, const std::string& path);
    // Through the per-map cache: a sprite's static picture, or one frame of it.
    const HdPath& spritePicture(Assets& assets, int32_t sprite);
    const HdPath& spriteFrame(Assets& assets, int32_t sprite, int32_t frame);
    // A placed object's picture at a time: its animation frame or its static picture.
    const HdPath& objectFramePath(Assets& assets, float time, const PlacedObject& placed, const SpriteDef& sprite);
    // Pushes ground, animated cells and objects of the chunks in view; streams and
    // prefetches the chunks around them. The per-map caches are brought within their bounds first.
    void draw(Assets& assets, const WorldPictures& pictures, const WorldView& view, std::vector<DrawItem>& items);
    // "[world] <path>: <message> (left out)" in client.log.
    static void logSkipped(const std::string& path, const std::string& message);

    // Paths of this map's files.
    std::string groundPath(int32_t col, int32_t row) const;
    std::string staticObjectPath(int32_t sprite) const;
    std::string objectFrameFile(int32_t sprite, int32_t frame) const;
    std::string animStripPath(int32_t stack) const;
    std::string chunkFilePath(int32_t col, int32_t row) const;
};

// Chunks in view of a camera (not clamped), and the chunks visited around them
// (inside the map, at most maxVisitedSide on each side).
ChunkRange chunksInView(const World& world, const WorldView& view);
ChunkRange chunksVisited(const World& world, const WorldView& view, const ChunkRange& inView);

// The see-through rule: an object the own character stands behind is drawn faint.
// X, Y world anchor; offX, offY the picture offsets used; w, h the drawn size.
bool ownCharacterBehind(float ownX, float ownY, float X, float Y, int32_t offX, int32_t offY, int32_t w, int32_t h);

// What the world drawer counts for the frame statistics.
struct WorldDrawStats {
    int drawItems = 0;           // draw-list items of the last frame
    long long layersHeld = 0, layersSkipped = 0, layersWaiting = 0;
    int skipFrames = 0;
    int animFrame = 0, animCells = 0, drawnCells = 0, noTexCells = 0;
};

}  // namespace kovrane
