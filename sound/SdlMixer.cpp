/*
 * Passes the Mixer interface on to SDL_mixer, so that the rest of the sound code depends on the
 * interface alone. Results and error codes come back as the library gives them, and one shared
 * instance serves both the game and the loader thread.
 */
#include "sound/Mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace kovrane {

namespace {

struct SdlMixer final : Mixer {
    // Gives back the mask of decoders that are ready, not a zero for success as openAudio does.
    int init(int flags) override { return Mix_Init(flags); }
    int openAudio(int frequency, uint16_t format, int channels, int chunkSize) override {
        return Mix_OpenAudio(frequency, format, channels, chunkSize);
    }
    int allocateChannels(int count) override { return Mix_AllocateChannels(count); }
    int querySpec(int* frequency, uint16_t* format, int* channels) override {
        return Mix_QuerySpec(frequency, format, channels);
    }
    // SDL keeps its error text per thread: read it on the thread whose call failed, before another
    // SDL call replaces it.
    const char* error() override { return SDL_GetError(); }
    const char* driverName() override { return SDL_GetCurrentAudioDriver(); }
    Mix_Chunk* loadWav(const char* path) override { return Mix_LoadWAV(path); }
    Mix_Chunk* loadWavFromMemory(const void* data, size_t size) override {
        // The bytes are read in place, not copied, so they must last until the decoding below
        // ends. The 1 there closes the stream even when decoding fails.
        SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
        return rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    }
    // The chunk points at the caller's samples, which must already be in the device's format and
    // outlive it; freeChunk leaves them alone.
    Mix_Chunk* quickLoadRaw(uint8_t* samples, uint32_t bytes) override { return Mix_QuickLoad_RAW(samples, bytes); }
    void freeChunk(Mix_Chunk* chunk) override { Mix_FreeChunk(chunk); }
    int playing(int channel) override { return Mix_Playing(channel); }
    Mix_Chunk* getChunk(int channel) override { return Mix_GetChunk(channel); }
    int fadingChannel(int channel) override { return Mix_FadingChannel(channel); }
    int fadeOutChannel(int channel, int ms) override { return Mix_FadeOutChannel(channel, ms); }
    int groupAvailable(int tag) override { return Mix_GroupAvailable(tag); }
    int volume(int channel, int volume) override { return Mix_Volume(channel, volume); }
    int setPanning(int channel, uint8_t left, uint8_t right) override { return Mix_SetPanning(channel, left, right); }
    int playChannel(int channel, Mix_Chunk* chunk, int loops) override {
        return Mix_PlayChannel(channel, chunk, loops);
    }
    int volumeMusic(int volume) override { return Mix_VolumeMusic(volume); }
    Mix_Music* loadMusic(const char* path) override { return Mix_LoadMUS(path); }
    void freeMusic(Mix_Music* music) override { Mix_FreeMusic(music); }
    int fadeInMusic(Mix_Music* music, int loops, int ms) override { return Mix_FadeInMusic(music, loops, ms); }
    int fadeOutMusic(int ms) override { return Mix_FadeOutMusic(ms); }
    // Still 1 during a fade-out, which is what lets advanceMusic wait for silence.
    int playingMusic() override { return Mix_PlayingMusic(); }
};

}  // namespace

Mixer& sdlMixer() {
    static SdlMixer* mixer = new SdlMixer;  // never destroyed: the loader may decode while the process ends
    return *mixer;
}

}  // namespace kovrane
