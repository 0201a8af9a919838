// Opening the mixer on the first frame, the sound table it reads, the built-in sound, the volumes and
// a device that fails.
#include "core/Game.h"
#include "sound/StunImpact.h"
#include "tests/sound/SoundFixture.h"

#include <dirent.h>

#include <cstdlib>

namespace kovrane::test {
namespace {

// Opens the audio through a recording mixer and checks the calls it receives, their order, the log
// lines and the state left in Audio. Some tests call Audio::open directly; others go through
// Game::updateAudio, which makes one attempt, so they first set openTried back to false. A
// successful open leads to the device, the channels, the built-in sound and the table, while a
// failed one stops right after the device call and leaves later requests without effect.
struct MixerSetup : SoundFixture {};

TEST_F(MixerSetup, OpensTheDeviceReadsTheTableAndLogsItsLine) {
    // Three names here plus the built-in stun_impact make the four known effects in the log line.
    content.write("sounds/sounds.json",
                  R"({"sfx": ["efpt39", "EFMV01", "efat0000"], "timing": {"10": [420, 100], "204": [300, 0]}})");
    // The test clock stands at 1000 ms, so the log line is stamped 1041.
    driven.advanceMs(41);
    ASSERT_TRUE(Audio::open(*assets));
    EXPECT_TRUE(Audio::opened);
    EXPECT_EQ(Audio::assets, assets.get());
    // The order matters: SDL_mixer converts a sample to the device's format while loading it, so
    // the device has to be open before the built-in sound is loaded.
    EXPECT_EQ(mixer->calls, (std::vector<MixCall>{
                                {"Init", -1, 24},
                                {"OpenAudio", -1, 44100, 2, nullptr, "32784/1024"},  // S16LSB, 1,024 frames
                                {"AllocateChannels", -1, 16},
                                {"LoadWAV_RW", -1, static_cast<int>(stunImpactOggSize)},
                            }));
    ASSERT_NE(Audio::effects["stun_impact"], nullptr);
    EXPECT_TRUE(Audio::knowsEffect("STUN_IMPACT"));
    EXPECT_TRUE(Audio::knowsEffect("efat0000"));
    // The name asked for is lowered but the table's names are kept as written: STUN_IMPACT finds
    // stun_impact, while EFMV01 is looked up as efmv01 and misses the capital entry.
    EXPECT_FALSE(Audio::knowsEffect("EFMV01")) << "a capital name in the table never matches";
    EXPECT_EQ(Audio::timingFirst(10), 420);
    EXPECT_EQ(Audio::timingSecond(10), 100);
    // A row the table lacks reads as 0.
    EXPECT_EQ(Audio::timingFirst(11), 0);
    // The capital name is counted all the same.
    EXPECT_EQ(soundLog(), (std::vector<std::string>{
                              "[sound]   1041 ms audio open, 4 effects known, 2 timing rows (driver dummy)"}));

    // Once open, open again does nothing more.
    mixer->clearCalls();
    EXPECT_TRUE(Audio::open(*assets));
    EXPECT_TRUE(mixer->calls.empty());
}

TEST_F(MixerSetup, TheBuiltInSoundIsAnOggStream) {
    // Guards the next check, which reads four bytes from the array.
    ASSERT_GT(stunImpactOggSize, 4u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stunImpactOgg), 4), "OggS");
}

// None of the three is fatal: open still succeeds, a null driver name is logged as "?", and the
// built-in sound's failure gets its own line before the summary.
TEST_F(MixerSetup, WithoutTableOrDriverNameOrBuiltInSound) {
    mixer->driver = nullptr;
    mixer->stunFails = true;
    ASSERT_TRUE(Audio::open(*assets));
    EXPECT_TRUE(Audio::knownEffects.empty());
    // Uses count because operator[] would itself insert an entry. A failed built-in sound leaves
    // no entry, not even a null one.
    EXPECT_FALSE(Audio::effects.count("stun_impact"));
    EXPECT_EQ(soundLog(), (std::vector<std::string>{"[sound]   1000 ms stun_impact: no such device",
                                                    "[sound]   1000 ms audio open, 0 effects known, 0 timing "
                                                    "rows (driver ?)"}));
}

TEST_F(MixerSetup, AFailedDeviceLeavesTheGameSilentForTheRun) {
    // The table and the effect file both exist, so the silence checked below can come only from
    // the failed device.
    content.write("sounds/sounds.json", R"({"sfx": ["efpt39"], "timing": {"10": [420, 100]}})");
    effectFile("efpt39");
    mixer->openFails = true;
    Audio::openTried = false;
    Game g;
    g.options.sfx = 0.5f;
    g.updateAudio(0.016f);
    g.updateAudio(0.016f);
    EXPECT_FALSE(Audio::opened);
    // One attempt, and nothing after it: no channels, no table, no built-in sound.
    EXPECT_EQ(mixer->calls, (std::vector<MixCall>{{"Init", -1, 24},
                                                  {"OpenAudio", -1, 44100, 2, nullptr, "32784/1024"}}));
    EXPECT_TRUE(Audio::knownEffects.empty());
    EXPECT_TRUE(Audio::timing.empty());
    EXPECT_EQ(Audio::effectVolume, 1.0f) << "volumes are not applied to a closed mixer";
    EXPECT_EQ(soundLog(), (std::vector<std::string>{"[sound]   1000 ms no audio: no such device"}));

    // Inserted by hand, because the table was not read; otherwise the calls below could be turned
    // away merely for an unknown name.
    Audio::knownEffects.insert("efpt39");  // even a known name goes nowhere
    Audio::playEffect("efpt39", 0, 0, 0, 100);
    Audio::playUi("efpt39");
    Audio::preloadEffect("efpt39");
    Audio::retryMissing();
    g.updateAudio(0.016f);
    EXPECT_TRUE(Audio::pending.empty());
    EXPECT_TRUE(queuedRequests().empty());
    EXPECT_TRUE(mixer->loadedPaths.empty());
}

// Linux lists one directory per thread under /proc/self/task; the dot entries are skipped. If it
// cannot be opened the count is 0 every time, and the test below fails instead of passing by
// accident.
size_t threadCount() {
    size_t n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') ++n;
        closedir(d);
    }
    return n;
}

// In a fresh process (the death-test child), so no earlier test has started the loader: a failed
// device starts no thread, an open one starts exactly one.
TEST_F(MixerSetup, TheLoaderThreadStartsOnlyWithAnOpenDevice) {
    // The threadsafe style runs the test binary anew for the child, where the fast style would
    // only fork and inherit the statics earlier tests had set.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The second open succeeds after the first has failed, so Audio::open itself allows another
    // attempt. The child reports through its exit code, and _Exit ends it without running
    // destructors or exit handlers while the loader thread is alive.
    EXPECT_EXIT(
        {
            const size_t before = threadCount();
            mixer->openFails = true;
            Audio::open(*assets);
            const size_t afterFail = threadCount();
            mixer->openFails = false;
            Audio::open(*assets);
            const size_t afterOpen = threadCount();
            std::_Exit(afterFail == before && afterOpen == before + 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// The steps build on each other, since each is compared with the volumes the one before it left.
// The comparison uses clamped values: 1.5 is stored as 1.0, so 1.0 in the second step counts as
// unchanged. The last step gives 1.0 x 128 x 0.7 = 89.6, sent as 90.
TEST_F(MixerSetup, VolumesAreClampedAndTheMusicVolumeSetOnChange) {
    ASSERT_TRUE(Audio::open(*assets));
    mixer->clearCalls();
    Audio::musicGain = 0.7f;
    struct Step {
        float sfx, music;
        float wantSfx, wantMusic;
        std::vector<MixCall> calls;
    } steps[] = {
        {1.5f, 0.5f, 1.0f, 0.5f, {{"VolumeMusic", -1, 45}}},  // 0.5 x 128 x 0.7 = 44.8
        {1.0f, 0.5f, 1.0f, 0.5f, {}},                           // unchanged: no call
        {-0.2f, 0.5f, 0.0f, 0.5f, {{"VolumeMusic", -1, 45}}},  // only the effects changed: set again
        {0.0f, 2.0f, 0.0f, 1.0f, {{"VolumeMusic", -1, 90}}},
    };
    for (const Step& s : steps) {
        mixer->clearCalls();
        Audio::setVolumes(s.sfx, s.music);
        EXPECT_EQ(Audio::effectVolume, s.wantSfx);
        EXPECT_EQ(Audio::musicVolume, s.wantMusic);
        EXPECT_EQ(mixer->calls, s.calls) << s.sfx << " " << s.music;
    }
}

TEST_F(MixerSetup, TheFrameOpensOnceAndAppliesTheOptions) {
    Audio::openTried = false;
    Game g;
    g.options.sfx = 0.25f;
    g.options.music = 0.5f;
    g.updateAudio(0.016f);
    ASSERT_TRUE(Audio::opened);
    EXPECT_EQ(Audio::effectVolume, 0.25f);
    // 0.5 x 128 gives 64, with a music gain of 1.
    EXPECT_EQ(mixer->named("VolumeMusic"), (std::vector<MixCall>{{"VolumeMusic", -1, 64}}));
    g.updateAudio(0.016f);
    EXPECT_EQ(mixer->named("OpenAudio").size(), 1u);
}

}  // namespace
}  // namespace kovrane::test
