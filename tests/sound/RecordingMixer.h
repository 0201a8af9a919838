#pragma once
// A mixer for tests: sixteen channels it keeps track of, fake chunks, and a record of every Mix_* call
// made through the seam. Installing it sends the sound subsystem's calls here; it puts the real mixer
// back when it goes.

#include "assets/Assets.h"
#include "core/Clock.h"
#include "platform/Files.h"
#include "sound/Audio.h"
#include "sound/Mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kovrane::test {

struct MixCall {
    std::string op;  // the Mix_* name without "Mix_"
    int channel = -1;
    int a = 0, b = 0;
    Mix_Chunk* chunk = nullptr;
    std::string text;
    MixCall(std::string o, int ch = -1, int x = 0, int y = 0, Mix_Chunk* c = nullptr, std::string t = {})
        : op(std::move(o)), channel(ch), a(x), b(y), chunk(c), text(std::move(t)) {}
    bool operator==(const MixCall&) const = default;
};

struct RecordingMixer : Mixer {
    // Set up by the test.
    bool openFails = false;
    bool stunFails = false;
    const char* driver = "dummy";
    uint16_t format = AUDIO_S16LSB;
    int outputChannels = 2;

    std::mutex lock;  // loadWav comes from the loader thread
    std::mutex gate;  // held by a test, it keeps the loader inside loadWav
    std::vector<MixCall> calls;
    std::vector<std::string> loadedPaths;
    std::deque<Mix_Chunk> chunks;  // the fake chunks handed out, kept in place
    std::array<Mix_Chunk*, 16> onChannel{};
    std::array<bool, 16> busy{};
    std::array<int, 16> fading{};

    RecordingMixer() {
        std::lock_guard guard(Audio::mutex);
        Audio::mixer = this;
    }
    ~RecordingMixer() override {
        // The sound state holds this mixer's chunks and the loader may be loading through it: both
        // end here, and the real mixer comes back.
        if (Audio::mixer == this) Audio::reset();
        else Audio::detachAssets();
    }

    void record(MixCall c) {
        std::lock_guard guard(lock);
        calls.push_back(std::move(c));
    }
    std::vector<MixCall> named(const std::string& op) {
        std::lock_guard guard(lock);
        std::vector<MixCall> out;
        for (const MixCall& c : calls)
            if (c.op == op) out.push_back(c);
        return out;
    }
    void clearCalls() {
        std::lock_guard guard(lock);
        calls.clear();
    }
    Mix_Chunk* makeChunk(uint32_t bytes, uint8_t* data = nullptr) {
        std::lock_guard guard(lock);
        Mix_Chunk& c = chunks.emplace_back();
        c.allocated = 0;
        c.abuf = data;
        c.alen = bytes;
        c.volume = 128;
        return &c;
    }
    // Channels: a test marks them busy or lets them end.
    void setPlaying(int count) {
        for (int c = 0; c < 16; ++c) busy[static_cast<size_t>(c)] = c < count;
    }
    void finish(int channel) { busy[static_cast<size_t>(channel)] = false; }

    int init(int flags) override {
        record({"Init", -1, flags});
        return flags;
    }
    int openAudio(int frequency, uint16_t f, int channels, int chunkSize) override {
        record({"OpenAudio", -1, frequency, channels, nullptr, std::to_string(f) + "/" + std::to_string(chunkSize)});
        return openFails ? -1 : 0;
    }
    int allocateChannels(int count) override {
        record({"AllocateChannels", -1, count});
        return count;
    }
    int querySpec(int* frequency, uint16_t* f, int* channels) override {
        *frequency = 44100;
        *f = format;
        *channels = outputChannels;
        return openFails ? 0 : 1;
    }
    const char* error() override { return "no such device"; }
    const char* driverName() override { return driver; }
    Mix_Chunk* loadWav(const char* path) override {
        { std::lock_guard wait(gate); }
        const std::string bytes = platform::readWholeFile(path);
        {
            std::lock_guard guard(lock);
            loadedPaths.push_back(path);
        }
        // A file that is no Ogg stream fails to decode, as the real mixer's would.
        if (bytes.rfind("OggS", 0) != 0) return nullptr;
        return makeChunk(static_cast<uint32_t>(bytes.size()));
    }
    Mix_Chunk* loadWavFromMemory(const void* data, size_t size) override {
        record({"LoadWAV_RW", -1, static_cast<int>(size)});
        if (stunFails || size < 4 || std::string(static_cast<const char*>(data), 4) != "OggS") return nullptr;
        return makeChunk(static_cast<uint32_t>(size));
    }
    Mix_Chunk* quickLoadRaw(uint8_t* samples, uint32_t bytes) override {
        Mix_Chunk* c = makeChunk(bytes, samples);
        record({"QuickLoad_RAW", -1, static_cast<int>(bytes), 0, c});
        return c;
    }
    void freeChunk(Mix_Chunk*) override {}  // the fake chunks go with the mixer
    int playing(int channel) override {
        if (channel < 0) {
            int n = 0;
            for (bool b : busy) n += b;
            return n;
        }
        return channel < 16 && busy[static_cast<size_t>(channel)];
    }
    Mix_Chunk* getChunk(int channel) override { return onChannel[static_cast<size_t>(channel)]; }
    int fadingChannel(int channel) override { return fading[static_cast<size_t>(channel)]; }
    int fadeOutChannel(int channel, int ms) override {
        record({"FadeOutChannel", channel, ms});
        fading[static_cast<size_t>(channel)] = MIX_FADING_OUT;
        return 1;
    }
    int groupAvailable(int tag) override {
        if (tag != -1) return -1;
        for (int c = 0; c < 16; ++c)
            if (!busy[static_cast<size_t>(c)]) return c;
        return -1;
    }
    int volume(int channel, int v) override {
        record({"Volume", channel, v});
        return v;
    }
    int setPanning(int channel, uint8_t left, uint8_t right) override {
        record({"SetPanning", channel, left, right});
        return 1;
    }
    int playChannel(int channel, Mix_Chunk* chunk, int loops) override {
        record({"PlayChannel", channel, loops, static_cast<int>(clock::ticks()), chunk});
        busy[static_cast<size_t>(channel)] = true;
        fading[static_cast<size_t>(channel)] = 0;
        onChannel[static_cast<size_t>(channel)] = chunk;
        return channel;
    }
    int volumeMusic(int v) override {
        record({"VolumeMusic", -1, v});
        return v;
    }
    Mix_Music* loadMusic(const char* path) override {
        record({"LoadMUS", -1, 0, 0, nullptr, path});
        return nullptr;
    }
    void freeMusic(Mix_Music*) override { record({"FreeMusic"}); }
    int fadeInMusic(Mix_Music*, int loops, int ms) override {
        record({"FadeInMusic", -1, loops, ms});
        return 0;
    }
    int fadeOutMusic(int ms) override {
        record({"FadeOutMusic", -1, ms});
        return 1;
    }
    int playingMusic() override { return 0; }
};

// One effect as queued: lower-case name, place in sound units, delay after queueing.
struct QueuedSound {
    std::string name;
    float x = 0, z = 0;
    int32_t delayMs = 0;
};
inline std::vector<QueuedSound> queuedSounds() {
    std::vector<QueuedSound> out;
    for (const PendingSound& s : Audio::pending)
        out.push_back({s.name, s.x, s.z, static_cast<int32_t>(s.due - s.queued)});
    return out;
}

// Polls the pump, on a clock that only moves when the test says so, until the loader has answered
// `name` (an effect name, "m:" + a tune) or a few seconds of real time have gone.
inline bool pumpUntilAnswered(const std::string& name) {
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
        Audio::pump();
        if (name.rfind("m:", 0) == 0 ? Audio::tunes.count(name.substr(2)) > 0 : Audio::effects.count(name) > 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

}  // namespace kovrane::test
