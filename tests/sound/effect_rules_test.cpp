// The rules of effect playback as plain functions: which effects are queued, where they are heard,
// how loud and to which side, when they play or are dropped, and the resampled variants.
#include "sound/Audio.h"
#include "sound/Effects.h"

#include <gtest/gtest.h>

#include <vector>

namespace kovrane::test {
namespace {

TEST(EffectRules, CallerOffsetsBecomeSoundUnits) {
    // 64 per cell: four cells make one unit along x, eight along y, and y points the other way.
    const SoundPlace p = soundPlace(17 * 64, -2 * 64);
    EXPECT_FLOAT_EQ(p.x, 4.25f);
    EXPECT_FLOAT_EQ(p.z, 0.25f);
}

TEST(EffectRules, Admission) {
    struct Case {
        float x, z;
        int playing;
        int32_t priority;
        bool admitted;
    } cases[] = {
        {4.25f, 0, 0, 100, false},   // 17 cells along x
        {4.0f, 0, 0, 100, true},     // the x limit itself
        {0, 3.0f, 0, 100, true},     // the z limit itself
        {0, -3.01f, 0, 100, false},  // just beyond it, on the other side
        {4.0f, 2.5f, 0, 100, false},  // 16 cells along x, 20 along y: d² 22.25 over 18
        {3.0f, 3.0f, 0, 100, true},   // d² 18 exactly
        {3.01f, 3.0f, 0, 100, false},  // d² 18.06: just over
        {-3.0f, -3.01f, 0, 100, false},
        // A busy mixer: twelve channels, d² 3. A step (10) goes, an attack (100) stays.
        {1.0f, 1.41421356f, 12, 10, false},
        {1.0f, 1.41421356f, 12, 100, true},
        {1.0f, 1.41421356f, 10, 10, true},   // ten playing is not busy
        {1.0f, 1.41421356f, 11, 10, false},  // eleven is
        {1.0f, 1.0f, 16, 1, true},           // d² 2 is near: always heard
        {1.5f, 0, 11, 24, false},            // d² 2.25: 11 > 24 / 2.25
        {1.5f, 0, 11, 25, true},             // 11 < 25 / 2.25
    };
    for (const Case& c : cases)
        EXPECT_EQ(admitEffect({c.x, c.z}, c.playing, c.priority), c.admitted)
            << c.x << ", " << c.z << " with " << c.playing << " playing, priority " << c.priority;
}

TEST(EffectRules, VolumeAndPanByPlace) {
    struct Case {
        float x, z;
        int volume, left, right;
    } cases[] = {
        {0.8f, 0, 80, 51, 255},     // factor 0.625; the pan is not normalised below distance 1
        {-0.8f, 0, 80, 255, 51},    // the mirror
        {0, 0.5f, 128, 255, 255},   // distance 0.5: full volume
        {0, 2, 32, 255, 255},       // straight ahead: both sides
        {-6, 8, 6, 255, 102},       // distance 10: factor 0.05, pan -0.6
        {-6.01f, 8, 0, 255, 102},   // beyond 10: silent
        {3, 0, 21, 0, 255},         // factor 1/6, hard right
    };
    for (const Case& c : cases) {
        PendingSound s;
        s.x = c.x;
        s.z = c.z;
        const ChannelLevels l = channelLevels(s, 1.0f);
        EXPECT_EQ(l.volume, c.volume) << c.x << ", " << c.z;
        EXPECT_EQ(l.left, c.left) << c.x << ", " << c.z;
        EXPECT_EQ(l.right, c.right) << c.x << ", " << c.z;
    }
}

TEST(EffectRules, FlatSoundsAndTheEffectVolume) {
    PendingSound s;
    s.flat = true;
    s.x = 3;  // a flat sound has no place, whatever the record says
    const ChannelLevels flat = channelLevels(s, 0.5f);
    EXPECT_EQ(flat.volume, 64);
    EXPECT_EQ(flat.left, 255);
    EXPECT_EQ(flat.right, 255);
    s.flat = false;
    s.x = 0.8f;
    EXPECT_EQ(channelLevels(s, 0.5f).volume, 40) << "the effect volume scales the distance factor";
}

TEST(EffectRules, AheadAndRightIsHeardAtTheSumOfItsOffsets) {
    const SoundPlace ahead = spreadAheadRight({1, 1});
    EXPECT_NEAR(ahead.x, 1.41421f, 1e-4f);
    EXPECT_NEAR(ahead.z, 1.41421f, 1e-4f);
    PendingSound s;
    s.x = ahead.x;
    s.z = ahead.z;
    EXPECT_EQ(channelLevels(s, 1.0f).volume, 32) << "distance 2, factor 0.25";
    // Any other quarter keeps its place: x' -1, z' 1 stays at distance √2 (factor about 0.354).
    for (SoundPlace p : {SoundPlace{-1, 1}, SoundPlace{1, -1}, SoundPlace{1, 0}, SoundPlace{0, 1}}) {
        const SoundPlace q = spreadAheadRight(p);
        EXPECT_EQ(q.x, p.x);
        EXPECT_EQ(q.z, p.z);
    }
    s.x = -1;
    s.z = 1;
    EXPECT_EQ(channelLevels(s, 1.0f).volume, 45);
}

TEST(EffectRules, DueAndLateWindows) {
    PendingSound s;
    s.queued = 1000;
    s.due = 1300;
    struct Case {
        uint32_t now;
        bool answered, loaded;
        DueStep step;
    } cases[] = {
        {1299, true, true, DueStep::Wait},    // not due yet
        {1300, true, true, DueStep::Play},
        {1699, true, true, DueStep::Play},    // 399 ms late
        {1700, true, true, DueStep::Drop},    // 400 ms late
        {1300, true, false, DueStep::Drop},   // the file is missing
        {2200, false, false, DueStep::Wait},  // still waiting for its file 1.2 s after queueing
        {2499, false, false, DueStep::Wait},
        {2500, false, false, DueStep::Drop},  // 1.5 s without an answer
        {2200, true, true, DueStep::Drop},    // arrived 1.2 s after queueing: 900 ms late
    };
    for (const Case& c : cases) EXPECT_EQ(dueStep(c.now, s, c.answered, c.loaded), c.step) << c.now;

    // The clock passing 2^32 between queueing and the due time.
    s.queued = 0xFFFFFF00u;
    s.due = 0xFFFFFF00u + 300;
    EXPECT_EQ(dueStep(0xFFFFFF00u + 100, s, true, true), DueStep::Wait);
    EXPECT_EQ(dueStep(s.due + 10, s, true, true), DueStep::Play);
}

TEST(EffectRules, VariantLengths) {
    struct Case {
        int32_t frames, pitch, want;
    } cases[] = {
        {1000, 4, 909}, {1000, -4, 1111}, {1000, 0, 1000}, {11, 4, 10}, {1, 4, 0}, {1000, -40, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(variantFrames(c.frames, c.pitch), c.want) << c.frames << " " << c.pitch;
    EXPECT_EQ(variantKey("efat0000", -2, 13), "efat0000|-2|13");
}

TEST(EffectRules, VariantSamplesAreInterpolatedGainedAndClamped) {
    // Two channels: a ramp on the left, a loud constant on the right.
    std::vector<int16_t> src;
    for (int i = 0; i < 10; ++i) {
        src.push_back(static_cast<int16_t>(i * 100));
        src.push_back(30000);
    }
    std::vector<int16_t> out(static_cast<size_t>(variantFrames(10, 4)) * 2);
    ASSERT_EQ(out.size(), 18u);
    resampleVariant(src.data(), 10, 2, 4, 15, out.data());
    // Frame 1 reads at 1.1: 110, times 1.5. Frame 8 reads at 8.8: 880 x 1.5. The right side clamps.
    EXPECT_EQ(out[2], 165);
    EXPECT_EQ(out[16], 1320);
    EXPECT_EQ(out[3], 32767);
    // Lower and quieter: frame 3 at 2.7 with gain 0.5, cut toward zero; past the end the last frame holds.
    out.assign(static_cast<size_t>(variantFrames(10, -4)) * 2, 0);
    ASSERT_EQ(out.size(), 22u);
    resampleVariant(src.data(), 10, 2, -4, 5, out.data());
    EXPECT_EQ(out[6], 135);
    EXPECT_EQ(out[20], 450);
    for (int16_t& v : src) v = static_cast<int16_t>(-v);
    resampleVariant(src.data(), 10, 2, -4, 20, out.data());
    EXPECT_EQ(out[1], -32768);
}

}  // namespace
}  // namespace kovrane::test
