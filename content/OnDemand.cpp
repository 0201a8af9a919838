// What the running game asks of the content module. The game-loop thread never
// waits for the network here: it answers from memory and the disk and leaves
// the bringing to the asset cache's decoder threads and the fetch worker.
#include "content/OnDemand.h"

#include "content/ArtArchive.h"
#include "content/Backoff.h"
#include "content/Content.h"
#include "content/FetchQueue.h"
#include "content/Http.h"
#include "content/Index.h"
#include "content/Module.h"
#include "content/StartSet.h"
#include "content/UpdatedData.h"

#include "core/Clock.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>

namespace kovrane::phone {

namespace {

constexpr uint32_t askAgainMs = 1000;
constexpr size_t askTimesLimit = 20000;

// Never destroyed: the detached worker may still be in a fetch while the
// process exits (it is stopped first, see stopAtExit, but only for a while).
FetchQueue& queue() {
    static FetchQueue* q = new FetchQueue(workOnItem);
    return *q;
}

SingleFlight& inFlight() {
    static SingleFlight* s = new SingleFlight;
    return *s;
}

// Game-loop thread only: when each missing name was last reported missing.
NameMap<uint32_t>& askTimes() {
    static auto* times = new NameMap<uint32_t>;
    return *times;
}

std::atomic<int> g_lateLogged{0};
std::atomic<int> g_olderLogged{0};
std::atomic<bool> g_exitHookSet{false};

void stopAtExit() { stopFetchWorker(std::chrono::milliseconds(3000)); }

bool isPresent(const std::string& name) {
    std::lock_guard<std::mutex> lock(catalogMutex);
    return catalog().presentNames.count(name) > 0;
}

void addPresent(const std::string& name) {
    std::lock_guard<std::mutex> lock(catalogMutex);
    catalog().presentNames.insert(name);
}

bool regularFile(const std::string& path) {
    FileInfo info;
    return fileInfo(path, info);
}

// What a folder's listing says of the copy at path of a name. toBring: the listing names a newer copy than
// the one here, and the server has not said it is gone.
enum class ListedCopy { notListed, current, gone, toBring };

ListedCopy listedCopy(const std::string& name, const std::string& path, const ListingEntry* entry) {
    if (!entry) return ListedCopy::notListed;
    if (isCurrent(path, *entry)) return ListedCopy::current;
    return isGoneFromServer(name) ? ListedCopy::gone : ListedCopy::toBring;
}

// Without a content server the content folder is all there is.
std::string plainLocal(const std::string& name) {
    std::string path = isFontName(name) ? assetsFolder() + "/" + name : contentPath(name);
    return regularFile(path) ? path : std::string();
}

void workOnBatch(const std::string& item) {
    size_t newline = item.find('\n');
    std::string folder = item.substr(1, newline == std::string::npos ? std::string::npos : newline - 1);
    ListingPtr list = listing(folder);
    if (!list) return;
    std::vector<std::string> kept;
    std::vector<int64_t> sizes;
    size_t pos = newline == std::string::npos ? item.size() : newline + 1;
    while (pos < item.size()) {
        size_t end = item.find('\n', pos);
        if (end == std::string::npos) end = item.size();
        std::string file = item.substr(pos, end - pos);
        pos = end + 1;
        if (file.empty()) continue;
        const ListingEntry* entry = list->find(file);
        if (!entry || isCurrent(contentPath(joinName(folder, file)), *entry)) continue;
        kept.push_back(std::move(file));
        sizes.push_back(entry->size);
    }
    // after a failure the rest is asked for again when it is wanted
    fetchChunks(folder, *list, kept, batchChunkEnds(sizes), pictureLanes);
}

}  // namespace

std::vector<size_t> batchChunkEnds(const std::vector<int64_t>& sizes) {
    std::vector<size_t> ends;
    size_t i = 0;
    while (i < sizes.size()) {
        size_t start = i;
        int64_t bytes = 0;
        while (i < sizes.size() && i - start < chunkNames) {
            if (i > start && bytes + sizes[i] > chunkBytes) break;
            bytes += sizes[i];
            ++i;
        }
        ends.push_back(i);
    }
    return ends;
}

std::string listingItem(const std::string& folder) { return std::string(1, '\x02') + folder; }

std::string folderBatchItem(const std::string& folder, const std::vector<std::string>& files) {
    std::string item(1, '\x03');
    item += folder;
    item += '\n';
    for (const std::string& file : files) {
        item += file;
        item += '\n';
    }
    return item;
}

void queueFetch(const std::string& item) {
    if (!g_exitHookSet.exchange(true)) std::atexit(stopAtExit);  // before the module's globals go
    queue().push(item);
}

void queueListingFetch(const std::string& folder) { queueFetch(listingItem(folder)); }

void workOnItem(const std::string& item) {
    if (item.empty()) return;
    if (item[0] == '\x02') listing(item.substr(1));
    else if (item[0] == '\x03') workOnBatch(item);
    else localFile(item);
}

void stopFetchWorker(std::chrono::milliseconds wait) {
    requestCancel();
    queue().stop(wait);
}

bool waitFetchIdle(std::chrono::milliseconds wait) { return queue().waitIdle(wait); }
bool fetchWorkerBusy() { return queue().busy(); }

void resetOnDemand() {
    queue().clear();
    askTimes().clear();
    failedAsks().clear();
    g_lateLogged = 0;
    g_olderLogged = 0;
}

bool requestFileDirect(const std::string& name) {
    if (!isSafePath(name) || isFontName(name)) return false;
    if (isPresent(name)) return false;
    auto [folder, file] = splitName(name);
    ListingPtr list = listing(folder);
    if (list) {
        switch (listedCopy(name, contentPath(name), list->find(file))) {
        case ListedCopy::current: addPresent(name); return false;
        case ListedCopy::toBring: return true;
        case ListedCopy::notListed:
        case ListedCopy::gone: return false;
        }
    }
    // Any copy here is usable while the listing is on its way.
    if (onGameLoopThread()) return !regularFile(contentPath(name));
    return false;
}

bool requestFile(const std::string& name) {
    if (fullEdition() || !remoteContentOn()) return false;
    if (!onGameLoopThread()) return requestFileDirect(name);
    uint32_t now = clock::ticks();
    NameMap<uint32_t>& times = askTimes();
    if (auto it = times.find(name); it != times.end()) {
        if (!isPresent(name) && now - it->second < askAgainMs) return true;
        times.erase(it);
    }
    if (!requestFileDirect(name)) return false;
    if (times.size() > askTimesLimit) times.clear();
    times[name] = now;
    return true;
}

bool newerThanRefused(const std::string& name) {
    if (fullEdition() || !remoteContentOn() || !isSafePath(name) || isFontName(name)) return false;
    auto [folder, file] = splitName(name);
    ListingPtr list = listing(folder);
    return list && listedCopy(name, contentPath(name), list->find(file)) == ListedCopy::toBring;
}

void refuseCopy(const std::string& name) {
    std::lock_guard<std::mutex> lock(catalogMutex);
    catalog().presentNames.erase(name);
}

bool hasFile(const std::string& name) {
    if (!isSafePath(name)) return false;
    if (isFontName(name)) return regularFile(assetsFolder() + "/" + name);
    if (!remoteContentOn()) return !plainLocal(name).empty();
    if (fullEdition()) return artArchiveHolds(name) || !updatedDataFile(name).empty();
    if (isPresent(name)) return true;
    auto [folder, file] = splitName(name);
    if (ListingPtr list = listing(folder)) return list->find(file) != nullptr;
    return regularFile(contentPath(name));
}

std::string localFile(const std::string& name) {
    if (!isSafePath(name)) return {};
    // a data file replaced by an update wins over every other source
    if (std::string updated = updatedDataFile(name); !updated.empty()) return updated;
    if (isFontName(name)) return plainLocal(name);
    if (!remoteContentOn()) return plainLocal(name);
    if (fullEdition()) {
        std::string copy = artArchiveFile(name);
        if (!copy.empty()) markUsed(name, copy);
        return copy;
    }
    std::string path = contentPath(name);
    if (isPresent(name)) {
        markUsed(name, path);
        return path;
    }
    auto [folder, file] = splitName(name);
    ListingPtr list = listing(folder);
    auto usedIfThere = [&]() -> std::string {
        if (!regularFile(path)) return {};
        markUsed(name, path);
        return path;
    };
    if (!list) return usedIfThere();
    const ListingEntry* entry = list->find(file);
    switch (listedCopy(name, path, entry)) {
    case ListedCopy::notListed: return {};
    case ListedCopy::current:
        addPresent(name);
        markUsed(name, path);
        return path;
    case ListedCopy::gone: return usedIfThere();
    case ListedCopy::toBring: break;
    }
    if (onGameLoopThread()) {
        queueFetch(name);
        noteLateAsk();
        if (g_lateLogged.fetch_add(1) < logCap)
            log("the game loop asked for %s before it was here: brought in the background", name.c_str());
        return usedIfThere();
    }
    if (!bringCopy(name, folder, *list, *entry)) return {};
    addPresent(name);
    markUsed(name, path);
    return path;
}

bool bringCopy(const std::string& name, const std::string& folder, const Listing& list, const ListingEntry& entry) {
    std::string path = contentPath(name);
    if (isCurrent(path, entry)) return true;
    if (list.files.size() >= 2 && list.total <= chunkBytes) bringPackOnce(packKey(folder), path, entry, folder, list);
    if (!isCurrent(path, entry)) bringFileOnce(fileKey(name), path, entry, name);
    if (isCurrent(path, entry)) return true;
    if (!regularFile(path)) return false;
    if (g_olderLogged.fetch_add(1) < logCap)
        log("%s: the copy here is used this run (not the index's size or time)", name.c_str());
    return true;
}

void bringPackOnce(const std::string& key, const std::string& path, const ListingEntry& entry,
                   const std::string& folder, const Listing& list) {
    inFlight().run(key, [&] {
        // a pack that failed is asked again when its wait is over, a later caller included
        if (!isCurrent(path, entry) && failedAsks().due(packKey(folder), packCopy(list))) fetchPack(folder, list);
    });
}

void bringFileOnce(const std::string& key, const std::string& path, const ListingEntry& entry,
                   const std::string& name) {
    inFlight().run(key, [&] {
        // A caller that comes just after a failed ask finds its wait begun: one ask, not one per caller.
        if (listedCopy(name, path, &entry) == ListedCopy::toBring && failedAsks().due(fileKey(name), entry))
            fetchOne(name, entry);
    });
}

void prefetchFiles(const std::vector<std::string>& names) {
    if (fullEdition() || !remoteContentOn() || !currentIndex()) return;
    NameSet seen;
    std::map<std::string, std::vector<std::string>> byFolder;  // ascending byte order of folders
    for (const std::string& name : names) {
        if (!seen.insert(name).second) continue;
        if (!isSafePath(name) || isFontName(name) || isPresent(name)) continue;
        auto [folder, file] = splitName(name);
        byFolder[folder].push_back(std::move(file));
    }
    for (const auto& [folder, files] : byFolder) queueFetch(folderBatchItem(folder, files));
}

}  // namespace kovrane::phone
