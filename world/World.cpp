/*
 * Reads one map's data and, each frame, turns the part near the camera into draw items.
 * World::load resets the per-map state and reads the animated cells, walk grid, description and
 * sprites; object lists wait for loadChunk, which reads them chunk by chunk as draw reaches them.
 * draw works out which chunks to visit, resolves picture paths to their HD twins, asks the
 * WorldPictures callbacks for textures, pushes what is ready and counts the rest. framesQueued
 * holds pointers into chunkObjects and callers hold references into pictureCache, so these caches
 * are emptied only in load and at the start of draw.
 */
#include "world/World.h"

#include "core/Log.h"
#include "platform/Files.h"
#include "world/ContentFiles.h"
#include "world/WorldJson.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdio>

namespace kovrane {

// World::load copies this into the member of the same name, so a change takes effect at the next
// map load.
std::atomic<bool> hdGround{true};

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

constexpr int32_t kAnimBucketPx = 1024;
constexpr int32_t kAnimCellPx = 32;
// Caps the two lists of missing paths that draw fills; the counters beside them keep counting past
// it.
constexpr size_t kMissingListMax = 4;
constexpr int32_t kFramesQueuedMax = 32;

uint64_t fnv1a(const unsigned char* p, size_t n) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 0x100000001b3ull;
    }
    return h;
}

// Row goes into the upper half here, the reverse of chunkKey's usual (col, row). Filling and
// looking up animCells must both go through this function, or the halves no longer match.
uint64_t animKey(int64_t row, int64_t col) { return chunkKey(static_cast<int32_t>(row), static_cast<int32_t>(col)); }

// Output beyond 511 characters is cut off by snprintf rather than overrunning the buffer. The
// numbers are long to match %ld in the patterns, so int32_t arguments widen on the way in.
std::string format(const char* fmt, const std::string& s, long a) {
    char buf[512];
    std::snprintf(buf, sizeof buf, fmt, s.c_str(), a);
    return buf;
}
std::string format(const char* fmt, const std::string& s, long a, long b) {
    char buf[512];
    std::snprintf(buf, sizeof buf, fmt, s.c_str(), a, b);
    return buf;
}

// A container of entries: an array, or an object whose values are taken in file order.
template <typename J, typename F>
void forEachEntry(const J& doc, F&& f) {
    // A scalar or null document counts as empty and raises no error.
    if (doc.is_array() || doc.is_object())
        for (const auto& e : doc) f(e);
}

// A float to a whole number the way the drawer uses it: truncated, held inside i32.
int64_t truncClamped(double v) {
    // Only NaN differs from itself. It has to be caught first because clamp would let it through
    // and converting it to an integer is undefined.
    if (!(v == v)) return 0;
    v = std::clamp(v, -2147483648.0, 2147483647.0);
    return static_cast<int64_t>(v);
}
// Rounds toward minus infinity, so -0.5 gives -1. Plain truncation would give 0 and put positions
// just left of or above the map into its first chunk.
int64_t floorClamped(double v) { return truncClamped(std::floor(v)); }

}  // namespace

size_t ChunkKeyHash::operator()(uint64_t key) const {
    unsigned char b[8];
    // Takes the bytes lowest first by shifting, so the hash does not depend on the machine's byte
    // order.
    for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(key >> (8 * i));
    return static_cast<size_t>(fnv1a(b, 8));
}

size_t PathHash::operator()(const std::string& s) const {
    return static_cast<size_t>(fnv1a(reinterpret_cast<const unsigned char*>(s.data()), s.size()));
}

void World::logSkipped(const std::string& path, const std::string& message) {
    // The reader's message may quote bytes of the file.
    std::string line = "[world] " + cleanForLog(path) + ": " + cleanForLog(message) + " (left out)\n";
    // Opened and closed for each message, in append mode. If the log cannot be opened the message
    // is dropped and loading goes on.
    FILE* f = std::fopen("client.log", "ab");
    if (!f) return;
    std::fwrite(line.data(), 1, line.size(), f);
    std::fclose(f);
}

std::string World::groundPath(int32_t col, int32_t row) const { return format("%s/ground_%ld_%ld.jpg", folder, col, row); }
std::string World::staticObjectPath(int32_t sprite) const { return format("%s/objects/%ld.png", folder, sprite); }
std::string World::objectFrameFile(int32_t sprite, int32_t frame) const {
    // Frame numbers are padded to two digits: sprite 7, frame 3 ends in "/objects/7/f03.png".
    return format("%s/objects/%ld/f%02ld.png", folder, sprite, frame);
}
std::string World::animStripPath(int32_t stack) const { return format("%s/anim_tiles/s%ld.png", folder, stack); }
std::string World::chunkFilePath(int32_t col, int32_t row) const {
    return format("%s/objects/chunk_%ld_%ld.json", folder, col, row);
}

// --- Loading ---

static void readAnimTiles(Assets& assets, World& w) {
    const std::string name = w.folder + "/anim_tiles.json";
    try {
        json doc = worldfiles::loadJson(assets, name);
        // A document lacking either list means no animated ground, which is not logged. Lists of
        // the wrong type are reported through the exceptions below.
        if (!doc.is_object() || !doc.contains("stacks") || !doc.contains("cells")) return;
        if (doc.contains("fps")) w.animFps = worldfiles::toF32(doc["fps"]);
        const json& stacks = doc["stacks"];
        const json& cells = doc["cells"];
        if (!stacks.is_array() && !stacks.is_object()) throw std::invalid_argument("\"stacks\" is not a list");
        if (!cells.is_array() && !cells.is_object()) throw std::invalid_argument("\"cells\" is not a list");
        for (const json& stack : stacks) {
            if (!stack.is_object()) throw std::invalid_argument("a stack is not an object");
            int32_t frames = stack.contains("frames") ? worldfiles::toI32(stack["frames"]) : 1;
            // Each stack keeps at least one frame because draw takes the animation step modulo
            // this number; a zero here would divide by zero. Entries stay in file order, as a cell
            // names its stack by index.
            w.stackFrames.push_back(frames < 2 ? 1 : frames);
        }
        for (const json& cell : cells) {
            if (!cell.is_array() || cell.size() <= 2) continue;
            if (!worldfiles::isI32(cell[0]) || !worldfiles::isI32(cell[1]) || !worldfiles::isI32(cell[2])) continue;
            AnimCell c{cell[0].get<int32_t>(), cell[1].get<int32_t>(), cell[2].get<int32_t>()};
            // Cells naming an unknown stack are dropped here, which lets draw index stackFrames
            // without checking again.
            if (c.stack < 0 || c.stack >= static_cast<int32_t>(w.stackFrames.size())) continue;
            // Bucketed by 1024-pixel chunks whatever the map's own chunk size is.
            int64_t row = static_cast<int64_t>(c.y) * kAnimCellPx / kAnimBucketPx;
            // Widened to 64 bits before multiplying, so a large cell number cannot overflow. Cell
            // 40 starts at pixel 1280 and lands in bucket 1.
            int64_t col = static_cast<int64_t>(c.x) * kAnimCellPx / kAnimBucketPx;
            w.animCells[animKey(row, col)].push_back(c);
            ++w.animCellCount;
        }
    } catch (const std::exception& e) {
        World::logSkipped(name, e.what());
        // Cells refer to stacks by index, so a half-read file is dropped whole instead of keeping
        // one list without the other.
        w.stackFrames.clear();
        w.animCells.clear();
        w.animCellCount = 0;
    }
}

static void readWalk(Assets& assets, World& w) {
    const std::string name = w.folder + "/walk.bin";
    std::string path = worldfiles::resolvePath(assets, name);
    // An absent grid is accepted silently; only one that parseWalkBin rejects is logged.
    if (path.empty()) return;
    // Without its grid the map has no walkable cell: the character goes only where the server puts it.
    std::string why;
    if (!parseWalkBin(platform::readWholeFile(path), w.walk, &why)) World::logSkipped(name, why);
}

static void readSprites(Assets& assets, World& w) {
    const std::string name = w.folder + "/objects/sprites.json";
    try {
        std::string path = worldfiles::resolvePath(assets, name);
        if (path.empty()) return;
        // ordered_json keeps object entries in file order. Plain json would sort the keys as text,
        // with "10" before "2", and shift the indices by which placed objects name their sprites.
        // The last argument lets the parser accept comments in the file.
        ordered_json doc = ordered_json::parse(platform::readWholeFile(path), nullptr, true, true);
        forEachEntry(doc, [&](const ordered_json& e) {
            SpriteDef s;
            s.k = worldfiles::toI32(e.at("k"));
            s.l = worldfiles::toI32(e.at("l"));
            s.t = worldfiles::toI32(e.at("t"));
            s.w = worldfiles::toI32(e.at("w"));
            s.h = worldfiles::toI32(e.at("h"));
            s.shadow = e.at("shadow").template get<bool>();
            int32_t frames = e.contains("frames") ? worldfiles::toI32(e["frames"]) : 0;
            // A sprite becomes animated only with more than one frame and a sequence. Otherwise
            // seq stays empty and animated() is false, whatever fps the entry gives.
            if (frames > 1 && e.contains("seq")) {
                const ordered_json& seq = e["seq"];
                if (!seq.is_array()) throw std::invalid_argument("\"seq\" is not an array");
                s.frames = frames;
                s.fps = e.contains("fps") ? worldfiles::toF32(e["fps"]) : 0.0f;
                for (const ordered_json& n : seq) s.seq.push_back(worldfiles::toI32(n));
                // The animation's own offsets and size fall back one by one to the static
                // picture's, so an entry may override just some of them.
                s.al = e.contains("al") ? worldfiles::toI32(e["al"]) : s.l;
                s.at = e.contains("at") ? worldfiles::toI32(e["at"]) : s.t;
                s.aw = e.contains("aw") ? worldfiles::toI32(e["aw"]) : s.w;
                s.ah = e.contains("ah") ? worldfiles::toI32(e["ah"]) : s.h;
            }
            w.sprites.push_back(std::move(s));
        });
    } catch (const std::exception& e) {
        World::logSkipped(name, e.what());
        // One bad entry discards the whole list: leaving out a single sprite would renumber those
        // after it and give placed objects the wrong pictures.
        w.sprites.clear();
    }
}

static void readWorldJson(Assets& assets, World& w) {
    const std::string name = w.folder + "/world.json";
    try {
        json doc = worldfiles::loadJson(assets, name);
        if (!doc.is_object() || !doc.contains("cols")) return;
        // Values go into locals first and reach the world only after the last check, so a rejected
        // description leaves the defaults set by load in place.
        float ox = worldfiles::toF32(doc.at("ox"));
        float oy = worldfiles::toF32(doc.at("oy"));
        int32_t cols = worldfiles::toI32(doc.at("cols"));
        int32_t rows = worldfiles::toI32(doc.at("rows"));
        int32_t chunk = worldfiles::toI32(doc.at("chunk"));
        if (chunk < 1 || cols < 1 || rows < 1) return;
        // Tiny chunks or a huge grid would have a frame visit and remember chunks without end.
        if (chunk < minChunkPx || chunk > maxChunkPx)
            throw std::invalid_argument("\"chunk\" " + std::to_string(chunk) + " is outside " +
                                        std::to_string(minChunkPx) + ".." + std::to_string(maxChunkPx));
        if (cols > maxChunksPerSide || rows > maxChunksPerSide)
            throw std::invalid_argument("more than " + std::to_string(maxChunksPerSide) + " chunk columns or rows");
        float box[4] = {0, 0, static_cast<float>(static_cast<int64_t>(cols) * chunk),
                        static_cast<float>(static_cast<int64_t>(rows) * chunk)};
        // The camera bounds are refined in steps: the full grid of chunks, then pxW and pxH for
        // the right and bottom edges, then an explicit box, which replaces all four values but
        // only if it is exactly four numbers.
        if (doc.contains("pxW")) box[2] = worldfiles::toF32(doc["pxW"]);
        if (doc.contains("pxH")) box[3] = worldfiles::toF32(doc["pxH"]);
        if (doc.contains("box")) {
            const json& b = doc["box"];
            if (b.is_array() && b.size() == 4 && std::all_of(b.begin(), b.end(), [](const json& v) { return v.is_number(); }))
                for (int i = 0; i < 4; ++i) box[i] = worldfiles::toF32(b[i]);
        }
        w.originX = ox;
        w.originY = oy;
        w.cols = cols;
        w.rows = rows;
        w.chunkPx = chunk;
        std::copy(box, box + 4, w.box);
        w.chunkUnits = static_cast<float>(chunk) / worldUnitPx;
        w.loaded = true;
    } catch (const std::exception& e) {
        World::logSkipped(name, e.what());
        w.loaded = false;
    }
}

void World::load(Assets& assets, uint32_t id) {
    mapId = id;
    char buf[32];
    // Both folders must be set before any reader runs, since the readers build their paths from
    // them. Map 12 gives "world/MAP0012" and "world_hd/MAP0012".
    std::snprintf(buf, sizeof buf, "world/MAP%04u", id);
    folder = buf;
    std::snprintf(buf, sizeof buf, "world_hd/MAP%04u", id);
    hdFolder = buf;
    hdExists.clear();

    // The qualified name is the global switch; the bare one is this map's member. With the switch
    // off, the ground.done marker alone decides.
    hdGround = kovrane::hdGround.load() || worldfiles::exists(assets, hdFolder + "/ground.done");

    // The reader appends to these containers, so what the previous map left must go first.
    stackFrames.clear();
    animCells.clear();
    animCellCount = 0;
    animFps = 4.0f;
    readAnimTiles(assets, *this);

    walk.clear();
    readWalk(assets, *this);

    // Cleared before reading, so a failed load leaves a world that draws nothing instead of the
    // previous map.
    loaded = false;
    originX = originY = 0;
    cols = rows = 0;
    chunkPx = 1024;
    chunkUnits = 16.0f;
    std::fill(box, box + 4, 0.0f);
    chunkObjects.clear();
    chunksWithoutFile.clear();
    // Holds addresses of elements inside chunkObjects, so the two must be emptied together.
    framesQueued.clear();
    pictureCache.clear();
    sprites.clear();
    readWorldJson(assets, *this);
    if (loaded) readSprites(assets, *this);
}

HdPath World::hdVariant(Assets& assets, const std::string& path) {
    // Only paths inside this map's folder have a twin. "world/MAP0012/objects/5.png" becomes
    // "world_hd/MAP0012/objects/5.png"; any other path comes back unchanged with divisor 1.
    if (path.compare(0, folder.size(), folder) != 0) return {path, 1};
    std::string candidate = hdFolder + path.substr(folder.size());
    auto found = hdExists.find(candidate);
    // The answer is remembered whether yes or no, so a path without a twin is not looked up again
    // each frame.
    bool there = found != hdExists.end() ? found->second
                                         : hdExists.emplace(candidate, worldfiles::exists(assets, candidate)).first->second;
    if (there) return {candidate, 2};
    return {path, 1};
}

static int32_t frameAt(float time, const SpriteDef& sprite) {
    double n = static_cast<double>(time) * sprite.fps;
    // Negative and NaN products give step 0, and those too large for 64 bits are held at the
    // maximum, since converting them would be undefined. With time 2.5, fps 4 and three entries in
    // seq, the step is 10 and 10 % 3 picks seq[1]. The caller must make sure seq is not empty.
    uint64_t k = n > 0 ? (n < 1.8e19 ? static_cast<uint64_t>(n) : UINT64_MAX) : 0;
    return sprite.seq[k % sprite.seq.size()];
}

// Static pictures under (sprite, -1); frames under (sprite, frame) with the frame
// number moved clear of -1.
const HdPath& World::spritePicture(Assets& assets, int32_t sprite) {
    // INT32_MIN in the lower half marks the static picture. spriteFrame keeps its keys off that
    // value, so a still and a frame of one sprite cannot share an entry.
    auto [it, fresh] = pictureCache.try_emplace(chunkKey(sprite, INT32_MIN));
    if (fresh) it->second = hdVariant(assets, staticObjectPath(sprite));
    return it->second;
}

const HdPath& World::spriteFrame(Assets& assets, int32_t sprite, int32_t frame) {
    auto [it, fresh] = pictureCache.try_emplace(chunkKey(sprite, frame == INT32_MIN ? INT32_MIN + 1 : frame));
    if (fresh) it->second = hdVariant(assets, objectFrameFile(sprite, frame));
    // The reference outlives later insertions, because unordered_map does not move its elements
    // when it grows. It ends when draw or load clears the cache.
    return it->second;
}

const HdPath& World::objectFramePath(Assets& assets, float time, const PlacedObject& placed, const SpriteDef& sprite) {
    // animated() guarantees the non-empty sequence that frameAt divides by.
    if (sprite.animated()) return spriteFrame(assets, placed.sprite, frameAt(time, sprite));
    return spritePicture(assets, placed.sprite);
}

// Null has two meanings: the chunk has no file, which is remembered in chunksWithoutFile, or its
// file is not available yet, which is not remembered, so the next call asks again. draw tells them
// apart by looking in that set.
const std::vector<PlacedObject>* World::loadChunk(Assets& assets, int32_t col, int32_t row) {
    const uint64_t key = chunkKey(col, row);
    if (auto found = chunkObjects.find(key); found != chunkObjects.end()) return &found->second;
    if (chunksWithoutFile.count(key)) return nullptr;
    const std::string name = chunkFilePath(col, row);
    if (!worldfiles::exists(assets, name)) {
        chunksWithoutFile.insert(key);
        return nullptr;
    }
    if (!worldfiles::available(assets, name)) return nullptr;

    std::vector<PlacedObject> list;
    try {
        std::string path = worldfiles::resolvePath(assets, name);
        // An empty path yields a null document, which forEachEntry passes over, leaving an empty
        // list.
        ordered_json doc = path.empty() ? ordered_json() : ordered_json::parse(platform::readWholeFile(path), nullptr, true, true);
        bool full = false;
        forEachEntry(doc, [&](const ordered_json& e) {
            if (!e.is_array() || e.size() <= 2) return;
            if (!worldfiles::isI32(e[0]) || !worldfiles::isI32(e[1]) || !worldfiles::isI32(e[2])) return;
            // Entries past the limit are passed over and noted once after the loop, not once per
            // entry.
            if (list.size() >= maxObjectsPerChunk) {
                full = true;
                return;
            }
            list.push_back({e[0].get<int32_t>(), e[1].get<int32_t>(), e[2].get<int32_t>()});
        });
        if (full) logSkipped(name, "objects past the first " + std::to_string(maxObjectsPerChunk));
    } catch (const std::exception& e) {
        logSkipped(name, e.what());
        // A broken file is still stored, as an empty list. Otherwise each frame near this chunk
        // would read and log it again.
        list.clear();
    }
    if (worldfiles::remoteOn() && !list.empty()) {
        std::vector<std::string> pictures;
        // With remote files on, the static pictures are requested as soon as the list is known,
        // before draw asks for them. Sprite numbers outside the table are left out.
        for (const PlacedObject& p : list)
            if (p.sprite >= 0 && p.sprite < static_cast<int32_t>(sprites.size()))
                pictures.push_back(spritePicture(assets, p.sprite).path);
        worldfiles::prefetchFiles(assets, pictures);
    }
    // The stored list is not changed afterwards, so pointers to its elements hold until the cache
    // is cleared; framesQueued relies on this.
    return &chunkObjects.emplace(key, std::move(list)).first->second;
}

// --- Drawing ---

ChunkRange chunksInView(const World& w, const WorldView& v) {
    // World y grows upward while rows count downward from originY, hence the swapped signs for
    // rows. With originX 0, chunkUnits 16, cameraX 40 and halfW 20, the columns run from
    // floor(20/16) = 1 to floor(60/16) = 3.
    const double u = w.chunkUnits;
    ChunkRange r;
    r.c0 = static_cast<int32_t>(floorClamped((static_cast<double>(v.cameraX) - v.halfW - w.originX) / u));
    r.c1 = static_cast<int32_t>(floorClamped((static_cast<double>(v.cameraX) + v.halfW - w.originX) / u));
    r.r0 = static_cast<int32_t>(floorClamped((static_cast<double>(w.originY) - v.cameraY - v.halfH) / u));
    r.r1 = static_cast<int32_t>(floorClamped((static_cast<double>(w.originY) - v.cameraY + v.halfH) / u));
    return r;
}

ChunkRange chunksVisited(const World& w, const WorldView& v, const ChunkRange& in) {
    // One chunk around the view, three on the side the player moves to.
    const int64_t left = v.velocityX < -0.4f ? 3 : 1, right = v.velocityX > 0.4f ? 3 : 1;
    // Positive y velocity moves toward lower row numbers, so it widens the r0 side.
    const int64_t up = v.velocityY > 0.4f ? 3 : 1, down = v.velocityY < -0.4f ? 3 : 1;
    ChunkRange r;
    // The sums are made in 64 bits because the view range may already sit at the int32_t limits. A
    // view far off the map ends with the low bound above the high one, and draw's loops then do
    // nothing.
    r.c0 = static_cast<int32_t>(std::max<int64_t>(0, int64_t{in.c0} - left));
    r.c1 = static_cast<int32_t>(std::min<int64_t>(int64_t{w.cols} - 1, int64_t{in.c1} + right));
    r.r0 = static_cast<int32_t>(std::max<int64_t>(0, int64_t{in.r0} - up));
    r.r1 = static_cast<int32_t>(std::min<int64_t>(int64_t{w.rows} - 1, int64_t{in.r1} + down));
    // A view wider than maxVisitedSide chunks keeps the ones around its centre.
    auto hold = [](int32_t& lo, int32_t& hi, int64_t centre) {
        if (int64_t{hi} - lo + 1 <= maxVisitedSide) return;
        // The window is centred, then pushed back inside the range. For 0..99 and centre 60 it
        // starts at 36 and ends at 83; for centre 90 the start of 66 is held to 52, giving 52..99.
        const int64_t first = std::clamp<int64_t>(centre - maxVisitedSide / 2, lo, int64_t{hi} - maxVisitedSide + 1);
        lo = static_cast<int32_t>(first);
        hi = static_cast<int32_t>(first + maxVisitedSide - 1);
    };
    hold(r.c0, r.c1, (int64_t{in.c0} + in.c1) / 2);
    hold(r.r0, r.r1, (int64_t{in.r0} + in.r1) / 2);
    return r;
}

bool ownCharacterBehind(float ownX, float ownY, float X, float Y, int32_t offX, int32_t offY, int32_t w, int32_t h) {
    const float left = X + static_cast<float>(offX) / worldUnitPx;
    const float right = left + static_cast<float>(w) / worldUnitPx;
    const float top = Y - static_cast<float>(offY) / worldUnitPx;
    const float bottom = top - static_cast<float>(h) / worldUnitPx;
    // The character must stand higher on the map than the anchor, and the picture must overlap a
    // box 0.3 to each side and 0.2 to 1.2 above the character's position. With the anchor at y 5
    // and the picture spanning 5 to 8, a character at y 6 passes the vertical tests; at 7.9 it
    // fails, as 8 is not above 8.1.
    return ownY > Y && ownX + 0.3f > left && right > ownX - 0.3f && ownY + 1.2f > bottom && top > ownY + 0.2f;
}

void World::draw(Assets& assets, const WorldPictures& pics, const WorldView& view, std::vector<DrawItem>& items) {
    // Reset before the loaded check, so a world without a map reports zeros and not the last
    // frame's counts.
    groundInView = groundReady = objectsInView = objectsReady = chunksPending = 0;
    animDrawn = animMissing = animFrame = 0;
    missingGround.clear();
    missingObjects.clear();
    if (!loaded) return;

    // Only here, between frames, is nothing pointing into the caches.
    if (chunkObjects.size() + chunksWithoutFile.size() > chunkCacheMax) {
        chunkObjects.clear();
        chunksWithoutFile.clear();
        framesQueued.clear();
    }
    if (hdExists.size() > pathCacheMax) hdExists.clear();
    if (pictureCache.size() > pathCacheMax) pictureCache.clear();

    const int64_t animStep = truncClamped(static_cast<double>(view.clock) * animFps);
    animFrame = static_cast<int32_t>(animStep);

    const ChunkRange in = chunksInView(*this, view);
    const ChunkRange visit = chunksVisited(*this, view, in);
    for (int32_t row = visit.r0; row <= visit.r1; ++row) {
        for (int32_t col = visit.c0; col <= visit.c1; ++col) {
            HdPath ground = hdGround ? hdVariant(assets, groundPath(col, row)) : HdPath{groundPath(col, row), 1};
            const bool inView = col >= in.c0 && col <= in.c1 && row >= in.r0 && row <= in.r1;
            // Chunks outside the view are only warmed up: their ground, object list and current
            // object pictures are requested, but nothing is drawn or counted.
            if (!inView) {
                pics.prefetchObjectPicture(ground.path);
                if (const auto* list = loadChunk(assets, col, row))
                    for (const PlacedObject& p : *list) {
                        if (p.sprite < 0 || p.sprite >= static_cast<int32_t>(sprites.size())) continue;
                        const SpriteDef& s = sprites[static_cast<size_t>(p.sprite)];
                        pics.prefetchObjectPicture(objectFramePath(assets, view.clock, p, s).path);
                    }
                continue;
            }

            // Ground tile.
            std::optional<WorldPicture> tex = pics.textureNoWait(ground.path);
            ++groundInView;
            const bool groundMissing = !tex && pics.isKnownMissing(ground.path);
            // A picture known not to exist counts as ready, since waiting for it would keep
            // groundReady below groundInView for good.
            if (tex || groundMissing) ++groundReady;
            if (tex) {
                DrawItem d;
                d.texture = tex->texture;
                d.src[2] = tex->w;
                d.src[3] = tex->h;
                d.x = originX + static_cast<float>(col) * chunkUnits;
                d.y = originY - static_cast<float>(row) * chunkUnits;
                // The source rectangle covers the full picture while the drawn size is divided, so
                // an HD tile twice as large fills the same area.
                d.w = tex->w / ground.divisor;
                d.h = tex->h / ground.divisor;
                d.layer = groundLayer;
                d.key = 0;
                items.push_back(d);
            } else if (!groundMissing && missingGround.size() < kMissingListMax) {
                missingGround.push_back(ground.path);
            }

            // Animated ground cells.
            if (auto cells = animCells.find(animKey(row, col)); cells != animCells.end()) {
                for (const AnimCell& c : cells->second) {
                    std::optional<WorldPicture> strip = pics.textureNotUrgent(animStripPath(c.stack));
                    if (!strip) {
                        ++animMissing;
                        continue;
                    }
                    ++animDrawn;
                    const int64_t frames = stackFrames[static_cast<size_t>(c.stack)];
                    // The second modulo handles a negative step: for -1 and four frames, -1 % 4 is
                    // -1, and adding 4 gives frame 3.
                    const int64_t frame = ((animStep % frames) + frames) % frames;
                    DrawItem d;
                    d.texture = strip->texture;
                    // Frames lie side by side in the strip, so frame 3 starts at pixel 96.
                    d.src[0] = static_cast<int32_t>(kAnimCellPx * frame);
                    d.src[2] = kAnimCellPx;
                    d.src[3] = kAnimCellPx;
                    d.x = originX + static_cast<float>(kAnimCellPx) * static_cast<float>(c.x) / worldUnitPx;
                    d.y = originY - static_cast<float>(kAnimCellPx) * static_cast<float>(c.y) / worldUnitPx;
                    d.w = d.h = kAnimCellPx;
                    d.layer = groundLayer;
                    d.key = -1e9f;
                    items.push_back(d);
                }
            }

            // Placed objects.
            const std::vector<PlacedObject>* list = loadChunk(assets, col, row);
            if (!list) {
                // Only chunks whose file is still awaited are pending; those known to have no file
                // are finished.
                if (!chunksWithoutFile.count(chunkKey(col, row))) ++chunksPending;
                continue;
            }
            for (const PlacedObject& p : *list) {
                if (p.sprite < 0 || p.sprite >= static_cast<int32_t>(sprites.size())) continue;
                const SpriteDef& s = sprites[static_cast<size_t>(p.sprite)];
                // These are the static picture's offsets. They are replaced only once an animation
                // frame is in hand, so the fallback to the still below keeps the offsets that
                // belong to it.
                int32_t offX = s.l, offY = s.t, divisor = 1;
                std::optional<WorldPicture> pic;
                if (s.animated()) {
                    const HdPath& frame = objectFramePath(assets, view.clock, p, s);
                    pic = pics.textureNoWait(frame.path);
                    if (pic) {
                        offX = s.al;
                        offY = s.at;
                        divisor = frame.divisor;
                    }
                    // insert succeeds only the first time an object is met, so its frames are
                    // queued once and not every frame. The element's address serves as its
                    // identity.
                    if (framesQueued.insert(&p).second && s.frames > 0) {
                        const int32_t n = std::min(s.frames, kFramesQueuedMax);
                        for (int32_t f = 0; f < n; ++f) pics.queueDecode(spriteFrame(assets, p.sprite, f).path);
                    }
                }
                ++objectsInView;
                if (!pic) {
                    const HdPath& still = spritePicture(assets, p.sprite);
                    pic = pics.textureNoWait(still.path);
                    divisor = still.divisor;
                    if (!pic) {
                        // As with the ground, a still known to be missing counts as ready though
                        // nothing is drawn.
                        if (pics.isKnownMissing(still.path)) ++objectsReady;
                        else if (missingObjects.size() < kMissingListMax) missingObjects.push_back(still.path);
                        continue;
                    }
                }
                ++objectsReady;
                DrawItem d;
                d.texture = pic->texture;
                d.src[2] = pic->w;
                d.src[3] = pic->h;
                d.x = originX + static_cast<float>(p.x) / worldUnitPx;
                d.y = originY - static_cast<float>(p.y) / worldUnitPx;
                // The offsets lead from the anchor to the picture's top left corner, so their
                // negatives give the anchor's place inside the picture: an offset of -20 puts the
                // pivot at 20.
                d.pivotX = static_cast<float>(-offX);
                d.pivotY = static_cast<float>(-offY);
                d.w = pic->w / divisor;
                d.h = pic->h / divisor;
                d.layer = s.shadow ? mapShadowLayer : 0;
                d.key = d.y;
                // Uses the offsets and size of the picture really chosen, frame or still, so the
                // test matches what is on screen. Shadows are exempt.
                if (!s.shadow && ownCharacterBehind(view.ownX, view.ownY, d.x, d.y, offX, offY, d.w, d.h)) d.alpha = 115;
                items.push_back(d);
            }
        }
    }
}

}  // namespace kovrane
