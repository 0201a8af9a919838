// The generated world's sound files: every effect the generator names is a short Ogg the mixer decodes,
// every tune an MP3 it opens as music, under the folders and names the sound loader asks for.

#include "SoundFiles.h"
#include "support/GeneratedWorld.h"
#include "support/Harness.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace kovrane::test {
namespace {

// The mixer as the program opens it, on the dummy driver, closed again at the end.
struct GeneratedSoundFiles : ::testing::Test {
    ScopedEnv audioDriver{"SDL_AUDIODRIVER", "dummy"};
    bool open = false;
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 1024), 0) << Mix_GetError();
        open = true;
    }
    void TearDown() override {
        if (open) Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

TEST_F(GeneratedSoundFiles, EveryEffectIsAShortOggTheMixerDecodes) {
    const std::string& world = generatedWorld();
    ASSERT_FALSE(world.empty());
    const auto& names = contentgen::effectFileNames();
    // Names the sound Parts build for the generated world: swings, hurts and deaths by class and sex, the
    // looks codes' creature sounds, steps, the stun's fallback and the interface's clicks.
    for (const char* wanted : {"efatfm00", "efatgw01", "efatem02", "efatsw03", "efatfmf0", "efatgczer", "efmon1011",
                               "efmon1026", "efmon1021_1", "efmon1012", "efmon1023", "efmon1014", "efmon1015",
                               "efmv01", "efmv05", "efsc017", "efse023", "buttonsound", "loginpresskey"})
        EXPECT_NE(std::find(names.begin(), names.end(), wanted), names.end()) << wanted;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(std::none_of(name.begin(), name.end(), [](unsigned char c) { return std::isupper(c); }))
            << "only lower-case names ever match";
        Mix_Chunk* chunk = Mix_LoadWAV((world + "/sounds/sfx/" + name + ".ogg").c_str());
        ASSERT_NE(chunk, nullptr) << Mix_GetError();
        // Stereo 16-bit at 44,100 Hz: 176,400 bytes a second.
        EXPECT_GT(chunk->alen, 176400u / 50) << "at least 20 ms";
        EXPECT_LT(chunk->alen, 176400u) << "under a second";
        Mix_FreeChunk(chunk);
    }
}

TEST_F(GeneratedSoundFiles, EveryTuneIsAnMp3TheMixerOpensAsMusic) {
    const std::string& world = generatedWorld();
    ASSERT_FALSE(world.empty());
    const std::vector<std::string> tunes{"city",    "music03", "music04", "music05",      "music06",
                                         "music07", "music08", "music09", "battle_field", "login_sound"};
    EXPECT_EQ(contentgen::tuneFileNames(), tunes);
    for (const std::string& tune : tunes) {
        Mix_Music* music = Mix_LoadMUS((world + "/sounds/music/" + tune + ".mp3").c_str());
        ASSERT_NE(music, nullptr) << tune << ": " << Mix_GetError();
        EXPECT_EQ(Mix_GetMusicType(music), MUS_MP3) << tune;
        Mix_FreeMusic(music);
    }
}

}  // namespace
}  // namespace kovrane::test
