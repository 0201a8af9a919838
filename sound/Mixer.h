#pragma once
// The one door to SDL_mixer. The game talks to the mixer only through this seam, so tests put a
// recording mixer in its place and read which Mix_* calls were made, with which numbers.

#include <cstddef>
#include <cstdint>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace kovrane {

struct Mixer {
    virtual ~Mixer() = default;
    // Device set-up.
    virtual int init(int flags) = 0;                                              // Mix_Init
    virtual int openAudio(int frequency, uint16_t format, int channels, int chunkSize) = 0;  // 0: open
    virtual int allocateChannels(int count) = 0;
    virtual int querySpec(int* frequency, uint16_t* format, int* channels) = 0;  // 1: open
    virtual const char* error() = 0;                                              // SDL_GetError
    virtual const char* driverName() = 0;                                         // null when none
    // Chunks. loadWav runs on the loader thread.
    virtual Mix_Chunk* loadWav(const char* path) = 0;
    virtual Mix_Chunk* loadWavFromMemory(const void* data, size_t size) = 0;  // SDL_RWFromConstMem + Mix_LoadWAV_RW
    virtual Mix_Chunk* quickLoadRaw(uint8_t* samples, uint32_t bytes) = 0;
    virtual void freeChunk(Mix_Chunk* chunk) = 0;
    // Channels.
    virtual int playing(int channel) = 0;  // -1: how many play
    virtual Mix_Chunk* getChunk(int channel) = 0;
    virtual int fadingChannel(int channel) = 0;
    virtual int fadeOutChannel(int channel, int ms) = 0;
    virtual int groupAvailable(int tag) = 0;
    virtual int volume(int channel, int volume) = 0;
    virtual int setPanning(int channel, uint8_t left, uint8_t right) = 0;
    virtual int playChannel(int channel, Mix_Chunk* chunk, int loops) = 0;
    // Music.
    virtual int volumeMusic(int volume) = 0;
    virtual Mix_Music* loadMusic(const char* path) = 0;
    virtual void freeMusic(Mix_Music* music) = 0;
    virtual int fadeInMusic(Mix_Music* music, int loops, int ms) = 0;
    virtual int fadeOutMusic(int ms) = 0;
    virtual int playingMusic() = 0;
};

// The real SDL_mixer behind the seam.
Mixer& sdlMixer();

}  // namespace kovrane
