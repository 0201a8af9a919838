// The request queues and the decoder threads. Every queue, set and finished
// result is guarded by Assets::lock; the lock is never held while a file is
// fetched, decoded or resampled. Requests wake every decoder: one of them serves
// only urgent map pictures and would swallow a single wake-up meant for the rest.

#include "assets/Assets.h"
#include "assets/Bands.h"
#include "assets/PixelMemory.h"
#include "content/Content.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

namespace kovrane {

namespace {

constexpr int64_t pendingLimit = 48ll << 20;  // decoded pixels waiting before ordinary decoders rest
constexpr size_t headBytes = 4096;            // a PNG's size and most JPEGs' (others stay unsized)
constexpr size_t sizingBatch = 16;

int64_t surfaceBytes(const SDL_Surface* s) { return s ? static_cast<int64_t>(s->pitch) * s->h : 0; }

bool isBringItem(const std::string& name) { return !name.empty() && name[0] == '\x01'; }

bool isGround(const std::string& name) { return name.find("/ground_") != std::string::npos; }

// The first bytes of a file, for its picture header.
std::string readHead(const std::string& path) {
    std::string head(headBytes, '\0');
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return {};
    head.resize(std::fread(head.data(), 1, head.size(), f));
    std::fclose(f);
    return head;
}

// The first urgent name of the map's own pictures, for the world-first decoder.
std::deque<std::string>::iterator findWorldRequest(std::deque<std::string>& queue) {
    return std::find_if(queue.begin(), queue.end(),
                        [](const std::string& n) { return std::string_view(n).starts_with("world"); });
}

}  // namespace

void Assets::queueDecode(const std::string& name, bool urgent) {
    if (auto it = textures.find(name); it != textures.end()) {
        it->second.wantedAt = frame;
        return;
    }
    if (stripNames.count(name)) return;
    std::lock_guard<std::mutex> held(lock);
    if (urgent) {
        if (inProgress.count(name)) return;
        if (!urgentSet.insert(name).second) return;
        requested.insert(name);
        if (isGround(name))
            urgentQueue.push_front(name);
        else
            urgentQueue.push_back(name);
        noteUnsized(name);
        wake.notify_all();
    } else {
        if (budgetTight.load()) return;
        if (!requested.insert(name).second) return;
        lowQueue.push_back(name);
        noteUnsized(name);
        wake.notify_all();
    }
}

void Assets::noteUnsized(const std::string& name) {
    // Tinted and fitted variants and brought files have no file of their own to size.
    if (name.empty() || name[0] == '#' || isBringItem(name) || variants.count(name)) return;
    if (auto large = largeRequests.find(name); large != largeRequests.end()) {
        putLargeFirst(name, large->second);  // sized already: asked for again in another queue
        return;
    }
    unsized.push_back(name);
}

void Assets::sizeRequests(std::unique_lock<std::mutex>& held) {
    // In small batches, published one by one: every decoder that wakes to a set of new requests reads
    // headers beside the others, and the largest picture starts as soon as its batch is read.
    while (!unsized.empty() && !stopping.load()) {
        const size_t count = std::min(unsized.size(), sizingBatch);
        std::vector<std::string> names(std::make_move_iterator(unsized.begin()),
                                       std::make_move_iterator(unsized.begin() + static_cast<ptrdiff_t>(count)));
        unsized.erase(unsized.begin(), unsized.begin() + static_cast<ptrdiff_t>(count));
        held.unlock();
        std::vector<std::pair<std::string, int64_t>> large;
        for (const std::string& name : names) {
            if (stopping.load()) break;
            const std::string path = resolvePath(name);
            if (path.empty()) continue;
            const PictureHeader header = readPictureHeader(readHead(path));
            if (header.kind == PictureHeader::Unknown) continue;
            const int64_t bytes = 4 * std::min<int64_t>(header.width * header.height, int64_t{1} << 40);
            if (goesUpInStrips(bytes)) large.emplace_back(name, bytes);  // the longest decodes
        }
        held.lock();
        std::sort(large.begin(), large.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
        for (const auto& [name, bytes] : large) putLargeFirst(name, bytes);
    }
}

void Assets::putLargeFirst(const std::string& name, int64_t bytes) {
    if (!requested.count(name) || inProgress.count(name)) return;  // taken or forgotten meanwhile
    largeRequests[name] = bytes;
    const bool ground = isGround(name);
    for (std::deque<std::string>* queue : {&urgentQueue, &objectQueue, &warmQueue, &lowQueue}) {
        const bool urgent = queue == &urgentQueue;
        if (urgent && ground) continue;  // the map's ground keeps its place at the front
        auto it = std::find(queue->begin(), queue->end(), name);
        if (it == queue->end()) continue;
        queue->erase(it);
        // Behind the ground of the urgent queue and the larger pictures moved before.
        auto at = queue->begin();
        while (at != queue->end()) {
            if (urgent && isGround(*at)) {
                ++at;
                continue;
            }
            auto other = largeRequests.find(*at);
            if (other == largeRequests.end() || other->second < bytes) break;
            ++at;
        }
        queue->insert(at, name);
    }
}


void Assets::queueObject(const std::string& name) {
    if (inProgress.count(name) || urgentSet.count(name) || warmSet.count(name)) return;
    if (!objectSet.insert(name).second) return;
    requested.insert(name);
    objectQueue.push_back(name);
    noteUnsized(name);
    wake.notify_all();
}

void Assets::prefetchObjectPicture(const std::string& name) {
    if (auto it = textures.find(name); it != textures.end()) {
        it->second.wantedAt = frame;
        return;
    }
    if (stripNames.count(name)) return;
    if (!budgetTight.load()) {
        std::lock_guard<std::mutex> held(lock);
        queueObject(name);
        return;
    }
    // Texture memory is short: only have the file brought, decode nothing.
    if (phone::requestFile(name)) {
        std::lock_guard<std::mutex> held(lock);
        queueObject(std::string(1, '\x01') + name);
    }
}

void Assets::queueWarm(const std::string& name) {
    if (inProgress.count(name) || urgentSet.count(name)) return;
    if (!warmSet.insert(name).second) return;
    requested.insert(name);
    warmQueue.push_back(name);
    noteUnsized(name);
    wake.notify_all();
}

void Assets::addDecoded(const std::string& name, SDL_Surface* surface) {
    if (decoded.count(name)) {
        freePictureSurface(surface);
        return;
    }
    decodedQueue.push_back(DecodedPicture{name, surface});
    decoded[name] = std::prev(decodedQueue.end());
    const int64_t bytes = surfaceBytes(surface);
    pendingDecodedBytes += bytes;
    if (bytes >= pendingLimit) largeDecoded.insert(bytes);
}

SDL_Surface* Assets::releaseDecoded(std::list<DecodedPicture>::iterator record) {
    SDL_Surface* surface = record->surface;
    if (auto d = decoded.find(record->name); d != decoded.end() && d->second == record) decoded.erase(d);
    const int64_t before = restingBytes();
    const int64_t bytes = surfaceBytes(surface);
    pendingDecodedBytes -= bytes;
    if (bytes >= pendingLimit) largeDecoded.erase(largeDecoded.find(bytes));
    decodedQueue.erase(record);
    if (before >= pendingLimit && restingBytes() < pendingLimit) wake.notify_all();
    return surface;
}

void Assets::dropDecoded() {
    while (!decodedQueue.empty()) freePictureSurface(releaseDecoded(decodedQueue.begin()));
}

int64_t Assets::restingBytes() const {
    // One picture at or above the limit alone (a 4096 x 4096 map is 64 MiB) would otherwise stop
    // every ordinary decoder until the main thread has taken it. Only one that large can be it.
    return largeDecoded.empty() ? pendingDecodedBytes : pendingDecodedBytes - *largeDecoded.rbegin();
}

bool Assets::takeDecoded(const std::string& name, SDL_Surface*& surface) {
    auto d = decoded.find(name);
    if (d == decoded.end()) return false;
    surface = releaseDecoded(d->second);
    forgetRequest(name);
    return true;
}

void Assets::forgetRequest(const std::string& name) {
    largeRequests.erase(name);
    requested.erase(name);
    inProgress.erase(name);
    urgentSet.erase(name);
    warmSet.erase(name);
    objectSet.erase(name);
    variants.erase(name);
}

bool Assets::decoderHasWork(bool worldFirst) {
    // The map's own decoder, idle while the map has what it needs, reads the sizes of new requests.
    if (worldFirst) return findWorldRequest(urgentQueue) != urgentQueue.end() || !unsized.empty();
    // Urgent requests are decoded whatever waits; the rest waits until the main thread has taken enough.
    if (!urgentQueue.empty()) return true;
    bool othersEmpty = objectQueue.empty() && warmQueue.empty() && lowQueue.empty();
    return !othersEmpty && restingBytes() < pendingLimit;
}

void Assets::decodeLoop(bool worldFirst) {
    for (;;) {
        std::string name;
        Variant variant;
        bool hasVariant = false;
        {
            std::unique_lock<std::mutex> held(lock);
            wake.wait(held, [&] { return stopping.load() || decoderHasWork(worldFirst); });
            if (stopping.load()) return;
            if (!unsized.empty()) {
                sizeRequests(held);
                if (stopping.load()) return;
            }
            // What there was may have been taken meanwhile.
            if (worldFirst ? findWorldRequest(urgentQueue) == urgentQueue.end() : !decoderHasWork(false)) continue;

            enum { fromUrgent, fromObject, fromWarm, fromLow } from;
            if (worldFirst) {
                auto it = findWorldRequest(urgentQueue);
                name = std::move(*it);
                urgentQueue.erase(it);
                from = fromUrgent;
            } else {
                std::deque<std::string>* queue = &urgentQueue;
                from = fromUrgent;
                if (urgentQueue.empty()) {
                    if (!objectQueue.empty()) queue = &objectQueue, from = fromObject;
                    else if (!warmQueue.empty()) queue = &warmQueue, from = fromWarm;
                    else queue = &lowQueue, from = fromLow;
                }
                name = std::move(queue->front());
                queue->pop_front();
            }

            // While texture memory is short, prefetches nobody waits for are dropped.
            if ((from == fromObject || from == fromLow) && budgetTight.load() && !isBringItem(name) &&
                !urgentSet.count(name) && !warmSet.count(name)) {
                if (from == fromObject) {
                    objectSet.erase(name);
                    requested.erase(name);
                } else if (!objectSet.count(name)) {
                    requested.erase(name);
                }
                continue;
            }
            if (!requested.count(name) || inProgress.count(name)) continue;
            inProgress.insert(name);
            if (auto v = variants.find(name); v != variants.end()) {
                variant = v->second;
                hasVariant = true;
            }
        }

        if (isBringItem(name)) {
            resolvePath(name.substr(1));  // the content module brings the file
            std::lock_guard<std::mutex> held(lock);
            forgetRequest(name);
            continue;
        }

        SDL_Surface* surface = nullptr;
        if (hasVariant && (variant.stepX || variant.stepY || variant.cellW)) {
            surface = makeFit(variant);
        } else if (hasVariant && variant.recolour) {
            surface = loadTinted(variant.source, variant.recolour, variant.recolourArg, true);
        } else {
            std::string path = resolvePath(name);
            if (!path.empty()) surface = preparePicture(decodeFile(path, name, true), name);
        }
        if (softwareTextures && surface && surface->format->BytesPerPixel == 4) prepareTextureMemory(surface);

        std::lock_guard<std::mutex> held(lock);
        addDecoded(name, surface);
    }
}

}  // namespace kovrane
