/*
 * Opens the sound device, fills the tables of known effects and timings, starts the loader thread,
 * and can put everything back to its starting state. The state is static, so a process has one
 * sound player. The request and result queues are shared with the loader and are changed under the
 * mutex. Calls to the sound library go through the mixer pointer, which must stay the same from
 * loading a chunk to freeing it.
 */
#include "sound/Audio.h"

#include "assets/Assets.h"
#include "assets/Json.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "sound/Mixer.h"
#include "sound/SoundTable.h"
#include "sound/StunImpact.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <thread>

namespace kovrane {

bool Audio::openTried = false;
bool Audio::opened = false;
Assets* Audio::assets = nullptr;
float Audio::effectVolume = 1.0f;
float Audio::musicVolume = 1.0f;
float Audio::musicGain = 1.0f;
int32_t Audio::zone = -1;
std::string Audio::playingTune, Audio::wantedTune, Audio::nextTune;
Mix_Music* Audio::currentMusic = nullptr;
Mix_Music* Audio::nextMusic = nullptr;
std::unordered_set<std::string> Audio::knownEffects;
// Decoded effects by name; reset hands each chunk back to the mixer, which frees its samples too.
// An entry may be null.
std::unordered_map<std::string, Mix_Chunk*> Audio::effects;
std::unordered_set<std::string> Audio::requested;
std::unordered_map<std::string, std::string> Audio::tunes;
std::unordered_map<int32_t, std::pair<int32_t, int32_t>> Audio::timing;
std::vector<PendingSound> Audio::pending;
std::unordered_map<uint32_t, SwingSlot> Audio::swings;
// Unlike in effects, the sample block is released apart from the chunk with std::free, so it must
// come from malloc.
std::unordered_map<std::string, Mix_Chunk*> Audio::variants;
std::unordered_map<uint32_t, EntitySoundState> Audio::entityStates;
std::unordered_map<int32_t, int32_t> Audio::looksCodes;
bool Audio::looksRead = false;
int32_t Audio::mapId = 0;
int32_t Audio::gridMapId = 0, Audio::gridLoadedId = 0, Audio::gridWidth = 0, Audio::gridHeight = 0;
std::unordered_set<int32_t> Audio::gridsFaulted;
std::vector<ZoneRun> Audio::runs;
// Never destroyed: the detached loader may still use them while the process ends.
std::deque<std::string>& Audio::requests = *new std::deque<std::string>;
std::deque<SoundResult>& Audio::results = *new std::deque<SoundResult>;
std::mutex& Audio::mutex = *new std::mutex;
std::condition_variable& Audio::wake = *new std::condition_variable;
// Can point at another mixer for a run; reset returns it to the SDL one.
Mixer* Audio::mixer = &sdlMixer();
double Audio::frameMs = 0;

// The loader thread: started by the first open, ended only by reset.
void startSoundLoader();
void stopSoundLoader();

// The cast matters: std::tolower is undefined for negative values, which the bytes of non-ASCII
// text can be where char is signed.
std::string lowerAscii(const std::string& s) {
    std::string lower = s;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

void Audio::log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string message = vformatCut(512, format, args);
    va_end(args);
    char prefix[40];
    std::snprintf(prefix, sizeof prefix, "[sound] %6u ms ", clock::ticks());
    logLine(prefix + message);
}

// Returns at once when already open. A device failure leaves opened false, so a later call tries
// again.
bool Audio::open(Assets& a) {
    if (opened) return true;
    {
        std::lock_guard lock(mutex);
        assets = &a;
    }
    mixer->init(kMixInitFlags);
    if (mixer->openAudio(kFrequency, kFormat, kOutputChannels, kBufferFrames) != 0) {
        log("no audio: %s", mixer->error());
        return false;
    }
    mixer->allocateChannels(kChannels);
    // A fault in the table is logged but does not stop the opening; the game goes on with what was
    // read.
    if (const std::string fault = readSoundTable(loadJson("sounds/sounds.json"), knownEffects, timing); !fault.empty())
        log("sounds/sounds.json: %s", fault.c_str());
    // This effect is built into the program. It is entered both as a decoded chunk and as a known
    // name, so it needs no file.
    if (Mix_Chunk* stun = mixer->loadWavFromMemory(stunImpactOgg, stunImpactOggSize)) {
        effects["stun_impact"] = stun;
        knownEffects.insert("stun_impact");
    } else {
        log("stun_impact: %s", mixer->error());
    }
    opened = true;
    // Started only after the tables are filled, so the new thread never meets them half built.
    startSoundLoader();
    const char* driver = mixer->driverName();
    // A null driver name must not reach %s, hence the question mark.
    log("audio open, %zu effects known, %zu timing rows (driver %s)", knownEffects.size(), timing.size(),
        driver ? driver : "?");
    return true;
}

// Values outside 0 to 1 are clamped before the comparison, so repeated out-of-range settings also
// count as unchanged. The effect volume is only stored here, while music is changed at once if the
// device is open.
void Audio::setVolumes(float effects, float music) {
    effects = std::clamp(effects, 0.0f, 1.0f);
    music = std::clamp(music, 0.0f, 1.0f);
    if (effects == effectVolume && music == musicVolume) return;
    effectVolume = effects;
    musicVolume = music;
    // SDL_mixer's full volume is 128: music at 0.5 with a gain of 1 gives 64, and with a gain of
    // 0.5 gives 32.
    if (opened) mixer->volumeMusic(static_cast<int>(std::lround(musicVolume * 128.0f * musicGain)));
}

int32_t Audio::timingFirst(int32_t id) {
    // Uses find, not the index operator, so asking for an unknown id gives 0 without adding a row.
    auto it = timing.find(id);
    return it == timing.end() ? 0 : it->second.first;
}

int32_t Audio::timingSecond(int32_t id) {
    auto it = timing.find(id);
    return it == timing.end() ? 0 : it->second.second;
}

// The loader is stopped before anything is freed or cleared, so it cannot add a result or use a
// chunk in the middle.
void Audio::reset() {
    detachAssets();
    stopSoundLoader();
    // A run never frees its sounds; a test that starts again does, so nothing it made is lost.
    for (auto& [name, chunk] : variants) {
        if (!chunk) continue;
        // The block's address has to be read first, as the chunk is gone after freeChunk.
        void* block = chunk->abuf;
        mixer->freeChunk(chunk);
        std::free(block);
    }
    for (auto& [name, chunk] : effects)
        if (chunk) mixer->freeChunk(chunk);
    {
        std::lock_guard lock(mutex);
        requests.clear();
        results.clear();
    }
    openTried = opened = false;
    effectVolume = musicVolume = musicGain = 1.0f;
    zone = -1;
    playingTune.clear();
    wantedTune.clear();
    nextTune.clear();
    currentMusic = nextMusic = nullptr;
    knownEffects.clear();
    effects.clear();
    requested.clear();
    tunes.clear();
    timing.clear();
    pending.clear();
    swings.clear();
    variants.clear();
    entityStates.clear();
    looksCodes.clear();
    looksRead = false;
    mapId = gridMapId = gridLoadedId = gridWidth = gridHeight = 0;
    gridsFaulted.clear();
    runs.clear();
    frameMs = 0;
    std::lock_guard lock(mutex);
    // Put back last, because the chunks above had to be freed through the mixer in use until now.
    mixer = &sdlMixer();
}

}  // namespace kovrane
