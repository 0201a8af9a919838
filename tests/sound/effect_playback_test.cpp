// Effects through the mixer seam on the driven clock: the due and late windows, channel volume and
// pan, a full mixer, swing cuts and the resampled variants.
#include "sound/Effects.h"
#include "tests/sound/SoundFixture.h"

#include <SDL_mixer.h>

namespace kovrane::test {
namespace {

// Plays effects through Audio::pump on a clock moved by hand and compares the recorded mixer
// calls. Most tests put a fake chunk straight into Audio::effects; the two on waiting go through
// the loader thread, held back by its gate. playEffect decides whether a sound is queued at all,
// and a later pump decides whether it is started, dropped or kept. Swing owner and variant are
// written onto the queued record between those two steps.
struct EffectPlayback : SoundFixture {
    void SetUp() override {
        // Has to come first: it points the content folder at the temporary one and starts the
        // clock at 1000, the tick the first sounds are recorded with.
        SoundFixture::SetUp();
        // The names the tests may queue; efnone is left out and serves as the unknown one.
        content.write("sounds/sounds.json", R"({"sfx": ["efat0000", "efat1000", "efpt39"]})");
        ASSERT_TRUE(Audio::open(*assets));
        // Opening makes mixer calls of its own, which would spoil the exact comparisons.
        mixer->clearCalls();
    }
    // A loaded effect of `frames` stereo frames.
    Mix_Chunk* loaded(const std::string& name, uint32_t frames = 100) {
        // Two 16-bit samples per frame, so 100 frames are 200 samples and 400 bytes. The constant
        // 1000 makes a gain readable from one sample.
        auto& samples = buffers.emplace_back(frames * 2, int16_t{1000});
        Mix_Chunk* c = mixer->makeChunk(frames * 4, reinterpret_cast<uint8_t*>(samples.data()));
        Audio::effects[name] = c;
        return c;
    }
    // Pumps once, at the new time; the steps in between are not seen.
    void after(uint32_t ms) {
        driven.advanceMs(ms);
        Audio::pump();
    }
    // Music volume calls are left out, so the lists hold what was done to channels, in order.
    std::vector<MixCall> channelCalls() {
        std::vector<MixCall> out;
        for (const MixCall& c : mixer->calls)
            if (c.op != "VolumeMusic") out.push_back(c);
        return out;
    }
    // Owns the samples the chunks point to, so they have to last until TearDown has dropped the
    // mixer.
    std::deque<std::vector<int16_t>> buffers;
};

TEST_F(EffectPlayback, APlacedEffectGetsItsVolumeAndPanOnAFreeChannel) {
    Mix_Chunk* chunk = loaded("efat0000");
    mixer->setPlaying(3);
    Audio::playEffect("EFAT0000", 0.8f * 256, 0, 0, 100);  // x' 0.8
    Audio::pump();
    // Channels 0 to 2 are busy, so 3 is the first free one. The left side is 255 * (1 - 0.8) = 51,
    // and volume and pan are set before the sound starts.
    EXPECT_EQ(channelCalls(), (std::vector<MixCall>{{"Volume", 3, 80},
                                                    {"SetPanning", 3, 51, 255},
                                                    {"PlayChannel", 3, 0, 1000, chunk}}));
    EXPECT_TRUE(Audio::pending.empty());

    // Flat: the effect volume alone, both sides full.
    mixer->clearCalls();
    Audio::effectVolume = 0.5f;
    Audio::playUi("efat0000");
    Audio::pump();
    // 128 * 0.5 = 64, on channel 4 because 3 is still playing.
    EXPECT_EQ(channelCalls(), (std::vector<MixCall>{{"Volume", 4, 64},
                                                    {"SetPanning", 4, 255, 255},
                                                    {"PlayChannel", 4, 0, 1000, chunk}}));
}

TEST_F(EffectPlayback, NothingIsQueuedAtEffectVolumeZeroOrForAnUnknownName) {
    Audio::effectVolume = 0;
    Audio::playEffect("efat0000", 0, 0, 0, 100);
    Audio::playUi("efat0000");
    // Volume goes back to 1 so that the next two calls are refused for their own reasons: the
    // name, and 17 * 64 / 256 = 4.25 units.
    Audio::effectVolume = 1;
    Audio::playEffect("efnone", 0, 0, 0, 100);
    Audio::playEffect("efat0000", 17 * 64, 0, 0, 100);  // beyond four units along x
    EXPECT_TRUE(Audio::pending.empty());
    // A refused effect must not cost a load either.
    EXPECT_TRUE(queuedRequests().empty());
    EXPECT_TRUE(Audio::requested.empty());
}

TEST_F(EffectPlayback, ABusyMixerAdmitsByPriorityAndDistance) {
    loaded("efat0000");
    // Four channels are still free, so the drop is a choice made at queueing, not a lack of room.
    mixer->setPlaying(12);
    // d² 3 (x' 1, z' -1.414): a step is dropped, an attack kept.
    Audio::playEffect("efat0000", 256, 1.41421356f * 512, 0, 10);
    EXPECT_TRUE(Audio::pending.empty());
    Audio::playEffect("efat0000", 256, 1.41421356f * 512, 0, 100);
    EXPECT_EQ(Audio::pending.size(), 1u);
}

TEST_F(EffectPlayback, AFullMixerSkipsTheEffect) {
    loaded("efat0000");
    Audio::playEffect("efat0000", 0, 0, 0, 100);
    // Filled after queueing, because playEffect already looks at how busy the mixer is.
    mixer->setPlaying(16);
    Audio::pump();
    EXPECT_TRUE(mixer->named("PlayChannel").empty());
    EXPECT_TRUE(Audio::pending.empty()) << "skipped, not kept for later";
}

TEST_F(EffectPlayback, ADelayedEffectWaitsForItsTimeAndItsFile) {
    // The file comes 200 ms after queueing: it plays at its due time, 300 ms.
    {
        effectFile("efat0000");
        // With the loader stuck in another load, the request for this file waits until the lock is
        // released.
        auto held = holdLoader();
        Audio::playEffect("efat0000", 0, 0, 300, 100);
        driven.advanceMs(200);
        held.unlock();
        ASSERT_TRUE(pumpUntilAnswered("efat0000"));
    }
    // The clock reads 1299 here, one short of 1000 + 300.
    after(99);
    EXPECT_TRUE(mixer->named("PlayChannel").empty());
    after(1);
    const auto plays = mixer->named("PlayChannel");
    ASSERT_EQ(plays.size(), 1u);
    // For PlayChannel, b holds the clock at the start.
    EXPECT_EQ(plays[0].b, 1300) << "started at its due time";

    // The file comes 1.2 s after queueing: 900 ms late, dropped.
    mixer->clearCalls();
    {
        effectFile("efat1000");
        auto held = holdLoader();
        Audio::playEffect("efat1000", 0, 0, 300, 100);
        // Queued at 1300 and due at 1600; the clock now reads 2500.
        driven.advanceMs(1200);
        Audio::pump();
        EXPECT_EQ(Audio::pending.size(), 1u) << "still waiting for its file";
        held.unlock();
        ASSERT_TRUE(pumpUntilAnswered("efat1000"));
    }
    EXPECT_TRUE(Audio::pending.empty());
    EXPECT_TRUE(mixer->named("PlayChannel").empty());
}

TEST_F(EffectPlayback, AnEffectWhoseFileNeverComesGoesAfterItsWait) {
    effectFile("efpt39");
    // Keep the lock in a named variable: dropping it would let the loader answer, and it is
    // released at the end of the test, before TearDown.
    auto held = holdLoader();
    Audio::playEffect("efpt39", 0, 0, 0, 100);
    // The limit is 1500 ms for an effect with no delay, so one more millisecond drops it.
    after(1499);
    EXPECT_EQ(Audio::pending.size(), 1u);
    after(1);
    EXPECT_TRUE(Audio::pending.empty());
    EXPECT_TRUE(mixer->named("PlayChannel").empty());
}

TEST_F(EffectPlayback, ANewSwingCutsTheAttackersLastOne) {
    Mix_Chunk* chunk = loaded("efat0000");
    const auto swing = [&](uint32_t attacker) {
        Audio::playEffect("efat0000", 0, 0, 0, 100);
        ASSERT_FALSE(Audio::pending.empty());
        // The owner is set on the record before the pump, which is when the last swing is looked
        // up and cut.
        Audio::pending.back().swing = attacker;
        Audio::pump();
    };
    swing(7);
    after(100);
    swing(7);
    EXPECT_EQ(mixer->named("FadeOutChannel"), (std::vector<MixCall>{{"FadeOutChannel", 0, 60}}));
    ASSERT_FALSE(mixer->named("PlayChannel").empty());
    // The fake mixer keeps a fading channel busy, so the new swing lands on 1.
    EXPECT_EQ(mixer->named("PlayChannel").back().channel, 1);
    swing(8);  // another attacker: no cut
    EXPECT_EQ(mixer->named("FadeOutChannel").size(), 1u);

    // Its channel has meanwhile gone to another sound: left alone.
    mixer->finish(1);
    Mix_Chunk* other = loaded("efpt39");
    // Channel 1 is busy again but holds another chunk, so a check on the channel alone would cut
    // the wrong sound.
    mixer->playChannel(1, other, 0);
    swing(7);  // on channel 3
    // Already fading: left alone.
    mixer->fading[3] = MIX_FADING_OUT;
    swing(7);  // on channel 4
    // Ended: nothing to cut.
    mixer->finish(4);
    swing(7);  // on channel 4 again
    EXPECT_EQ(mixer->named("FadeOutChannel").size(), 1u);
    swing(7);
    ASSERT_FALSE(mixer->named("FadeOutChannel").empty());
    ASSERT_FALSE(mixer->named("PlayChannel").empty());
    EXPECT_EQ(mixer->named("FadeOutChannel").back(), (MixCall{"FadeOutChannel", 4, 60}));
    EXPECT_EQ(mixer->named("PlayChannel").back().chunk, chunk);
}

TEST_F(EffectPlayback, TheSwingTableIsEmptiedBeforeItPasses256) {
    loaded("efat0000");
    for (uint32_t a = 1; a <= 257; ++a) {
        // Frees the channels each time; otherwise the seventeenth swing would find none.
        mixer->setPlaying(0);
        Audio::playEffect("efat0000", 0, 0, 0, 100);
        ASSERT_FALSE(Audio::pending.empty());
        Audio::pending.back().swing = a;
        Audio::pump();
    }
    // The size is looked at before adding: the 257th attacker finds 256 entries and is added, the
    // next finds 257 and empties the table first, leaving just 999.
    EXPECT_EQ(Audio::swings.size(), 257u);
    Audio::playEffect("efat0000", 0, 0, 0, 100);
    ASSERT_FALSE(Audio::pending.empty());
    Audio::pending.back().swing = 999;
    mixer->setPlaying(0);
    Audio::pump();
    EXPECT_EQ(Audio::swings.size(), 1u);
    EXPECT_TRUE(Audio::swings.count(999));
}

TEST_F(EffectPlayback, PitchedAndGainedVariantsAreMadeOnceAndReused) {
    Mix_Chunk* chunk = loaded("efat0000", 1000);
    const auto play = [&](int32_t pitch, int32_t gain) -> Mix_Chunk* {
        mixer->setPlaying(0);
        Audio::playEffect("efat0000", 0, 0, 0, 100);
        if (Audio::pending.empty()) {
            // The lambda returns a chunk, and the ASSERT macros work only in functions returning
            // void, hence the failure and return by hand.
            ADD_FAILURE() << "nothing queued";
            return nullptr;
        }
        Audio::pending.back().pitch = pitch;
        Audio::pending.back().gain = gain;
        Audio::pump();
        const std::vector<MixCall> played = mixer->named("PlayChannel");
        if (played.empty()) {
            ADD_FAILURE() << "nothing played";
            return nullptr;
        }
        return played.back().chunk;
    };
    Mix_Chunk* faster = play(4, 10);
    ASSERT_NE(faster, nullptr);
    ASSERT_NE(faster, chunk);
    // Pitch 4 is four steps of 0.025: 1000 / 1.1 gives 909 frames.
    EXPECT_EQ(faster->alen, 909u * 4) << "909 stereo frames of 16 bits";
    EXPECT_EQ(play(4, 10), faster);
    EXPECT_EQ(mixer->named("QuickLoad_RAW").size(), 1u);
    Mix_Chunk* louder = play(0, 13);
    ASSERT_NE(louder, nullptr);
    EXPECT_EQ(louder->alen, 1000u * 4);
    // 1000 * 13 / 10; a change of gain keeps the length.
    EXPECT_EQ(reinterpret_cast<int16_t*>(louder->abuf)[0], 1300);
    // Pitch 0 with gain 10 changes nothing, so the loaded chunk itself is played.
    EXPECT_EQ(play(0, 10), chunk);
    EXPECT_TRUE(Audio::variants.count("efat0000|4|10"));
    EXPECT_TRUE(Audio::variants.count("efat0000|0|13"));
}

TEST_F(EffectPlayback, NoVariantsOutsideSigned16BitOutput) {
    Mix_Chunk* chunk = loaded("efat0000", 1000);
    // Set after the device was opened, so the format has to be asked for when the variant is
    // needed.
    mixer->format = AUDIO_F32LSB;
    Audio::playEffect("efat0000", 0, 0, 0, 100);
    ASSERT_FALSE(Audio::pending.empty());
    Audio::pending.back().pitch = -2;
    Audio::pump();
    ASSERT_FALSE(mixer->named("PlayChannel").empty());
    EXPECT_EQ(mixer->named("PlayChannel").back().chunk, chunk);
    EXPECT_TRUE(mixer->named("QuickLoad_RAW").empty());
    // Remembered as none: not tried again.
    ASSERT_TRUE(Audio::variants.count("efat0000|-2|10"));
    EXPECT_EQ(Audio::variants["efat0000|-2|10"], nullptr);
}

}  // namespace
}  // namespace kovrane::test
