/*
 * Loads sound files on one background thread so that the game does not wait for the disk. Requests
 * are short strings whose first letter tells the kind; they go through a queue to the loader, and
 * its results come back through a second queue that Audio::pump empties on the game's side. Both
 * queues, the assets pointer and the loader's flags are guarded by Audio::mutex, which is released
 * while a file is read. detachAssets must return before the assets are destroyed.
 */
#include "sound/SoundLoader.h"

#include "assets/Assets.h"
#include "core/Log.h"
#include "platform/Files.h"
#include "platform/Thread.h"
#include "sound/Audio.h"
#include "sound/Mixer.h"

#include <cstdio>
#include <cstdlib>

namespace kovrane {

namespace {

// Whether the loader is between taking a request and filing its result (guarded by Audio::mutex);
// detachAssets waits on loaderIdle for it to end.
bool g_loaderBusy = false;
// Left allocated for good, as the detached loader thread may still use it while the process tears
// down its statics.
std::condition_variable& loaderIdle = *new std::condition_variable;
// Whether the loader thread runs, and whether it is asked to end (both guarded by Audio::mutex).
// The first open starts it; only Audio::reset, for tests, ends it.
bool g_loaderRunning = false;
bool g_loaderStopping = false;

// A missing, empty, oversized or half-read file all give an empty vector, so the caller has one
// failure to handle.
std::vector<uint8_t> readGridFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return bytes;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        const long size = std::ftell(f);
        if (size > 0 && size <= kMaxGridFileBytes && std::fseek(f, 0, SEEK_SET) == 0) {
            bytes.resize(static_cast<size_t>(size));
            if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) bytes.clear();
        }
    }
    std::fclose(f);
    return bytes;
}

// Runs without the lock, so it touches nothing but its arguments and the result. For an effect, an
// empty read means no file was found, while a read path with a null chunk means the mixer refused
// the file.
SoundResult serveRequest(const std::string& request, Assets& assets, Mixer& mixer) {
    SoundResult result;
    result.request = request;
    const std::string file = soundRequestFile(request);
    if (file.empty()) return result;
    const std::string path = assets.resolvePath(file);
    if (path.empty()) return result;
    switch (soundRequestKind(request)) {
    case SoundRequestKind::Effect:
        // Stamped before the read: bytes that come while it reads count as new.
        result.read = path;
        result.readStamp = platform::fileStamp(path);
        result.chunk = mixer.loadWav(path.c_str());
        break;
    // Only the path is looked up here; advanceMusic opens the tune itself.
    case SoundRequestKind::Tune: result.path = path; break;
    case SoundRequestKind::Grid: result.bytes = readGridFile(path); break;
    case SoundRequestKind::Unknown: break;
    }
    return result;
}

void loaderMain() {
    for (;;) {
        std::unique_lock lock(Audio::mutex);
        // The condition is tested before sleeping too, so a request queued while the loader was
        // busy is not missed.
        Audio::wake.wait(lock, [] { return g_loaderStopping || !Audio::requests.empty(); });
        // Stopping comes before the queue: requests still waiting are left in it.
        if (g_loaderStopping) {
            g_loaderStopping = g_loaderRunning = false;
            lock.unlock();
            loaderIdle.notify_all();
            return;
        }
        std::string request = std::move(Audio::requests.front());
        Audio::requests.pop_front();
        Assets* assets = Audio::assets;
        Mixer* mixer = Audio::mixer;
        if (!assets) continue;  // the game is going: nothing more is loaded
        // Set under the same lock that read assets. detachAssets therefore either cleared the
        // pointer first, and the request was dropped above, or sees the flag and waits.
        g_loaderBusy = true;
        lock.unlock();
        SoundResult result = serveRequest(request, *assets, *mixer);
        lock.lock();
        g_loaderBusy = false;
        // Results of assets detached in the meantime are not filed.
        if (Audio::assets == assets) Audio::results.push_back(std::move(result));
        lock.unlock();
        loaderIdle.notify_all();
    }
}

int32_t decimalOf(const std::string& text) { return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10)); }

}  // namespace

void startSoundLoader() {
    std::lock_guard lock(Audio::mutex);
    if (g_loaderRunning) return;
    // The new thread blocks on the mutex until this function returns, so it finds the flag already
    // set.
    platform::startThread(loaderMain).detach();
    g_loaderRunning = true;
}

void stopSoundLoader() {
    std::unique_lock lock(Audio::mutex);
    if (!g_loaderRunning) return;
    g_loaderStopping = true;
    Audio::wake.notify_all();
    // Waiting releases the mutex, which the loader needs to see the flag and clear
    // g_loaderRunning.
    loaderIdle.wait(lock, [] { return !g_loaderRunning; });
}

SoundRequestKind soundRequestKind(const std::string& request) {
    if (request.size() < 2 || request[1] != ':') return SoundRequestKind::Unknown;
    switch (request[0]) {
    case 's': return SoundRequestKind::Effect;
    case 'm': return SoundRequestKind::Tune;
    case 'g': return SoundRequestKind::Grid;
    default: return SoundRequestKind::Unknown;
    }
}

// "m:city" gives sounds/music/city.mp3 and "g:7" gives sounds/maps/MAP0007.bin. The four digits
// are a minimum, so map 12345 keeps all five.
std::string soundRequestFile(const std::string& request) {
    const std::string name = request.size() > 2 ? request.substr(2) : std::string();
    switch (soundRequestKind(request)) {
    case SoundRequestKind::Effect: return "sounds/sfx/" + name + ".ogg";
    case SoundRequestKind::Tune: return "sounds/music/" + name + ".mp3";
    case SoundRequestKind::Grid: {
        char file[48];
        std::snprintf(file, sizeof file, "sounds/maps/MAP%04u.bin", static_cast<unsigned>(decimalOf(name)));
        return file;
    }
    case SoundRequestKind::Unknown: break;
    }
    return {};
}

void Audio::pushRequest(const std::string& request) {
    {
        std::lock_guard lock(mutex);
        requests.push_back(request);
    }
    // Notified after the lock is released, so the woken loader does not run straight into a held
    // mutex.
    wake.notify_one();
}

void Audio::requestEffect(const std::string& lowerName) {
    // The name must be in lower case already, as it is the key of both sets. An effect that failed
    // is in effects with a null chunk, so it is not asked for again before retryMissing drops it.
    if (!opened || effects.count(lowerName)) return;
    if (requested.insert(lowerName).second) pushRequest("s:" + lowerName);
}

void Audio::preloadEffect(const std::string& name) {
    const std::string lower = lowerAscii(name);
    if (knownEffects.count(lower)) requestEffect(lower);
}

void Audio::detachAssets() {
    std::unique_lock lock(mutex);
    // Cleared before the wait, so the loader can finish the request in hand but not begin another.
    // After the return it no longer uses the assets.
    assets = nullptr;
    loaderIdle.wait(lock, [] { return !g_loaderBusy; });
}

void playDueEffects();

void Audio::pump() {
    if (!opened) return;
    std::deque<SoundResult> arrived;
    {
        std::lock_guard lock(mutex);
        // Taking the whole queue at once keeps the lock short; the loader can file more while
        // these are handled.
        arrived.swap(results);
    }
    for (SoundResult& r : arrived) {
        const std::string name = r.request.size() > 2 ? r.request.substr(2) : std::string();
        switch (soundRequestKind(r.request)) {
        case SoundRequestKind::Effect: {
            // A null chunk is stored as well: it marks the effect as looked for and not found.
            effects[name] = r.chunk;
            requested.erase(name);
            RefusedFiles* refused = refusedFiles();
            const std::string file = soundRequestFile(r.request);
            if (r.chunk && refused) refused->forget(file);
            // A file read and refused is named once for each content of it; a missing one each time it is looked for.
            if (!r.chunk && (r.read.empty() || !refused || refused->note(file, r.read, r.readStamp)))
                log("missing or bad effect %s", cleanForLog(name).c_str());
            break;
        }
        case SoundRequestKind::Tune:
            tunes[name] = r.path;
            if (r.path.empty()) log("missing tune %s", cleanForLog(name).c_str());
            break;
        case SoundRequestKind::Grid:
            // A grid of a map left before its file came is dropped.
            if (decimalOf(name) == gridMapId) fileGrid(gridMapId, r.bytes);
            break;
        case SoundRequestKind::Unknown: break;
        }
    }
    // Both come after the filing, so they see what arrived in this very call.
    playDueEffects();
    advanceMusic();
}

// Null once the assets are detached; callers test for it.
RefusedFiles* Audio::refusedFiles() { return assets ? &assets->refused : nullptr; }

// Forgets the failed effects and tunes so that they can be asked for again, except files that
// keep() reports as still refused. Loaded sounds stay.
void Audio::retryMissing() {
    if (!opened) return;
    RefusedFiles* refused = refusedFiles();
    const auto stillRefused = [&](const std::string& request) {
        return refused && refused->keep(soundRequestFile(request));
    };
    int count = 0;
    for (auto it = effects.begin(); it != effects.end();) {
        if (it->second || stillRefused("s:" + it->first)) {
            ++it;
            continue;
        }
        it = effects.erase(it);
        ++count;
    }
    for (auto it = tunes.begin(); it != tunes.end();) {
        if (!it->second.empty() || stillRefused("m:" + it->first)) {
            ++it;
            continue;
        }
        // pump erases an effect's key when its answer comes but leaves a tune's, so without this
        // the tune could not be requested again.
        requested.erase("m:" + it->first);
        it = tunes.erase(it);
        ++count;
    }
    // Asked for here because playMusic returns early for an unchanged name and would not request
    // it. Effects wait for their next use.
    if (!wantedTune.empty() && !tunes.count(wantedTune) && requested.insert("m:" + wantedTune).second)
        pushRequest("m:" + wantedTune);
    if (count != 0) log("%d sounds not found before are looked for again", count);
}

}  // namespace kovrane
