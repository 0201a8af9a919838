#pragma once
// The sound subsystem's state: one process-wide record, alive from before main to the end of the
// process. The main thread owns all of it except the request and result queues, which it shares with
// the sound loader thread under Audio::mutex.

#include "platform/Files.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace kovrane {

class RefusedFiles;
struct Assets;
struct Mixer;

// One queued effect. x and z are in sound units relative to the listener (x: right).
struct PendingSound {
    std::string name;
    float x = 0, z = 0;
    uint32_t due = 0;
    uint32_t queued = 0;
    bool flat = false;
    int32_t pitch = 0;   // steps of 2.5 %
    int32_t gain = 10;   // tenths
    uint32_t swing = 0;  // attacker id, 0: not a swing
};

// Where an attacker's last swing plays, so its next swing can cut it.
struct SwingSlot {
    int32_t channel = -1;
    Mix_Chunk* chunk = nullptr;
};

// One answer of the loader.
struct SoundResult {
    std::string request;
    Mix_Chunk* chunk = nullptr;
    std::string path;
    std::vector<uint8_t> bytes;
    // An effect's local file (empty: none found) and what lay there when it was read.
    std::string read;
    platform::FileStamp readStamp;
};

// One run of a map's zone grid.
struct ZoneRun {
    uint32_t first = 0;
    uint8_t walk = 0;
    uint8_t zone = 0;
};

// What the world sounds remember of one entity.
struct EntitySoundState {
    int32_t col = 0;
    int32_t row = 0;
    uint8_t action = 0;
    uint32_t idle = 0;
    bool seen = false;
};

struct Audio {
    // Mixer output and effect channels.
    static constexpr int kFrequency = 44100;
    static constexpr uint16_t kFormat = 0x8010;  // AUDIO_S16LSB
    static constexpr int kOutputChannels = 2;
    static constexpr int kBufferFrames = 1024;
    static constexpr int kChannels = 16;
    static constexpr int kMixInitFlags = 24;  // MIX_INIT_MP3 | MIX_INIT_OGG

    static bool openTried;  // Game::updateAudio tries to open once per process
    static bool opened;
    static Assets* assets;  // read by the loader only under mutex
    static float effectVolume;
    static float musicVolume;
    static float musicGain;
    static int32_t zone;
    static std::string playingTune, wantedTune, nextTune;
    static Mix_Music* currentMusic;
    static Mix_Music* nextMusic;
    static std::unordered_set<std::string> knownEffects;
    static std::unordered_map<std::string, Mix_Chunk*> effects;  // null: missing or bad file
    static std::unordered_set<std::string> requested;
    static std::unordered_map<std::string, std::string> tunes;  // empty path: missing tune
    static std::unordered_map<int32_t, std::pair<int32_t, int32_t>> timing;
    static std::vector<PendingSound> pending;
    static std::unordered_map<uint32_t, SwingSlot> swings;
    static std::unordered_map<std::string, Mix_Chunk*> variants;
    static std::unordered_map<uint32_t, EntitySoundState> entityStates;
    static std::unordered_map<int32_t, int32_t> looksCodes;  // look id -> looks code
    static bool looksRead;                                   // looks/looks.json was read this process
    static int32_t mapId;
    static int32_t gridMapId, gridLoadedId, gridWidth, gridHeight;
    static std::vector<ZoneRun> runs;
    static std::unordered_set<int32_t> gridsFaulted;  // maps whose grid file's fault was logged this run
    // Shared with the loader thread; made once on the heap and never destroyed, so the detached
    // loader can use them until the process ends.
    static std::deque<std::string>& requests;
    static std::deque<SoundResult>& results;
    static std::mutex& mutex;
    static std::condition_variable& wake;

    // Milliseconds spent in Game::updateSounds with its pump, summed over the run.
    static double frameMs;

    // The mixer every Mix_* call goes through; tests swap in a recording one.
    static Mixer* mixer;

    // Set-up and frame.
    static bool open(Assets& assets);
    static void setVolumes(float effects, float music);
    static int32_t timingFirst(int32_t id);
    static int32_t timingSecond(int32_t id);
    static void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

    // Loader.
    static void pushRequest(const std::string& request);
    static void requestEffect(const std::string& lowerName);
    static void preloadEffect(const std::string& name);
    static void pump();
    // Forgets the effects and tunes found missing, so they are looked for again; one whose file was read
    // and refused only when new bytes for it came or the content module has a newer copy to bring.
    static void retryMissing();
    // The record of refused files the picture cache keeps (null without one).
    static RefusedFiles* refusedFiles();
    // Before the Assets object goes: the loader stops using it, and a file under way is waited for.
    static void detachAssets();

    // Effects.
    static void playEffect(const std::string& name, float x, float z, int32_t delayMs, int32_t priority);
    static void playUi(const std::string& name);
    static bool knowsEffect(const std::string& name);

    // Map grids and music (sound/Music.cpp, sound/ZoneGrid.cpp): the pump files grids and advances the music.
    static void fileGrid(int32_t map, const std::vector<uint8_t>& bytes);
    static void advanceMusic();
    static void requestZoneGrid(int32_t map);
    static const ZoneRun* zoneRunAt(int32_t col, int32_t row);  // null: no grid or outside it
    static void playMusic(const std::string& name, float gain, bool restart);
    static int32_t musicTypeOf(int32_t map, int32_t zone);
    static std::string tuneName(uint32_t musicType);  // by today's date

    // For tests: back to the state at process start (closed, empty, volumes 1, the SDL mixer, no
    // loader thread), so a test that counts the loader's requests owns them.
    static void reset();
};

// Byte-wise lower case with the C library's tolower.
std::string lowerAscii(const std::string& s);

}  // namespace kovrane
