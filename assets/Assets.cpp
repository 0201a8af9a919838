/*
 * Keeps the picture table that drawing code asks by name and settles how each missing entry gets
 * filled. A lookup goes through the table, the strip uploads under way and the finished decodes,
 * then either loads on the main thread within a time budget or queues the name for the decoder
 * threads. Results end in put, which also records failures as entries without a texture, so a bad
 * name is not tried again on each call. The table belongs to the main thread, while queues,
 * request sets and finished decodes are touched under `lock`. start must run before pictures are
 * asked for.
 */
#include "assets/Assets.h"
#include "assets/Bands.h"
#include "assets/PictureFile.h"
#include "assets/PixelMemory.h"
#include "assets/SpareTextures.h"

#include "content/Content.h"
#include "core/Clock.h"
#include "core/FrameRecord.h"
#include "core/Log.h"
#include "platform/Files.h"
#include "platform/Thread.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string_view>
#include <thread>

namespace kovrane {

// The header spells this format as a bare number for the default of textureFormat; the build stops
// here if SDL's value differs.
static_assert(0x16362004u == SDL_PIXELFORMAT_ARGB8888);

Assets* currentAssets = nullptr;

size_t NameHash::operator()(const std::string& name) const noexcept {
    uint64_t h = 14695981039346656037ull;
    // Unsigned, so that a byte of 0x80 or more is not sign-extended and flips only the low eight
    // bits of the hash.
    for (unsigned char c : name) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return static_cast<size_t>(h);
}

AddElapsedTicks::AddElapsedTicks(uint64_t& counter) : total(counter), start(clock::counter()) {}
// Adding in the destructor counts every way out of the scope, early returns included. The total
// does not yet hold the running scope's own time.
AddElapsedTicks::~AddElapsedTicks() { total += clock::counter() - start; }

Assets::Assets() { textures.max_load_factor(1.0f); }

// The order matters: the decoders use members of this object and may still queue results, so they
// are joined before the waiting results are freed and the fonts closed.
Assets::~Assets() {
    dropPendingStrips("");
    if (currentAssets == this) currentAssets = nullptr;
    {
        // Set under the lock, so a decoder cannot test the flag, miss the notification and then go
        // to sleep for good.
        std::lock_guard<std::mutex> held(lock);
        stopping = true;
    }
    wake.notify_all();
    for (std::thread& t : decoders)
        if (t.joinable()) t.join();
    {
        std::lock_guard<std::mutex> held(lock);
        dropDecoded();
    }
    closeFonts();
    // Textures go with the renderer.
    spareTextures::forgetAll(*this);
}

// May be called again: the renderer, texture format and size limits are taken anew, but the
// decoders and the fields they read without the lock are set up only the first time.
void Assets::start(SDL_Renderer* r, const std::string& folder) {
    renderer = r;
    contentFolder = folder;
    SDL_RendererInfo info;
    if (r && SDL_GetRendererInfo(r, &info) == 0) {
        for (uint32_t i = 0; i < info.num_texture_formats; ++i) {
            uint32_t f = info.texture_formats[i];
            // The first 32-bit format with alpha wins; if there is none, textureFormat keeps its
            // earlier value.
            if (SDL_ISPIXELFORMAT_ALPHA(f) && SDL_BITSPERPIXEL(f) == 32) {
                textureFormat = f;
                break;
            }
        }
        // Read by the decoders without the lock: filled once, before they start.
        if (decoders.empty()) {
            softwareTextures = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
            if (softwareTextures) pixelmem::setTextureThread();
            directFormats.clear();
            for (uint32_t i = 0; i < info.num_texture_formats; ++i) {
                uint32_t f = info.texture_formats[i];
                if (!SDL_ISPIXELFORMAT_FOURCC(f) && SDL_ISPIXELFORMAT_ALPHA(f) && SDL_BITSPERPIXEL(f) == 32)
                    directFormats.push_back(f);
            }
        }
    }
    // Outside the check above because these two are atomics, so they may change while decoders
    // run.
    if (r && SDL_GetRendererInfo(r, &info) == 0) {
        maxTextureWidth = info.max_texture_width;
        maxTextureHeight = info.max_texture_height;
    }
    // Multiplied before dividing to keep precision: 10,000,000 ticks a second give 40,000 ticks.
    syncLoadBudget = clock::frequency() * 4 / 1000;
    // The loaders initialise themselves lazily; do it once here, before several threads decode.
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    if (decoders.empty()) {
        // At least four ordinary decoders, more where there are cores for them beside the main thread
        // and the map's own decoder.
        const int cores = static_cast<int>(std::thread::hardware_concurrency());
        // Signed arithmetic is needed: hardware_concurrency may return 0, giving -2, which clamps
        // to 4. Eight cores give 6 and sixteen give 8.
        const int ordinary = std::clamp(cores - 2, 4, 8);
        for (int i = 0; i < ordinary; ++i) decoders.push_back(platform::startThread(&Assets::decodeLoop, this, false));
        decoders.push_back(platform::startThread(&Assets::decodeLoop, this, true));
    }
    setCurrent();
}

// An entry without a texture also ends the search here with null, so a known-missing picture costs
// no further file access until forgetMissing or another removal takes it out.
Picture* Assets::texture(const std::string& name, bool force) {
    if (auto it = textures.find(name); it != textures.end()) {
        Picture& p = it->second;
        p.lastUsed = frame;
        p.drawn = 1;
        return p.texture ? &p : nullptr;
    }
    if (stripNames.count(name)) return nullptr;

    uint64_t t0 = clock::counter();
    SDL_Surface* surface = nullptr;
    bool got = false;
    {
        std::lock_guard<std::mutex> held(lock);
        // Once this frame's creation time is spent, a finished decode stays where it is for a
        // later call. UI pictures and forced calls go ahead regardless.
        if (!force && createBudget != 0 && createTicks > createBudget && decoded.count(name) && !isUiPicture(name))
            return nullptr;
        got = takeDecoded(name, surface);
    }
    if (got) {
        // Above 4 MiB of pixels the upload is spread over strips. A 1024 x 1024 picture at 4 bytes
        // a pixel is exactly 4194304 and still goes up whole. The 64-bit product cannot overflow.
        if (surface && static_cast<int64_t>(surface->pitch) * surface->h > 4194304 &&
            !(surface->flags & SDL_RLEACCEL)) {
            queueStripUpload(name, surface, true, 1, 0);
            return nullptr;
        }
        // A failed decode arrives as a null surface; it is stored all the same, as a missing
        // picture.
        Picture* p = put(name, makePicture(surface), 1);
        createTicks += clock::counter() - t0;
        return p->texture ? p : nullptr;
    }
    // requestFile returning true means the file cannot be used yet, which is how available reads
    // it too. `force` lifts only the time budget, not this condition.
    if (phone::requestFile(name) || (!force && syncLoadTicks > syncLoadBudget)) {
        queueDecode(name, true);
        return nullptr;
    }
    return loadNow(name);
}

SDL_Surface* Assets::decodeFile(const std::string& path, const std::string& name, bool decoderThread) {
    // Read once, so the size check and the log line below speak of the same limits.
    const int32_t maxW = maxTextureWidth.load(), maxH = maxTextureHeight.load();
    // Taken before the read: bytes that come while it reads count as new.
    const platform::FileStamp stamp = platform::fileStamp(path);
    PictureFile read = decodePictureFile(path, maxW, maxH);
    if (read.surface) {
        refused.forget(name);
        return read.surface;
    }
    // The refusal is recorded with the stamp from before the read; when note returns false,
    // nothing is logged.
    if (!refused.note(name, path, stamp)) return nullptr;
    int32_t leftOut = 0;
    // Captures leftOut by reference and must be called after allow, which fills in the count.
    const auto leftOutNote = [&] { return leftOut ? " (" + std::to_string(leftOut) + " such lines left out)" : std::string(); };
    if (read.tooLarge) {
        if (texLines.allow(clock::ticks(), leftOut))
            logLine(pictureTooLargeLine(name, read, maxW, maxH) + leftOutNote());
    } else if (!decoderThread) {
        logf("IMG_Load failed %s: %s", cleanForLog(name).c_str(), pictureErrorWithoutPath(read.error, path, name).c_str());
    } else if (texLines.allow(clock::ticks(), leftOut)) {
        logf("[tex] %s could not be decoded: %s%s", cleanForLog(name).c_str(),
             pictureErrorWithoutPath(read.error, path, name).c_str(), leftOutNote().c_str());
    }
    return nullptr;
}

// Blocks the calling thread for the read, the decode and the texture. An empty path or a failed
// decode still stores an entry, which marks the name as missing.
Picture* Assets::loadNow(const std::string& name) {
    AddElapsedTicks timer(syncLoadTicks);
    Picture picture;
    std::string path = resolvePath(name);
    if (!path.empty())
        if (SDL_Surface* loaded = decodeFile(path, name, false)) picture = makePicture(preparePicture(loaded, name));
    Picture* p = put(name, picture, 1);
    return p->texture ? p : nullptr;
}

Picture* Assets::textureNoWait(const std::string& name) {
    if (auto it = textures.find(name); it != textures.end()) {
        Picture& p = it->second;
        p.lastUsed = frame;
        p.drawn = 1;
        return p.texture ? &p : nullptr;
    }
    // A picture wanted now moves ahead of the other strip uploads. front() relies on stripUploads
    // holding a record whenever stripNames holds a name.
    if (stripNames.count(name)) {
        if (stripUploads.front().name != name) {
            for (auto it = stripUploads.begin(); it != stripUploads.end(); ++it) {
                if (it->name != name) continue;
                // Moved out before the erase, which invalidates the iterator; the loop must then
                // end at the break.
                StripUpload record = std::move(*it);
                stripUploads.erase(it);
                record.drawn = 1;
                stripUploads.push_front(std::move(record));
                break;
            }
        }
        return nullptr;
    }
    bool ready;
    {
        std::lock_guard<std::mutex> held(lock);
        ready = decoded.count(name) != 0;
    }
    if (ready) return texture(name, false);
    queueDecode(name, true);
    return nullptr;
}

// Never loads or queues anything, but a hit still counts as a use in this frame.
Picture* Assets::peekTexture(const std::string& name) {
    auto it = textures.find(name);
    if (it == textures.end() || !it->second.texture) return nullptr;
    it->second.lastUsed = frame;
    it->second.drawn = 1;
    return &it->second;
}

// The key is name#tag, such as "a.png#red". Recolour and arg are not part of it, so a tag must
// stand for one combination of them. Null with *pending false means missing; null with it true
// means ask again.
Picture* Assets::tintedTexture(const std::string& name, const std::string& tag, const Recolour& recolour, int arg,
                               bool* pending) {
    if (pending) *pending = false;
    std::string key = name + "#" + tag;
    if (auto it = textures.find(key); it != textures.end()) {
        it->second.lastUsed = frame;
        return it->second.texture ? &it->second : nullptr;
    }
    AddElapsedTicks timer(createTicks);
    SDL_Surface* surface = nullptr;
    bool got = false, wasRequested = false;
    {
        std::lock_guard<std::mutex> held(lock);
        if (createBudget != 0 && createTicks > createBudget && decoded.count(key)) {
            if (pending) *pending = true;
            return nullptr;
        }
        got = takeDecoded(key, surface);
        // A key already requested is left to the decoders, so the main thread does not do the same
        // work a second time.
        if (!got) wasRequested = requested.count(key) != 0;
    }
    if (!got && !wasRequested && syncLoadTicks <= syncLoadBudget && !phone::requestFile(name)) {
        AddElapsedTicks loadTimer(syncLoadTicks);
        surface = loadTinted(name, recolour, arg);
        got = true;
    }
    if (got) {
        Picture* p = put(key, makePicture(surface), 1);
        return p->texture ? p : nullptr;
    }
    if (!wasRequested) {
        std::lock_guard<std::mutex> held(lock);
        // The recipe has to be stored before the key is queued, since the key alone does not tell
        // a decoder which source and recolour to use.
        Variant v;
        v.source = name;
        v.recolour = recolour;
        v.recolourArg = arg;
        variants[key] = std::move(v);
    }
    queueDecode(key, true);
    if (pending) *pending = true;
    return nullptr;
}

// An existing entry gets heldAt rather than lastUsed, so prefetching does not pass for drawing.
// Recipe and queueing share one hold of the lock, so no decoder sees the key without its recipe.
void Assets::prefetchTinted(const std::string& name, const std::string& tag, const Recolour& recolour, int arg) {
    std::string key = name + "#" + tag;
    if (auto it = textures.find(key); it != textures.end()) {
        it->second.heldAt = frame;
        return;
    }
    std::lock_guard<std::mutex> held(lock);
    if (!requested.count(key)) {
        Variant v;
        v.source = name;
        v.recolour = recolour;
        v.recolourArg = arg;
        variants[key] = std::move(v);
    }
    queueWarm(key);
}

void Assets::warm(const std::string& name) {
    if (auto it = textures.find(name); it != textures.end()) {
        it->second.heldAt = frame;
        return;
    }
    if (stripNames.count(name)) return;
    std::lock_guard<std::mutex> held(lock);
    queueWarm(name);
}

bool Assets::isKnownMissing(const std::string& name) const {
    auto it = textures.find(name);
    return it != textures.end() && !it->second.texture;
}

// The first match wins: T texture, M missing, S strip upload, R decoded, W being decoded, U
// urgent, O object, N warm, Q requested but in none of those sets, and - for unknown.
char Assets::pictureState(const std::string& name) {
    if (auto it = textures.find(name); it != textures.end()) return it->second.texture ? 'T' : 'M';
    if (stripNames.count(name)) return 'S';
    std::lock_guard<std::mutex> held(lock);
    if (decoded.count(name)) return 'R';
    if (inProgress.count(name)) return 'W';
    if (urgentSet.count(name)) return 'U';
    if (objectSet.count(name)) return 'O';
    if (warmSet.count(name)) return 'N';
    if (requested.count(name)) return 'Q';
    return '-';
}

// The entry's bytes, textures, address and name are all used before the erase destroys them.
// Raising generation makes every FitSlot stale, as one may point at this entry.
void Assets::removeEntry(std::unordered_map<std::string, Picture, NameHash>::iterator it) {
    bytesInUse -= pictureBytes(it->second);
    giveBack(it->second);
    fitCache.erase(&it->second);
    noteTableChange(it->first);
    textures.erase(it);
    ++generation;
}

void Assets::noteTableChange(const std::string& name) {
    ++tableChanges;
    changeLog.push_back(name);
    // changeLogFirst plus the log's size stays tableChanges + 1. After 5000 changes the log holds
    // numbers 905 to 5000.
    constexpr size_t kept = 4096;
    if (changeLog.size() > kept) {
        changeLog.pop_front();
        ++changeLogFirst;
    }
}

const std::string* Assets::tableChange(uint32_t n) const {
    // Unsigned on purpose: with changeLogFirst at 905, asking for 904 wraps to 4294967295 and
    // fails the range test, just as a number not reached yet does.
    const uint32_t at = n - changeLogFirst;
    return at < changeLog.size() ? &changeLog[at] : nullptr;
}

void Assets::giveBack(const Picture& p) { giveBack(texturesOf(p), p.bands != nullptr); }

void Assets::giveBack(std::span<SDL_Texture* const> textures, bool banded) {
    for (SDL_Texture* t : textures) spareTextures::give(*this, t, frame, banded);
}

void Assets::forgetMissing() {
    for (auto it = textures.begin(); it != textures.end();) {
        // Taken before a possible removal; erasing from an unordered_map invalidates only the
        // erased iterator.
        auto next = std::next(it);
        if (!it->second.texture && !stillRefused(it->first)) removeEntry(it);
        it = next;
    }
}

bool Assets::stillRefused(const std::string& key) {
    if (refused.keep(key)) return true;
    // For "a.png#red" this tests "a.png". A key whose last '#' is its first character has no
    // source name in front and is not split.
    const size_t tag = key.rfind('#');
    return tag != std::string::npos && tag > 0 && refused.keep(key.substr(0, tag));  // a tinted picture of the file
}

void Assets::dropTexturesWithPrefix(const std::string& prefix) {
    dropPendingStrips(prefix);
    for (auto it = textures.begin(); it != textures.end();) {
        auto next = std::next(it);
        if (std::string_view(it->first).starts_with(prefix)) removeEntry(it);
        it = next;
    }
}

// Textures are destroyed here instead of being kept as spares, and the spares go too. Queues, sets
// and recipes are emptied together under one lock, so no name stays marked as requested without a
// queue entry.
void Assets::onDeviceReset() {
    dropPendingStrips("");
    for (auto& [name, p] : textures)
        for (SDL_Texture* t : texturesOf(p)) frameRecord::destroyTexture(t);
    textures.clear();
    spareTextures::destroyAll(*this);
    dropTextTextures();
    ++generation;
    // One empty name stands for the whole table, sparing a log entry for each picture.
    noteTableChange({});
    bytesInUse = 0;
    fitCache.clear();
    {
        std::lock_guard<std::mutex> held(lock);
        dropDecoded();
        urgentQueue.clear();
        objectQueue.clear();
        warmQueue.clear();
        lowQueue.clear();
        requested.clear();
        urgentSet.clear();
        warmSet.clear();
        objectSet.clear();
        inProgress.clear();
        variants.clear();
        unsized.clear();
        largeRequests.clear();
        pendingDecodedBytes = 0;
    }
    wake.notify_all();
}

std::string Assets::resolvePath(const std::string& name) { return phone::localFile(name); }

bool Assets::exists(const std::string& name) { return phone::hasFile(name); }

bool Assets::available(const std::string& name) {
    if (!phone::requestFile(name)) return true;
    // The leading \x01 makes a key distinct from the picture's own, so this request is not taken
    // for one of the picture itself.
    queueDecode(std::string(1, '\x01') + name, true);
    return false;
}

// The returned pointer stays good when the table grows, because unordered_map does not move its
// elements; it ends with the entry's removal.
Picture* Assets::put(const std::string& name, Picture picture, uint8_t drawn) {
    picture.lastUsed = frame;
    picture.drawn = drawn;
    noteTableChange(name);
    auto [it, fresh] = textures.try_emplace(name);
    Picture& entry = it->second;
    // On replacement the old size leaves the total before the entry is overwritten, and the old
    // texture is handed back unless the new picture uses the same one.
    if (!fresh) {
        bytesInUse -= pictureBytes(entry);
        if (entry.texture && entry.texture != picture.texture) giveBack(entry);
    }
    entry = picture;
    // Points into the table's own key, so it lives exactly as long as the entry.
    entry.name = (isUiPicture(name) && !entry.trimmed && entry.downscale == 1) ? it->first.c_str() : nullptr;
    if (auto d = droppedAt.find(name); d != droppedAt.end()) {
        // Counts pictures made again within 600 frames of being dropped: one dropped at frame 1000
        // counts up to frame 1600.
        if (d->second + 600 >= frame) ++remadeCount;
        droppedAt.erase(d);
    }
    if (entry.texture) {
        if (drawn) phone::warmListNote(name);
        bytesInUse += pictureBytes(entry);
        // Code holding only the texture can reach the entry through its user data; a plain picture
        // gets null, which also clears an older pointer.
        bool mapped = entry.trimmed || entry.downscale > 1 || entry.name || entry.bands;
        SDL_SetTextureUserData(entry.texture, mapped ? &entry : nullptr);
    }
    return &entry;
}

Picture Assets::makePicture(SDL_Surface* surface) {
    if (!surface) return Picture{};
    return finishPicture(surface, SDL_CreateTextureFromSurface(renderer, surface));
}

// Width and height are those of the full picture, even when the surface was trimmed or scaled
// down. A null texture is allowed, and the surface is freed in that case too.
Picture Assets::finishPicture(SDL_Surface* surface, SDL_Texture* tex) {
    Picture p;
    p.texture = tex;
    if (const SurfaceInfo* info = surfaceInfo(surface)) {
        p.width = info->fullWidth;
        p.height = info->fullHeight;
        p.top = info->top;
        // Downscaling takes precedence: such a picture is marked untrimmed and its kept rectangle
        // is not copied.
        if (info->downscale >= 2) {
            p.downscale = info->downscale;
            p.trimmed = 0;
        } else if (info->trimmed) {
            p.keptX = info->keptX;
            p.keptY = info->keptY;
            p.keptW = info->keptW;
            p.keptH = info->keptH;
            p.trimmed = 1;
        }
    } else {
        p.width = surface->w;
        p.height = surface->h;
    }
    if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    // Last, because the size and the surface info are read from the surface above.
    freePictureSurface(surface);
    return p;
}

}  // namespace kovrane
