// Once per frame on the main thread: finished surfaces become textures within
// the frame's budget, large ones in strips, then the cache is brought back
// under its byte budget.

#include "assets/Assets.h"
#include "assets/Bands.h"
#include "assets/PixelMemory.h"
#include "assets/SpareTextures.h"
#include "core/Clock.h"
#include "core/FrameRecord.h"
#include "core/Log.h"

#include <SDL.h>

#include <algorithm>

namespace kovrane {

namespace {

constexpr int64_t stripBytes = 1048576;
// A step now and then costs a tenth of a millisecond or more beyond its estimate, whatever its size
// (the decoders' memory traffic, the processor taken away for a moment): a step after the frame's
// first starts only if its estimate leaves this much of the budget unspent.
constexpr double stepSlackMs = 0.15;

}  // namespace

int stripRows(int height, int rowsDone, int pitch) {
    int64_t rows = std::max<int64_t>(1, stripBytes / std::max(1, pitch));
    return static_cast<int>(std::min<int64_t>(height - rowsDone, rows));
}

namespace {

// The band the next strip goes into, and the strip's rows: a strip ends where its band does.
struct NextStrip {
    int band, bandTop, bandHeight, rows;
};

NextStrip nextStrip(const StripUpload& upload) {
    const SDL_Surface* s = upload.surface;
    NextStrip n;
    n.band = upload.rowsDone / upload.bandRows;
    n.bandTop = n.band * upload.bandRows;
    n.bandHeight = bandHeight(upload.bandRows, s->h, n.band);
    n.rows = std::min(stripRows(s->h, upload.rowsDone, s->pitch), n.bandTop + n.bandHeight - upload.rowsDone);
    return n;
}

}  // namespace

bool Assets::pump(int ms) {
    ++frame;
    syncLoadTicks = 0;
    createTicks = 0;
    uint64_t freq = clock::frequency();
    createBudget = freq * 4 / 1000;
    uint64_t start = clock::counter();
    uint64_t budget = static_cast<uint64_t>(std::max(0, ms)) * freq / 1000;
    const double slack = stepSlackMs * static_cast<double>(freq) / 1000;
    auto timeLeft = [&] { return clock::counter() - start < budget; };

    // Making a texture costs about its bytes at the rate learnt so far: a step that would run past the
    // budget waits for the next frame, where it goes first. A large texture is so made in a frame of
    // its own instead of after the frame's other uploads.
    bool first = true;
    auto step = [&](bool (Assets::*body)(), int64_t bytes) {
        if (!timeLeft() || bytes < 0) return false;
        const uint64_t t0 = clock::counter();
        const double expected = uploadTicksPerStep + uploadTicksPerByte * static_cast<double>(bytes);
        if (!first && static_cast<double>(t0 - start) + expected + slack > budget) return false;
        first = false;
        if (!(this->*body)()) return false;
        const double took = static_cast<double>(clock::counter() - t0);
        // A step the thread was taken off the processor in looks slow: one sample moves the rate at most 2x.
        double rate = bytes > 0 ? took / static_cast<double>(bytes) : 0;
        if (uploadTicksPerByte > 0) rate = std::min(rate, 2 * uploadTicksPerByte);
        // A small picture costs more than its bytes (the texture's making, the cache's entry): what they do
        // not explain is learnt apart, at most half a millisecond of it.
        const double beyond = std::clamp(took - expected + uploadTicksPerStep, 0.0, static_cast<double>(freq) / 2000);
        uploadTicksPerStep = 0.75 * uploadTicksPerStep + 0.25 * beyond;
        if (bytes >= 65536) uploadTicksPerByte = uploadTicksPerByte > 0 ? 0.75 * uploadTicksPerByte + 0.25 * rate : rate;
        return true;
    };
    while (step(&Assets::uploadStrip, nextStripBytes())) {
    }
    while (step(&Assets::takeOneDecoded, nextDecodedBytes())) {
    }
    if (fitMade > 0 && frame % 300 == 0) sweepFits();
    evict();
    spareTextures::expire(*this, frame);
    pixelmem::trim(clock::ticks());

    int64_t limit = budgetBytes * 4 / 5;
    bool was = budgetTight.load();
    bool tight = bytesInUse >= limit || (was && bytesInUse >= limit * 9 / 10);
    return budgetTight.exchange(tight);
}

int64_t Assets::nextStripBytes() const {
    if (stripUploads.empty()) return -1;
    const StripUpload& front = stripUploads.front();
    const SDL_Surface* s = front.surface;
    const NextStrip next = nextStrip(front);
    const int64_t strip = static_cast<int64_t>(next.rows) * s->pitch;
    if (next.band < static_cast<int>(front.bands.size()) ||
        spareTextures::has(*this, s->format->format, s->w, next.bandHeight))
        return strip;
    return strip + static_cast<int64_t>(s->pitch) * next.bandHeight;  // the band made, then the strip
}

int64_t Assets::nextDecodedBytes() {
    std::lock_guard<std::mutex> held(lock);
    if (decodedQueue.empty()) return -1;
    SDL_Surface* s = decodedQueue.front().surface;
    if (!s || goesUpInStrips(s)) return 0;  // nothing to make now
    return 2 * static_cast<int64_t>(s->pitch) * s->h;  // made, then filled
}

bool Assets::uploadStrip() {
    if (stripUploads.empty()) return false;
    StripUpload& front = stripUploads.front();
    SDL_Surface* s = front.surface;
    const NextStrip next = nextStrip(front);
    bool made = next.band < static_cast<int>(front.bands.size());
    if (!made) {
        // A kept texture of the size is written over as a new one would be: every row comes from the strips.
        SDL_Texture* band = spareTextures::take(*this, s->format->format, s->w, next.bandHeight);
        if (!band) band = SDL_CreateTexture(renderer, s->format->format, SDL_TEXTUREACCESS_STATIC, s->w, next.bandHeight);
        if (band) front.bands.push_back(band);
        made = band != nullptr;
    }
    if (made) {
        SDL_Rect part{0, front.rowsDone - next.bandTop, s->w, next.rows};
        frameRecord::updateTexture(front.bands[static_cast<size_t>(next.band)], &part,
                          static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(front.rowsDone) * s->pitch,
                          s->pitch);
        front.rowsDone += next.rows;
        if (front.rowsDone < s->h) return true;
    }
    StripUpload done = std::move(front);
    stripUploads.pop_front();
    stripNames.erase(done.name);
    bool known = textures.count(done.name) != 0;
    Picture picture;
    if (made) {
        const int width = s->w, height = s->h;
        picture = finishPicture(done.surface, done.bands.front());
        if (done.bands.size() > 1) {
            auto bands = std::make_shared<PictureBands>();
            bands->rows = done.bandRows;
            bands->width = width;
            bands->height = height;
            bands->textures = std::move(done.bands);
            picture.bands = std::move(bands);
            logf("[tex] %s: %dx%d in %zu bands", done.name.c_str(), width, height, picture.bands->textures.size());
        }
        if (known) {
            giveBack(picture);
            return true;
        }
    } else {
        // A texture could not be made: try the ordinary way once.
        giveBack(done.bands, done.bandRows < s->h);
        if (known) {
            freePictureSurface(done.surface);
            return true;
        }
        picture = makePicture(done.surface);
    }
    Picture* p = put(done.name, picture, done.drawn);
    if (done.warm) p->heldAt = frame;
    return true;
}

bool Assets::takeOneDecoded() {
    std::string name;
    SDL_Surface* surface = nullptr;
    bool urgent, warmed, keep;
    {
        std::lock_guard<std::mutex> held(lock);
        if (decodedQueue.empty()) return false;
        auto record = decodedQueue.begin();
        name = record->name;
        urgent = urgentSet.count(name) != 0;
        warmed = warmSet.count(name) != 0;
        keep = urgent || warmed || bytesInUse < budgetBytes * 4 / 5;
        surface = releaseDecoded(record);
        forgetRequest(name);
    }
    // Texture memory is short and nobody waits for it: a later lookup queues it again.
    if (!keep || textures.count(name)) {
        freePictureSurface(surface);
        return true;
    }
    if (goesUpInStrips(surface)) {
        queueStripUpload(name, surface, urgent, urgent || warmed, warmed);
        return true;
    }
    Picture picture = makePicture(surface);
    if (picture.texture && name.starts_with("#fit/")) ++fitMade;
    Picture* p = put(name, picture, urgent || warmed);
    if (warmed) p->heldAt = frame;
    return true;
}

void Assets::queueStripUpload(const std::string& name, SDL_Surface* surface, bool urgent, uint8_t drawn,
                              uint8_t warmFlag) {
    if (!stripNames.insert(name).second) {  // one upload per name
        freePictureSurface(surface);
        return;
    }
    StripUpload record{name, surface, {}, textureRowsFor(surface, softwareTextures), 0, drawn, warmFlag};
    if (urgent)
        stripUploads.push_front(std::move(record));
    else
        stripUploads.push_back(std::move(record));
}

void Assets::dropPendingStrips(const std::string& prefix) {
    for (auto it = stripUploads.begin(); it != stripUploads.end();) {
        if (!std::string_view(it->name).starts_with(prefix)) {
            ++it;
            continue;
        }
        giveBack(it->bands, it->bandRows < it->surface->h);
        freePictureSurface(it->surface);
        stripNames.erase(it->name);
        it = stripUploads.erase(it);
    }
}

void Assets::evict() {
    if (bytesInUse <= budgetBytes || frame < evictHoldUntil) return;

    struct Candidate {
        int kind;  // 0 never drawn, 1 drawn, 2 wanted, 3 recent
        uint32_t lastUsed;
        std::unordered_map<std::string, Picture, NameHash>::iterator entry;
    };
    std::vector<Candidate> candidates;
    for (auto it = textures.begin(); it != textures.end(); ++it) {
        const Picture& p = it->second;
        if (!p.texture) continue;
        if (p.heldAt && p.heldAt + 180 >= frame) continue;
        bool recent = p.drawn && p.lastUsed + 90 >= frame;
        bool wanted = p.wantedAt && p.wantedAt + 2 >= frame;
        int kind;
        if (recent) {
            if (bytesInUse <= budgetBytes * 3 / 2 || p.lastUsed + 2 >= frame) continue;
            kind = 3;
        } else {
            kind = wanted ? 2 : p.drawn ? 1 : 0;
        }
        candidates.push_back(Candidate{kind, p.lastUsed, it});
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.kind != b.kind ? a.kind < b.kind : a.lastUsed < b.lastUsed;
    });

    int64_t target = budgetBytes * 4 / 5;
    int dropped = 0;
    for (const Candidate& c : candidates) {
        if (bytesInUse <= target) break;
        std::string name = c.entry->first;
        {
            std::lock_guard<std::mutex> held(lock);
            forgetRequest(name);
        }
        if (droppedAt.size() > 50000) droppedAt.clear();
        droppedAt[name] = frame;
        removeEntry(c.entry);
        ++dropped;
    }
    if (bytesInUse > budgetBytes) evictHoldUntil = frame + 30;

    uint32_t now = clock::ticks();
    if (now - lastTexLog > 2000) {
        lastTexLog = now;
        logf("[tex] dropped %d textures, %lld MB kept (budget %lld); %d dropped ones made again within 10 s since the "
             "last line",
             dropped, static_cast<long long>(bytesInUse / 1048576), static_cast<long long>(budgetBytes / 1048576),
             remadeCount - remadeLogged);
        remadeLogged = remadeCount;
    }
}

}  // namespace kovrane
