#pragma once
// The rules of effect playback as plain functions: admission, placement, channel volume and pan,
// the due and late windows, and the resampled variants.

#include <cstdint>
#include <string>

namespace kovrane {

struct PendingSound;

// An effect waits this long for its file, and plays at most this late after its due time.
inline constexpr uint32_t kEffectFileWaitMs = 1500;
inline constexpr uint32_t kEffectLateMs = 400;
// A swing cut short fades over this.
inline constexpr int kSwingFadeMs = 60;
// The swing table is emptied before it passes this many attackers.
inline constexpr size_t kMaxSwingSlots = 256;

// Sound units from the callers' offsets (64 per map cell, z pointing down the screen).
struct SoundPlace {
    float x = 0, z = 0;
};
SoundPlace soundPlace(float callerX, float callerZ);

// Whether an effect at a place in sound units may be queued while `playing` channels play.
bool admitEffect(SoundPlace p, int playing, int32_t priority);

// An effect ahead and to the right is heard at the distance x + z, in the same direction.
SoundPlace spreadAheadRight(SoundPlace p);

struct ChannelLevels {
    int volume = 0;  // 0..128
    int left = 255, right = 255;
};
ChannelLevels channelLevels(const PendingSound& s, float effectVolume);

enum class DueStep { Wait, Play, Drop };
// What the pump does with a queued effect now: `answered` says the file was answered, `loaded` that
// it gave a chunk.
DueStep dueStep(uint32_t now, const PendingSound& s, bool answered, bool loaded);

// The frame count of a variant at a pitch step; 0 when the pitch cannot be played.
int32_t variantFrames(int32_t frames, int32_t pitch);
// Writes the variant's frames (variantFrames of them) into out: linear resampling, then the gain in
// tenths, clamped to 16 bits.
void resampleVariant(const int16_t* src, int32_t frames, int32_t channels, int32_t pitch, int32_t gain, int16_t* out);
std::string variantKey(const std::string& name, int32_t pitch, int32_t gain);

}  // namespace kovrane
